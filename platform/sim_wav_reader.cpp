// Reads one channel of a PCM WAV file for the simulated card's file source. Small and
// strict: RIFF/WAVE with a "fmt " chunk (PCM, IEEE float or the extensible form of
// either) and a "data" chunk; anything else is refused with a message.
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/riff_chunks.h"
#include "platform/sim_card.h"
#include "platform/wav_header.h"

namespace {

// The result is false in every case, so a caller can report and leave in one statement. A null
// error drops the message.
bool Fail(std::string* error, const std::string& path, const char* why) {
  if (error) *error = path + ": " + why;
  return false;
}

}  // namespace

// Loads the whole file and checks it before touching samples, so a refused file leaves the earlier
// contents there. samples must not be null; error may be.
bool Sim_Read_Wav_Channel(const std::string& path, int channel, std::vector<double>* samples,
                          std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path, "cannot be opened");
  // The extra parentheses keep this from being parsed as a function declaration. The stream-buffer
  // iterators deliver raw bytes, whitespace included.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Riff_Layout riff = Walk_Riff_Bytes(file.data(), file.size());
  if (!riff.Is_Form("WAVE")) return Fail(error, path, "is not a RIFF WAVE file");
  if (riff.truncated) return Fail(error, path, "has a chunk that runs past the end");
  int format_tag = 0, channels = 0, bits = 0;
  if (const Riff_Chunk* fmt = riff.Find("fmt ")) {
    const std::uint8_t* body = file.data() + fmt->body_offset;
    // The last field read from the plain form is the sample size at offsets 14 and 15, hence 16
    // bytes.
    if (fmt->declared_size < 16) return Fail(error, path, "has a short format chunk");
    format_tag = Riff_U16(body);
    channels = Riff_U16(body + 2);
    bits = Riff_U16(body + 14);
    if (format_tag == WAV_FORMAT_EXTENSIBLE) {
      if (fmt->declared_size < 40) return Fail(error, path, "has a short extensible format chunk");
      format_tag = Riff_U16(body + 24);  // first word of the sub-format
    }
  }
  const Riff_Chunk* data_chunk = riff.Find("data");
  const std::uint8_t* data = data_chunk ? file.data() + data_chunk->body_offset : nullptr;
  const std::size_t data_bytes = data_chunk ? data_chunk->declared_size : 0;
  // Without a format chunk channels is still 0. Refusing 0 here also keeps the division by the
  // frame size below from dividing by zero.
  if (!data || channels == 0) return Fail(error, path, "has no format or no data chunk");
  const bool pcm = format_tag == WAV_FORMAT_PCM && (bits == 16 || bits == 24 || bits == 32);
  const bool ieee = format_tag == 3 && bits == 32;
  if (!pcm && !ieee) return Fail(error, path, "is not 16/24/32-bit PCM or 32-bit float");
  if (channel < 0 || channel >= channels) return Fail(error, path, "has no such channel");
  const std::size_t bytes = std::size_t(bits / 8);
  const std::size_t frame_bytes = bytes * std::size_t(channels);
  // Whole frames count, a rest is dropped: 100 bytes of 24-bit stereo, 6 bytes a frame, give 16
  // frames and leave 4 bytes unread.
  const std::size_t frames = data_bytes / frame_bytes;
  samples->clear();
  samples->reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::uint8_t* p = data + f * frame_bytes + std::size_t(channel) * bytes;
    double v = 0.0;
    if (ieee) {
      float x;
      // Copied bytewise because p need not be aligned for a float. Float samples are not clamped,
      // so values beyond 1.0 pass through.
      std::memcpy(&x, p, 4);
      v = x;
    } else if (bits == 16) {
      v = std::int16_t(Riff_U16(p)) / 32768.0;
    } else if (bits == 24) {
      // The three bytes go to the top of the word so that their sign bit becomes its sign bit: 00
      // 00 40 gives 0x40000000, or 0.5, and 00 00 80 gives -1.0.
      const std::int32_t x = std::int32_t((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) |
                                          (std::uint32_t(p[2]) << 24));
      v = x / 2147483648.0;
    } else {
      v = std::int32_t(Riff_U32(p)) / 2147483648.0;
    }
    samples->push_back(v);
  }
  return true;
}
