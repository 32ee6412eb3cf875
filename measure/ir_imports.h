#pragma once
// Impulse responses measured elsewhere, read into the measurement channels in place of a
// run: a text file of one value per number (scaled by 400,000, no lead-in, Ref impulse of
// 32,500 at sample 52), or a WAV file whose samples are taken as 3-byte values / 256 after
// the 50-sample lead-in (Ref impulse of 32,000 at sample 51). The WAV reader takes every
// format as 3-byte samples, as stored imports have always been read. UI thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/message_boxes.h"

inline constexpr std::size_t IR_CHANNEL_SAMPLES = 1072000;
inline constexpr int IR_TEXT_MAX_VALUES = 256000;
inline constexpr float IR_TEXT_SCALE = 400000.0f;

// Parses numbers (runs of 0-9 + - . E e) into in[0..], passing over header lines (see
// tools/text_lines.h): stops after the value that ends 18 bytes or less before the end of
// the data, or after 256,000 values. Returns the count.
int Parse_IR_Text(const char* data, std::size_t size, float* in);

struct IR_Text_Import {
  bool ok = false;
  Box_Message message;  // failure, or the "File=%d bytes, Data=%d points" warning
  int values = 0;
};
// Reads `path` whole and fills in (and ref[52]); on a read failure nothing changes.
IR_Text_Import Import_IR_Text(const std::string& path, float* in, float* ref);

struct IR_Wav_File {
  bool ok = false;
  Box_Message message;  // the structure failure (no icon), or the format summary
  int channels = 0, bits = 0, rate = 0;
  std::vector<std::uint8_t> data;  // the data chunk, at most what the channel can take
  std::uint32_t data_size = 0;     // as the chunk says
};
IR_Wav_File Read_IR_Wav(const std::string& path);
// Stores the samples into in[50 + n]: one channel, or the left (or right) of two; any other
// channel count stores nothing. Sets ref[51]. Returns the samples stored.
int Store_IR_Wav_Samples(const IR_Wav_File& wav, bool left, float* in, float* ref);

// Largest |value| among the first `count` samples (at most IR_CHANNEL_SAMPLES).
float IR_Peak(const float* x, std::size_t count);
