/*
 * Unpacks interleaved PCM frames of a song into the real parts of one complex block per input port
 * and takes the peaks on the way. Wav_Frame_Bytes comes first: its result is the step through the
 * song, picks the stereo or the six-channel loop, and at 0 ends the conversion before a buffer is
 * touched. Nothing is kept between calls.
 */
#include "engine/wav_block_conversion.h"

#include <cmath>
#include <cstring>

#include "engine/input_conversion.h"

namespace {

inline float Sample_24(const std::uint8_t* p) {
  // The three bytes, lowest first, fill the top of a 32-bit word, so the shift back by 8 spreads
  // the sign: FF FF FF becomes FFFFFF00 and then -1.
  const std::int32_t v = static_cast<std::int32_t>((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) |
                                                   (std::uint32_t(p[2]) << 24)) >> 8;
  return static_cast<float>(v);
}

inline float Sample_16(const std::uint8_t* p) {
  std::int16_t v;
  std::memcpy(&v, p, 2);
  return Capture_Sample_16(v);
}

// Port (1-based) of each channel of a six-channel frame, in the file's channel order.
constexpr int kPortOfSixChannel[6] = {1, 3, 2, 5, 4, 6};

}  // namespace

int Wav_Frame_Bytes(const Wav_Block_Format& format) {
  if (!format.samples_24_bit) return 4;  // six-channel 16-bit songs are refused when loaded
  if (format.input_layout == 0) return 6;
  if (format.input_layout == 3) return 18;
  return 0;
}

int Convert_Wav_Block(const std::uint8_t* bytes, std::size_t bytes_valid, int block_frames,
                      const Wav_Block_Format& format, float* const port_blocks[9], float peaks[8]) {
  const int frame_bytes = Wav_Frame_Bytes(format);
  if (frame_bytes == 0) return -1;
  // A null pointer counts as no frames and yields a silent block; a split frame at the end is
  // dropped, 20 bytes at 6 a frame giving 3.
  std::size_t available = bytes ? bytes_valid / static_cast<std::size_t>(frame_bytes) : 0;
  const int frames = available < static_cast<std::size_t>(block_frames) ? static_cast<int>(available)
                                                                       : block_frames;
  // The loops below write only the even floats, so this clearing supplies the zero imaginary parts
  // as well as the silent tail.
  for (int k = 0; k < 9; ++k) std::memset(port_blocks[k], 0, sizeof(float) * 2 * block_frames);
  for (int k = 0; k < 8; ++k) peaks[k] = 0.0f;

  const bool six = frame_bytes == 18;
  if (!six) {
    float* left = port_blocks[0];
    float* right = port_blocks[2];
    const int width = frame_bytes / 2;
    const std::uint8_t* p = bytes;
    for (int f = 0; f < frames; ++f, p += frame_bytes) {
      const float l = format.samples_24_bit ? Sample_24(p) : Sample_16(p);
      const float r = format.samples_24_bit ? Sample_24(p + width) : Sample_16(p + width);
      left[2 * f] = l;
      right[2 * f] = r;
      if (l > peaks[0]) peaks[0] = l;
      if (r > peaks[2]) peaks[2] = r;
    }
    return frames;
  }
  const std::uint8_t* p = bytes;
  for (int f = 0; f < frames; ++f, p += frame_bytes) {
    for (int c = 0; c < 6; ++c) {
      const int port = kPortOfSixChannel[c];
      const float v = Sample_24(p + 3 * c);
      port_blocks[port - 1][2 * f] = v;
      const float metered = port == 3 ? std::fabs(v) : v;
      if (metered > peaks[port - 1]) peaks[port - 1] = metered;
    }
    // Port 5 is filled by the loop above, so the copy has to follow it.
    port_blocks[8][2 * f] = port_blocks[4][2 * f];
  }
  return frames;
}
