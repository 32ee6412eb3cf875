#pragma once
// Reading WAV songs for the WAV player and the playlist editor, with our own RIFF walker.
// A song is accepted only when it is integer PCM (plain or extensible) at 44,100, 48,000 or
// 96,000 Hz, 16-bit stereo or 24-bit stereo or six channels, with a block align that matches
// and a "data" chunk; the data size is taken as the whole frames really in the file. Every
// refusal comes back as the box the user is shown; nothing global is changed here.
// UI thread (these read files).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "records/message_boxes.h"

struct Wav_Song_Format {
  int channels = 0;
  int sample_rate = 0;
  int bits_per_sample = 0;
  int block_align = 0;
  int sampling_index = 0;  // TQ_Sampling of the rate: 0 44100, 1 48000, 2 96000
  int input_layout = 0;    // 0 stereo ("Inputs 1-2"), 3 six channels ("Inputs 1-6")
  bool samples_24_bit = false;
};

struct Wav_Song_Header {
  Wav_Song_Format format;
  std::uint64_t file_size = 0;
  std::uint64_t data_offset = 0;
  std::uint64_t data_bytes = 0;  // whole frames present in the file
};

// Refusal codes, in the order the checks run.
enum Wav_Song_Check : int {
  WAV_OK = 0,
  WAV_BAD_NAME,
  WAV_OPEN_FAILED,
  WAV_NOT_RIFF_WAVE,
  WAV_NO_FMT,
  WAV_BAD_FMT,
  WAV_BAD_RATE,
  WAV_BAD_CHANNELS,
  WAV_BAD_BITS,
  WAV_NO_DATA,
  WAV_NO_MEMORY,
};

// True when the path's last three characters are "wav" in any case (no dot needed).
bool Has_Wav_Name(const std::string& path);

// Checks the name, opens the file and reads its header. `open_failure_text` is the box text
// its caller shows when the file cannot be opened (each caller has its own).
Checked_Result Read_Wav_Song_Header(const std::string& path, const std::string& open_failure_text,
                                    Wav_Song_Header* header);

// A song loaded whole: its data chunk (two spare zero bytes behind it) and its format.
struct Wav_Song {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;  // bytes of whole frames
  Wav_Song_Format format;
};

// Reads the header as above, then the data chunk into memory. On a refusal `song` is left
// empty. A file that shrinks while it is read gives the whole frames read.
Checked_Result Load_Wav_Song(const std::string& path, const std::string& open_failure_text,
                             Wav_Song* song);
