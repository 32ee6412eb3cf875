// The capture sources of the test card: a WAV file and the render-to-capture loop.
#include "test_card_sources.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Builds the value byte by byte, so neither the host's byte order nor the alignment of `p`
// matters; the caller makes sure four bytes are there.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

}  // namespace

// Walks the chunks first and decodes afterwards, so "fmt " may come before or after "data" and
// unknown chunks are stepped over. `wav` may already hold a channel count and rate when this
// returns false.
bool Test_Card_Read_Wav(const std::string& path, Test_Card_Wav* wav, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *error = path + " is no RIFF WAVE file";
    return false;
  }
  int bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t data_size = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Le32(&bytes[at + 4]);
    const std::size_t body = at + 8;
    // The chunk's size is clipped to the bytes really present, so a file cut short still yields
    // the samples it has.
    const std::size_t have = bytes.size() - body < size ? bytes.size() - body : size;
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && have >= 16) {
      const int tag = bytes[body] | bytes[body + 1] << 8;
      wav->channels = bytes[body + 2] | bytes[body + 3] << 8;
      wav->rate = int(Le32(&bytes[body + 4]));
      bits = bytes[body + 14] | bytes[body + 15] << 8;
      if (tag != 1 && tag != 0xFFFE) {
        *error = path + ": not integer PCM";
        return false;
      }
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      data = &bytes[body];
      data_size = have;
    }
    // RIFF pads chunks to an even length: a 5-byte body moves on by 6.
    at = body + size + (size & 1);
  }
  if (!data || wav->channels <= 0 || (bits != 16 && bits != 24 && bits != 32)) {
    *error = path + ": no 16, 24 or 32-bit PCM data";
    return false;
  }
  const std::size_t step = std::size_t(bits / 8);
  // Whole frames only: 10 bytes of 16-bit stereo are 5 samples, of which 4 are kept.
  const std::size_t count = data_size / step / std::size_t(wav->channels) * std::size_t(wav->channels);
  wav->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + i * step;
    std::uint32_t v = 0;
    // The last byte lands in bits 24 to 31 at every width: 16-bit shifts by 16 and 24, 24-bit by
    // 8, 16 and 24. Bytes 34 12 (hex) become 0x12340000.
    for (std::size_t b = 0; b < step; ++b) v |= std::uint32_t(p[b]) << (8 * (4 - step + b));
    wav->samples[i] = std::int32_t(v);
  }
  if (count == 0) {
    *error = path + ": no frames";
    return false;
  }
  return true;
}

// The map holds weak pointers, so a loop lives only as long as someone keeps the returned pointer;
// the next call after that starts an empty one. The lock covers sizing too, so no caller gets a
// loop whose vectors are still empty.
std::shared_ptr<Test_Card_Loop> Test_Card_Loop::Named(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<Test_Card_Loop>> loops;
  std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<Test_Card_Loop> loop = loops[name].lock();
  if (!loop) {
    loop = std::make_shared<Test_Card_Loop>();
    // Taken here, at open: zeroing it on a stream's first write would make that write late.
    loop->samples_.assign(std::size_t(LOOP_FRAMES) * CHANNELS, 0);
    loop->tags_.assign(std::size_t(LOOP_FRAMES), -1);
    loops[name] = loop;
  }
  return loop;
}

// `card_frame` must not be negative, since it picks the slot. Frame 131077 lands in slot 5 and
// replaces frame 5 there; the tag records which of them the slot holds.
void Test_Card_Loop::Put(std::int64_t card_frame, const std::int32_t* samples, std::int64_t frames,
                         int channels) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::int64_t i = 0; i < frames; ++i) {
    const std::int64_t at = card_frame + i;
    const std::size_t slot = std::size_t(at % LOOP_FRAMES);
    std::int32_t* out = &samples_[slot * CHANNELS];
    for (int c = 0; c < CHANNELS; ++c) out[c] = c < channels ? samples[i * channels + c] : 0;
    tags_[slot] = at;
  }
}

void Test_Card_Loop::Get(std::int64_t card_frame, std::int32_t* samples, std::int64_t frames,
                         int channels) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::int64_t i = 0; i < frames; ++i) {
    const std::int64_t at = card_frame + i;
    std::int32_t* out = samples + i * channels;
    // The sign is tested first, because a negative frame has no slot and -1 would match the tag of
    // an empty one. A differing tag means the frame was never put or has been overwritten.
    if (at < 0 || tags_[std::size_t(at % LOOP_FRAMES)] != at) {
      std::memset(out, 0, sizeof(std::int32_t) * std::size_t(channels));
      continue;
    }
    const std::int32_t* in = &samples_[std::size_t(at % LOOP_FRAMES) * CHANNELS];
    for (int c = 0; c < channels; ++c) out[c] = c < CHANNELS ? in[c] : 0;
  }
}
