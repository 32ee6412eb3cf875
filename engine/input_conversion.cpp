#include "engine/input_conversion.h"

#include <cstring>

#include "engine/block_geometry.h"
#include "platform/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Capture channel feeding each input port 1..8 (-1: none), per layout; port 9 is filled
// separately. Layout 3 captures twelve channels but uses six.
constexpr int kChannelOfPort[4][8] = {
    {0, -1, 1, -1, -1, -1, -1, -1},
    {0, 2, 1, 3, 4, 5, 6, 7},
    {0, 2, 1, 3, 4, 5, 6, 7},
    {0, 2, 1, 3, 4, 5, -1, -1},
};

inline float Read_Sample(const std::uint8_t* frame, int channel, bool samples_24_bit) {
  if (samples_24_bit) {
    std::int32_t v;
    std::memcpy(&v, frame + 4 * channel, 4);
    return Capture_Sample_24(v);
  }
  std::int16_t v;
  std::memcpy(&v, frame + 2 * channel, 2);
  return Capture_Sample_16(v);
}

// One channel down the block into one port's array; returns the positive peak.
template <bool Samples_24_Bit>
float Convert_Channel(const std::uint8_t* raw, int frame_bytes, int channel, int frames,
                      float* dst) {
  float peak = 0.0f;
  const std::uint8_t* src = raw;
  for (int f = 0; f < frames; ++f, src += frame_bytes) {
    const float v = Read_Sample(src, channel, Samples_24_Bit);
    dst[2 * f] = v;
    dst[2 * f + 1] = 0.0f;
    if (v > peak) peak = v;
  }
  return peak;
}

#if defined(__x86_64__)
// 24-in-32 frames of 8 or 12 channels, frame by frame: all channels of a frame converted at
// once (the truncating division by 256 done as an arithmetic shift after adding 255 to
// negative values, exactly Capture_Sample_24), then each port's sample stored. Peaks are
// kept per channel, as the port loop would find them.
__attribute__((target("avx2"))) void Convert_Frames_24_AVX2(const std::uint8_t* raw, int frame_bytes,
                                                            int channels, const int channel_of_port[8],
                                                            int frames, float* const port_blocks[9],
                                                            float channel_peaks[12]) {
  const __m256i bias8 = _mm256_set1_epi32(255);
  const __m128i bias4 = _mm_set1_epi32(255);
  __m256 peak_lo = _mm256_setzero_ps();
  __m128 peak_hi = _mm_setzero_ps();
  alignas(32) float v[12] = {};
  for (int f = 0; f < frames; ++f, raw += frame_bytes) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw));
    a = _mm256_srai_epi32(_mm256_add_epi32(a, _mm256_and_si256(_mm256_srai_epi32(a, 31), bias8)), 8);
    const __m256 fa = _mm256_cvtepi32_ps(a);
    _mm256_store_ps(v, fa);
    peak_lo = _mm256_max_ps(peak_lo, fa);
    if (channels > 8) {
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + 32));
      b = _mm_srai_epi32(_mm_add_epi32(b, _mm_and_si128(_mm_srai_epi32(b, 31), bias4)), 8);
      const __m128 fb = _mm_cvtepi32_ps(b);
      _mm_store_ps(v + 8, fb);
      peak_hi = _mm_max_ps(peak_hi, fb);
    }
    for (int k = 0; k < 8; ++k) {
      const int ch = channel_of_port[k];
      if (ch < 0) continue;
      port_blocks[k][2 * f] = v[ch];
      port_blocks[k][2 * f + 1] = 0.0f;
    }
  }
  _mm256_storeu_ps(channel_peaks, peak_lo);
  _mm_storeu_ps(channel_peaks + 8, peak_hi);
}
#endif

// Converts frames [0, frames_read) of every port that has a channel and sets the peaks; true
// when it did (24-in-32 frames of 8 or 12 channels on a processor with the vector unit).
bool Convert_Frames_Vector(const std::uint8_t* raw, int frame_bytes, int channels,
                           const int channel_of_port[8], int frames_read, float* const port_blocks[9],
                           float peaks[8]) {
#if defined(__x86_64__)
  if (channels < 8 || frame_bytes != 4 * channels || !Cpu_Has_AVX2_FMA()) return false;
  float channel_peaks[12] = {};
  Convert_Frames_24_AVX2(raw, frame_bytes, channels, channel_of_port, frames_read, port_blocks,
                         channel_peaks);
  for (int k = 0; k < 8; ++k) peaks[k] = channel_of_port[k] >= 0 ? channel_peaks[channel_of_port[k]] : 0.0f;
  return true;
#else
  return false;
#endif
}

}  // namespace

