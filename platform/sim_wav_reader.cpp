// Reads one channel of a PCM WAV file for the simulated card's file source. Small and
// strict: RIFF/WAVE with a "fmt " chunk (PCM, IEEE float or the extensible form of
// either) and a "data" chunk; anything else is refused with a message.
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/sim_card.h"

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const std::string& path, const char* why) {
  if (error) *error = path + ": " + why;
  return false;
}

}  // namespace

bool Sim_Read_Wav_Channel(const std::string& path, int channel, std::vector<double>* samples,
                          std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path, "cannot be opened");
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    return Fail(error, path, "is not a RIFF WAVE file");
  }
  int format_tag = 0, channels = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t data_bytes = 0;
  std::size_t pos = 12;
  while (pos + 8 <= file.size()) {
    const std::uint8_t* chunk = file.data() + pos;
    const std::size_t size = U32(chunk + 4);
    const std::size_t body = pos + 8;
    if (size > file.size() - body) return Fail(error, path, "has a chunk that runs past the end");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return Fail(error, path, "has a short format chunk");
      format_tag = U16(file.data() + body);
      channels = U16(file.data() + body + 2);
      bits = U16(file.data() + body + 14);
      if (format_tag == 0xFFFE) {
        if (size < 40) return Fail(error, path, "has a short extensible format chunk");
        format_tag = U16(file.data() + body + 24);  // first word of the sub-format
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = file.data() + body;
      data_bytes = size;
    }
    pos = body + size + (size & 1);
  }
  if (!data || channels == 0) return Fail(error, path, "has no format or no data chunk");
  const bool pcm = format_tag == 1 && (bits == 16 || bits == 24 || bits == 32);
  const bool ieee = format_tag == 3 && bits == 32;
  if (!pcm && !ieee) return Fail(error, path, "is not 16/24/32-bit PCM or 32-bit float");
  if (channel < 0 || channel >= channels) return Fail(error, path, "has no such channel");
  const std::size_t bytes = std::size_t(bits / 8);
  const std::size_t frame_bytes = bytes * std::size_t(channels);
  const std::size_t frames = data_bytes / frame_bytes;
  samples->clear();
  samples->reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::uint8_t* p = data + f * frame_bytes + std::size_t(channel) * bytes;
    double v = 0.0;
    if (ieee) {
      float x;
      std::memcpy(&x, p, 4);
      v = x;
    } else if (bits == 16) {
      v = std::int16_t(U16(p)) / 32768.0;
    } else if (bits == 24) {
      const std::int32_t x = std::int32_t((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) |
                                          (std::uint32_t(p[2]) << 24));
      v = x / 2147483648.0;
    } else {
      v = std::int32_t(U32(p)) / 2147483648.0;
    }
    samples->push_back(v);
  }
  return true;
}
