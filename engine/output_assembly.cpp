#include "engine/output_assembly.h"

#include "platform/cpu_features.h"
#include "engine/input_lines.h"
#include "fir/real_fft.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline bool In_Range(const Assembly_Instance& in, int port) {
  return port >= in.first_port && port <= in.last_port;
}

constexpr int RING_MASK = DELAY_RING_SAMPLES - 1;

// Stops at the first float that is not zero, so a live spectrum costs a float or two.
bool All_Zero(const float* v, int floats) {
  for (int i = 0; i < floats; ++i) {
    if (v[i] != 0.0f) return false;
  }
  return true;
}

// Overlap-add, gain and conversion of samples [j0, n) of one port: the arithmetic of
// Output_Sample_Word for each sample.
void Overlap_Add_Portable(const float* y, float* tail, std::int32_t* ring, double gain,
                          int write_at, int j0, int n) {
  for (int j = j0; j < n; ++j) {
    const double v = (static_cast<double>(y[j]) + tail[j]) * gain;
    tail[j] = y[n + j];
    ring[(write_at + j) & RING_MASK] = Output_Sample_Word(v);
  }
}

#if defined(__x86_64__)
// Four samples per step. Clamping to +-8388607 before truncating gives what the branches
// of Output_Sample_Word give, and the ordered-compare mask turns a NaN into 0.
__attribute__((target("avx2,fma"))) void Overlap_Add_AVX2(const float* y, float* tail,
                                                          std::int32_t* ring, double gain,
                                                          int write_at, int n) {
  const __m256d g = _mm256_set1_pd(gain);
  const __m256d hi = _mm256_set1_pd(OUTPUT_SAMPLE_LIMIT);
  const __m256d lo = _mm256_set1_pd(-OUTPUT_SAMPLE_LIMIT);
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m128 re = _mm_loadu_ps(y + j);
    const __m128 next = _mm_loadu_ps(y + n + j);
    const __m256d v = _mm256_mul_pd(
        _mm256_add_pd(_mm256_cvtps_pd(re), _mm256_cvtps_pd(_mm_loadu_ps(tail + j))), g);
    _mm_storeu_ps(tail + j, next);
    const __m256d clamped = _mm256_and_pd(_mm256_min_pd(_mm256_max_pd(v, lo), hi),
                                          _mm256_cmp_pd(v, v, _CMP_ORD_Q));
    const __m128i words = _mm_slli_epi32(_mm256_cvttpd_epi32(clamped), 8);
    const int at = (write_at + j) & RING_MASK;
    if (at + 4 <= DELAY_RING_SAMPLES) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ring + at), words);
    } else {
      alignas(16) std::int32_t w[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(w), words);
      for (int i = 0; i < 4; ++i) ring[(at + i) & RING_MASK] = w[i];
    }
  }
  Overlap_Add_Portable(y, tail, ring, gain, write_at, j, n);
}
#endif

void Overlap_Add(const float* y, float* tail, std::int32_t* ring, double gain, int write_at,
                 int n) {
#if defined(__x86_64__)
  if (Cpu_Has_AVX2_FMA()) {
    Overlap_Add_AVX2(y, tail, ring, gain, write_at, n);
    return;
  }
#endif
  Overlap_Add_Portable(y, tail, ring, gain, write_at, 0, n);
}

// Moves the N samples of port o due now from its ring into its slot of every frame and
// clears their ring places.
void Interleave_Port(const Assembly_Buffers& b, int o, int stride, int n) {
  std::int32_t* ring = b.rings[o - 1];
  const int read_at = b.ring_positions[o - 1];
  std::int32_t* slot = b.frames + (o - 1);
  for (int j = 0; j < n; ++j) {
    std::int32_t& cell = ring[(read_at + j) & RING_MASK];
    slot[static_cast<std::size_t>(j) * stride] = cell;
    cell = 0;
  }
  b.ring_positions[o - 1] = (read_at + n) & RING_MASK;
}

