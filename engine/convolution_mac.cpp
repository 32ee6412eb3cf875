#include "engine/convolution_mac.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// One run of bins [k0, k1) with a single bank: 8 complex multiply-adds per bin, summed in
// double over p = 0..7 and rounded to single precision once. The sums of the four real
// products are kept apart (Re X Re H and Im X Im H, Re X Im H and Im X Re H) and combined
// at the end; in double precision this gives the same single-precision result.
void Accumulate_Run_Portable(float* out, const float* const x[MAC_PARTITIONS],
                             const float* const h[MAC_PARTITIONS], int k0, int k1) {
  for (int k = k0; k < k1; ++k) {
    double rr = 0.0, ii = 0.0, ri = 0.0, ir = 0.0;
    for (int p = 0; p < MAC_PARTITIONS; ++p) {
      const double xr = x[p][2 * k], xi = x[p][2 * k + 1];
      const double hr = h[p][2 * k], hi = h[p][2 * k + 1];
      rr += xr * hr;
      ii += xi * hi;
      ri += xr * hi;
      ir += xi * hr;
    }
    out[2 * k] = static_cast<float>(rr - ii);
    out[2 * k + 1] = static_cast<float>(ri + ir);
  }
}

#if defined(__x86_64__)
// The same sums, two bins at a time in four-lane double vectors.
__attribute__((target("avx2,fma"))) void Accumulate_Run_AVX2(
    float* out, const float* const x[MAC_PARTITIONS], const float* const h[MAC_PARTITIONS],
    int k0, int k1) {
  int k = k0;
  for (; k + 2 <= k1; k += 2) {
    __m256d a = _mm256_setzero_pd();  // [xr hr, xi hr] per bin
    __m256d b = _mm256_setzero_pd();  // [xi hi, xr hi] per bin
    for (int p = 0; p < MAC_PARTITIONS; ++p) {
      const __m256d xd = _mm256_cvtps_pd(_mm_loadu_ps(x[p] + 2 * k));
      const __m256d hd = _mm256_cvtps_pd(_mm_loadu_ps(h[p] + 2 * k));
      a = _mm256_fmadd_pd(xd, _mm256_movedup_pd(hd), a);
      b = _mm256_fmadd_pd(_mm256_permute_pd(xd, 0x5), _mm256_permute_pd(hd, 0xF), b);
    }
    _mm_storeu_ps(out + 2 * k, _mm256_cvtpd_ps(_mm256_addsub_pd(a, b)));
  }
  if (k < k1) Accumulate_Run_Portable(out, x, h, k, k1);
}

bool Has_AVX2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

void Accumulate_Run(float* out, const float* const x[MAC_PARTITIONS],
                    const float* const h[MAC_PARTITIONS], int k0, int k1) {
#if defined(__x86_64__)
  if (Has_AVX2()) {
    Accumulate_Run_AVX2(out, x, h, k0, k1);
    return;
  }
#endif
  Accumulate_Run_Portable(out, x, h, k0, k1);
}

}  // namespace

int Routed_Input_Port(const std::int32_t (*route)[16], int output_port) {
  for (int r = 9; r >= 1; --r) {
    if (route[r - 1][output_port - 1] == 1) return r;
  }
  return 0;
}

void Sample_Phase_Mode_Per_Bin(std::int32_t* phase_mode, std::uint8_t* bank_of_bin, int bins) {
  std::atomic_ref<std::int32_t> mode(*phase_mode);
  for (int k = 0; k < bins; ++k) bank_of_bin[k] = mode.load(std::memory_order_relaxed) != 0;
}

void Run_Routed_MAC(const Mac_Sources& sources, const int* output_ports, int port_count,
                    const std::uint8_t* bank_of_bin, float* const spectra[16], int block_frames) {
  const int bins = 2 * block_frames;
  for (int i = 0; i < port_count; ++i) {
    const int o = output_ports[i];
    float* out = spectra[o - 1];
    const int r = Routed_Input_Port(sources.route, o);
    if (r == 0) {
      std::memset(out, 0, static_cast<std::size_t>(2 * bins) * sizeof(float));
      continue;
    }
    const float* x[MAC_PARTITIONS];
    const float* h_lin[MAC_PARTITIONS];
    const float* h_min[MAC_PARTITIONS];
    for (int p = 0; p < MAC_PARTITIONS; ++p) {
      x[p] = sources.lines[r - 1].Slot(SPECTRUM_LINE_SLOTS - 1 - p);
      h_lin[p] = sources.bank_lin[o - 1][p];
      h_min[p] = sources.bank_min[o - 1][p];
    }
    // Split the bins into runs of one bank; normally the whole block is one run.
    int k0 = 0;
    while (k0 < bins) {
      const std::uint8_t bank = bank_of_bin[k0];
      const void* change = std::memchr(bank_of_bin + k0, bank ? 0 : 1, bins - k0);
      const int k1 = change ? static_cast<int>(static_cast<const std::uint8_t*>(change) - bank_of_bin) : bins;
      Accumulate_Run(out, x, bank ? h_min : h_lin, k0, k1);
      k0 = k1;
    }
  }
}
