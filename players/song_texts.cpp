/*
 * Turns a parsed WAV header into playlist texts, each formatted in turn in one shared buffer and
 * copied out before the next overwrites it.
 */
#include "players/song_texts.h"

#include <cstdio>

namespace {

const char* Rate_Text(int rate) {
  switch (rate) {
    case 44100: return "44.1";
    case 48000: return "48";
    default: return "96";
  }
}

}  // namespace

Song_Texts Describe_Song(const Wav_Song_Header& header) {
  const Wav_Song_Format& f = header.format;
  Song_Texts texts;
  char text[64];
  const auto bytes_per_second = static_cast<std::uint64_t>(f.sample_rate) * f.block_align;
  // A zero byte rate gives 00:00:00 instead of dividing by zero. At 44100 Hz with 4-byte frames,
  // 10,584,000 bytes / 176,400 = 60, shown as 00:01:00.
  const std::uint64_t seconds = bytes_per_second ? header.data_bytes / bytes_per_second : 0;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  texts.length = text;
  std::snprintf(text, sizeof text, "%.2fMb", static_cast<float>(header.file_size) * 0.000001);
  texts.size = text;
  std::snprintf(text, sizeof text, "%dCH %d/%s WAV", f.channels, f.bits_per_sample, Rate_Text(f.sample_rate));
  texts.type = text;
  // 16 bits * 2 channels * 44100 Hz * 0.001 gives 1411.2kbps.
  std::snprintf(text, sizeof text, "%.1fkbps",
                static_cast<double>(f.bits_per_sample) * f.channels * f.sample_rate * 0.001);
  texts.bit_rate = text;
  return texts;
}