#if defined(__x86_64__)
// Eight neighbouring ports at once: eight samples of each are transposed in registers, so
// each frame gets its eight slots in one store instead of eight scattered ones.
__attribute__((target("avx2,fma"))) void Interleave_Eight_AVX2(const Assembly_Buffers& b, int first, int stride,
                                                               int n) {
  std::int32_t* ring[8];
  int read_at[8];
  for (int i = 0; i < 8; ++i) {
    ring[i] = b.rings[first - 1 + i];
    read_at[i] = b.ring_positions[first - 1 + i];
  }
  const __m256i zero = _mm256_setzero_si256();
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    bool contiguous = true;
    for (int i = 0; i < 8; ++i) contiguous = contiguous && ((read_at[i] + j) & RING_MASK) + 8 <= DELAY_RING_SAMPLES;
    if (!contiguous) break;
    __m256 r[8];
    for (int i = 0; i < 8; ++i) {
      std::int32_t* cells = ring[i] + ((read_at[i] + j) & RING_MASK);
      r[i] = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells), zero);
    }
    // 8 x 8 transpose: row i = port i's samples j..j+7 -> row t = frame j + t's eight slots.
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    const __m256 rows[8] = {
        _mm256_permute2f128_ps(u0, u4, 0x20), _mm256_permute2f128_ps(u1, u5, 0x20),
        _mm256_permute2f128_ps(u2, u6, 0x20), _mm256_permute2f128_ps(u3, u7, 0x20),
        _mm256_permute2f128_ps(u0, u4, 0x31), _mm256_permute2f128_ps(u1, u5, 0x31),
        _mm256_permute2f128_ps(u2, u6, 0x31), _mm256_permute2f128_ps(u3, u7, 0x31)};
    for (int t = 0; t < 8; ++t) {
      std::int32_t* frame = b.frames + static_cast<std::size_t>(j + t) * stride + (first - 1);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(frame), _mm256_castps_si256(rows[t]));
    }
  }
  // Near the end of a ring, and for what is left of the block, one sample at a time.
  for (int i = 0; i < 8; ++i) {
    std::int32_t* slot = b.frames + (first - 1 + i);
    for (int k = j; k < n; ++k) {
      std::int32_t& cell = ring[i][(read_at[i] + k) & RING_MASK];
      slot[static_cast<std::size_t>(k) * stride] = cell;
      cell = 0;
    }
    b.ring_positions[first - 1 + i] = (read_at[i] + n) & RING_MASK;
  }
}
#endif

}  // namespace

Assembly_Instance Worker_A_Instance(int output_layout) {
  if (output_layout == 2) return {1, 10, 10};
  return {1, 8, output_layout == 1 ? 16 : 8};
}

Assembly_Instance Worker_B_Instance() { return {9, 16, 16}; }

void Mix_BBM_Output(const Assembly_Instance& instance, const Assembly_Settings& settings,
                    float* const* y, int block_frames) {
  if (settings.bass_mode != 3) return;
  const int s1 = settings.bbm_output_ports[0], s2 = settings.bbm_output_ports[1];
  const int u1 = settings.sub_ports[0], u2 = settings.sub_ports[1];
  const bool src1 = In_Range(instance, s1), src2 = In_Range(instance, s2);
  const bool dst1 = In_Range(instance, u1), dst2 = In_Range(instance, u2);
  if (!(src1 && dst1) && !(src2 && dst2)) return;
  const double g2 = 2.0 * static_cast<double>(settings.bbm_gain);
  const int floats = 2 * block_frames;
  for (int i = 0; i < floats; ++i) {
    const float t1 = src1 ? static_cast<float>(g2 * y[s1 - 1][i]) : 0.0f;
    if (dst1) y[u1 - 1][i] += t1;
    const float t2 = src2 ? static_cast<float>(g2 * y[s2 - 1][i]) : 0.0f;
    if (dst2) y[u2 - 1][i] += t2;
  }
}

void Assemble_Output_Block(const Assembly_Instance& instance, const Assembly_Settings& settings,
                           const Assembly_Buffers& b, int block_frames) {
  const int n = block_frames;
  const int first = instance.first_port, last = instance.last_port;

  // An all-zero spectrum (an output with nothing routed) is already its own time signal.
  for (int o = first; o <= last; ++o) {
    if (!All_Zero(b.spectra[o - 1], Spectrum_Floats(n))) Compute_Real_FFT(b.spectra[o - 1], 2 * n, +1);
  }
  Mix_BBM_Output(instance, settings, b.spectra, n);

  // Overlap-add, gain and conversion, port by port (each port's arithmetic is independent
  // of the others, so the loop order is free).
  const double master = settings.master_gain;
  for (int o = first; o <= last; ++o) {
    const float* y = b.spectra[o - 1];
    float* tail = b.tails[o - 1];
    std::int32_t* ring = b.rings[o - 1];
    const double gain = master * static_cast<double>(settings.output_gains[o - 1]);
    const int write_at = b.ring_positions[o - 1] + settings.delay_samples[o - 1];
    Overlap_Add(y, tail, ring, gain, write_at, n);
  }

  // Interleave the samples due now and free their ring places for later blocks.
  int o = first;
#if defined(__x86_64__)
  if (Cpu_Has_AVX2_FMA()) {
    for (; o + 8 <= last + 1; o += 8) Interleave_Eight_AVX2(b, o, instance.frame_slots, n);
  }
#endif
  for (; o <= last; ++o) Interleave_Port(b, o, instance.frame_slots, n);
}
