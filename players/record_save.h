#pragma once
// The toolbox's Re-Record: the chunk table taken at Play (all of it, on the UI thread, so
// the capture thread never allocates) and the WAV file written after STOP or before a
// recall. The file: RIFF/WAVE, a 40-byte WAVE_FORMAT_EXTENSIBLE "fmt " (2 channels, 32-bit
// containers with 24 valid bits, the run's rate) and the recorded bytes.
#include <array>
#include <cstdint>
#include <string>

#include "platform/window_types.h"

inline constexpr int RECORD_HEADER_BYTES = 68;

// The file's first 68 bytes for `data_bytes` of stereo frames at `sample_rate`.
std::array<std::uint8_t, RECORD_HEADER_BYTES> Record_Wav_Header(int sample_rate,
                                                                std::uint32_t data_bytes);

// Bytes the chunks hold (every chunk full but the last).
std::uint32_t Recorded_Bytes();

// A fresh table of RECORD_MAX_CHUNKS zeroed chunks for a run at `sample_rate`. The old one
// is released first. False (the box "FATAL ERROR, Could Not Allocate WAV Memory" shown) when
// the memory cannot be had; nothing is held then.
bool Prepare_Recording_Table(int sample_rate);

// Frees the chunks and the table; count and capacity 0.
void Release_Recording_Table();

// Writes the recording to `path` through the records' atomic writer (a temporary file beside
// the target, links followed, permissions kept); an empty string when written, else the text
// of the box to show, with the system's reason.
std::string Write_Recording_File(const std::string& path);

// Offers the save dialog (owner frame_window) when chunks are held, writes the file and
// releases the chunks whatever the user chose. The engine must be stopped and joined.
void Save_Recording();
