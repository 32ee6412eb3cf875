#include "engine/output_assembly.h"

#include "engine/cpu_features.h"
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
  constexpr int mask = DELAY_RING_SAMPLES - 1;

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
  const int stride = instance.frame_slots;
  for (int o = first; o <= last; ++o) {
    std::int32_t* ring = b.rings[o - 1];
    const int read_at = b.ring_positions[o - 1];
    std::int32_t* slot = b.frames + (o - 1);
    for (int j = 0; j < n; ++j) {
      std::int32_t& cell = ring[(read_at + j) & mask];
      slot[static_cast<std::size_t>(j) * stride] = cell;
      cell = 0;
    }
    b.ring_positions[o - 1] = (read_at + n) & mask;
  }
}