bool Convert_Capture_Block(const std::uint8_t* raw, int frames_valid, int block_frames,
                           const Capture_Conversion& format, float* const port_blocks[9],
                           float peaks[8]) {
  const int layout = format.input_layout;
  if (Capture_Channels(layout) == 0) return false;
  const int frame_bytes = Capture_Frame_Bytes(layout, format.samples_24_bit);
  int channel_of_port[8];
  std::memcpy(channel_of_port, kChannelOfPort[layout], sizeof(channel_of_port));
  if (format.center_to_lr && layout != 0) {
    channel_of_port[0] = channel_of_port[1] = channel_of_port[2] = 2;
  }
  if (frames_valid < 0 || raw == nullptr) frames_valid = 0;

  const int frames_read = frames_valid < block_frames ? frames_valid : block_frames;

  const bool vector_done =
      format.samples_24_bit && frames_read > 0 &&
      Convert_Frames_Vector(raw, frame_bytes, Capture_Channels(layout), channel_of_port, frames_read,
                            port_blocks, peaks);
  // Otherwise port by port: each pass reads one channel down the block and writes one
  // contiguous array, which keeps the stores streaming.
  for (int k = 0; k < 8; ++k) {
    const int ch = channel_of_port[k];
    float* dst = port_blocks[k];
    int f = 0;
    if (vector_done) {
      if (ch >= 0) f = frames_read;
    } else {
      float peak = 0.0f;
      if (ch >= 0 && frames_read > 0) {
        peak = format.samples_24_bit ? Convert_Channel<true>(raw, frame_bytes, ch, frames_read, dst)
                                     : Convert_Channel<false>(raw, frame_bytes, ch, frames_read, dst);
        f = frames_read;
      }
      peaks[k] = peak;
    }
    for (; f < block_frames; ++f) dst[2 * f] = dst[2 * f + 1] = 0.0f;
  }
  float* port9 = port_blocks[8];
  const float* port5 = port_blocks[4];
  for (int f = 0; f < block_frames; ++f) {
    port9[2 * f] = (layout == 0) ? 0.0f : port5[2 * f];
    port9[2 * f + 1] = 0.0f;
  }
  return true;
}

void Apply_Bass_Sums(const Bass_Management& bass, int block_frames,
                     float* const port_blocks[9]) {
  const float g = bass.bbm_gain;
  float* const* p = port_blocks;  // p[k] is input port k + 1
  auto re = [&](int port, int f) -> float& { return p[port - 1][2 * f]; };

  if (bass.input_layout == 0) {
    if (bass.bass_mode != 1 && bass.bass_mode != 2) return;
    for (int f = 0; f < block_frames; ++f) {
      const float l = re(1, f), r = re(3, f);
      if (bass.bass_mode == 1) {
        re(5, f) = g * l;
        re(9, f) = g * r;
      } else {
        re(5, f) = re(9, f) = g * (l + r);
      }
    }
    return;
  }

  const int config = bass.configuration_type;
  const bool five_two = config == 3;
  const bool seven_two = config == 4 || config == 5;
  if (!five_two && !seven_two) return;
  if (bass.bass_mode == 2) {
    for (int f = 0; f < block_frames; ++f) re(5, f) = re(9, f) = g * (re(1, f) + re(3, f));
    return;
  }
  if (bass.bass_mode != 1) return;
  for (int f = 0; f < block_frames; ++f) {
    float left = re(1, f) + re(2, f) + re(4, f);
    float right = re(3, f) + re(2, f) + re(6, f);
    if (seven_two) {
      left = left + re(7, f);
      right = right + re(8, f);
    }
    const float sub = re(5, f), sub2 = re(9, f);
    re(5, f) = g * left + sub;
    re(9, f) = g * right + sub2;
  }
}
