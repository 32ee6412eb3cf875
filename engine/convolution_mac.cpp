#include "engine/convolution_mac.h"

#include <atomic>
#include <cstring>

#include "platform/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Bin k summed over `parts` terms (the partitions kept, in order of p) in double. The sums
// of the four real products are kept apart (Re X Re H and Im X Im H, Re X Im H and Im X Re H)
// and combined at the end; in double precision this gives the same single-precision result.
inline void Sum_Bin(const float* const x[MAC_PARTITIONS], const float* const h[MAC_PARTITIONS], int parts,
                    int k, double& re, double& im) {
  double rr = 0.0, ii = 0.0, ri = 0.0, ir = 0.0;
  for (int p = 0; p < parts; ++p) {
    const double xr = x[p][2 * k], xi = x[p][2 * k + 1];
    const double hr = h[p][2 * k], hi = h[p][2 * k + 1];
    rr += xr * hr;
    ii += xi * hi;
    ri += xr * hi;
    ir += xi * hr;
  }
  re = rr - ii;
  im = ri + ir;
}

// One run of bins [k0, k1) with a single bank, rounded to single precision once.
void Accumulate_Run_Portable(float* out, const float* const x[MAC_PARTITIONS],
                             const float* const h[MAC_PARTITIONS], int parts, int k0, int k1) {
  for (int k = k0; k < k1; ++k) {
    double re, im;
    Sum_Bin(x, h, parts, k, re, im);
    out[2 * k] = static_cast<float>(re);
    out[2 * k + 1] = static_cast<float>(im);
  }
}

#if defined(__x86_64__)
// The same sums in four-lane double vectors. Per bin, a = [sum xr hr, sum xi hi] and
// b = [sum xi hr, sum xr hi]: one swap of x per term, and the halves are combined once at
// the end (a0 - a1, b0 + b1), which are the portable routine's roundings.
__attribute__((target("avx2,fma"))) inline void Accumulate_Terms_AVX2(const float* x,
                                                                      const float* h,
                                                                      __m256d& a, __m256d& b) {
  const __m256d xd = _mm256_cvtps_pd(_mm_loadu_ps(x));
  const __m256d hd = _mm256_cvtps_pd(_mm_loadu_ps(h));
  a = _mm256_fmadd_pd(xd, hd, a);
  b = _mm256_fmadd_pd(_mm256_permute_pd(xd, 0x5), hd, b);
}

// [a0 - a1, b0 + b1, a2 - a3, b2 + b3] rounded to single precision: two finished bins.
__attribute__((target("avx2,fma"))) inline __m128 Finish_Pair_AVX2(__m256d a, __m256d b) {
  const __m256d odd_sign = _mm256_setr_pd(0.0, -0.0, 0.0, -0.0);
  return _mm256_cvtpd_ps(_mm256_hadd_pd(_mm256_xor_pd(a, odd_sign), b));
}

// Eight bins per step in eight independent chains: a chain is bound by the multiply-add
// latency, so enough chains must overlap to keep both multiply-add units busy.
// Fixed_Parts > 0 fixes the partition count at compile time (the common full filter, whose
// loop the compiler unrolls); 0 takes `parts` as given.
template <int Fixed_Parts>
__attribute__((target("avx2,fma"))) void Accumulate_Run_AVX2(
    float* out, const float* const x[MAC_PARTITIONS], const float* const h[MAC_PARTITIONS],
    int count, int k0, int k1) {
  const int parts = Fixed_Parts > 0 ? Fixed_Parts : count;
  int k = k0;
  for (; k + 8 <= k1; k += 8) {
    __m256d a0 = _mm256_setzero_pd(), b0 = _mm256_setzero_pd();
    __m256d a1 = _mm256_setzero_pd(), b1 = _mm256_setzero_pd();
    __m256d a2 = _mm256_setzero_pd(), b2 = _mm256_setzero_pd();
    __m256d a3 = _mm256_setzero_pd(), b3 = _mm256_setzero_pd();
    for (int p = 0; p < parts; ++p) {
      const float* xp = x[p] + 2 * k;
      const float* hp = h[p] + 2 * k;
      Accumulate_Terms_AVX2(xp, hp, a0, b0);
      Accumulate_Terms_AVX2(xp + 4, hp + 4, a1, b1);
      Accumulate_Terms_AVX2(xp + 8, hp + 8, a2, b2);
      Accumulate_Terms_AVX2(xp + 12, hp + 12, a3, b3);
    }
    _mm_storeu_ps(out + 2 * k, Finish_Pair_AVX2(a0, b0));
    _mm_storeu_ps(out + 2 * k + 4, Finish_Pair_AVX2(a1, b1));
    _mm_storeu_ps(out + 2 * k + 8, Finish_Pair_AVX2(a2, b2));
    _mm_storeu_ps(out + 2 * k + 12, Finish_Pair_AVX2(a3, b3));
  }
  for (; k + 2 <= k1; k += 2) {
    __m256d a = _mm256_setzero_pd(), b = _mm256_setzero_pd();
    for (int p = 0; p < parts; ++p) Accumulate_Terms_AVX2(x[p] + 2 * k, h[p] + 2 * k, a, b);
    _mm_storeu_ps(out + 2 * k, Finish_Pair_AVX2(a, b));
  }
  if (k < k1) Accumulate_Run_Portable(out, x, h, parts, k, k1);
}

// Two outputs fed by the same input terms (the same routed input, the same partitions
// kept): each input value is widened once for both. Four bins per step and output.
template <int Fixed_Parts>
__attribute__((target("avx2,fma"))) void Accumulate_Pair_AVX2(
    float* out0, float* out1, const float* const x[MAC_PARTITIONS], const float* const h0[MAC_PARTITIONS],
    const float* const h1[MAC_PARTITIONS], int count, int k0, int k1) {
  const int parts = Fixed_Parts > 0 ? Fixed_Parts : count;
  int k = k0;
  for (; k + 4 <= k1; k += 4) {
    __m256d a00 = _mm256_setzero_pd(), b00 = _mm256_setzero_pd();
    __m256d a01 = _mm256_setzero_pd(), b01 = _mm256_setzero_pd();
    __m256d a10 = _mm256_setzero_pd(), b10 = _mm256_setzero_pd();
    __m256d a11 = _mm256_setzero_pd(), b11 = _mm256_setzero_pd();
    for (int p = 0; p < parts; ++p) {
      const float* xp = x[p] + 2 * k;
      const __m256d x0 = _mm256_cvtps_pd(_mm_loadu_ps(xp));
      const __m256d x1 = _mm256_cvtps_pd(_mm_loadu_ps(xp + 4));
      const __m256d s0 = _mm256_permute_pd(x0, 0x5), s1 = _mm256_permute_pd(x1, 0x5);
      const float* hp = h0[p] + 2 * k;
      __m256d hd = _mm256_cvtps_pd(_mm_loadu_ps(hp));
      a00 = _mm256_fmadd_pd(x0, hd, a00);
      b00 = _mm256_fmadd_pd(s0, hd, b00);
      hd = _mm256_cvtps_pd(_mm_loadu_ps(hp + 4));
      a01 = _mm256_fmadd_pd(x1, hd, a01);
      b01 = _mm256_fmadd_pd(s1, hd, b01);
      hp = h1[p] + 2 * k;
      hd = _mm256_cvtps_pd(_mm_loadu_ps(hp));
      a10 = _mm256_fmadd_pd(x0, hd, a10);
      b10 = _mm256_fmadd_pd(s0, hd, b10);
      hd = _mm256_cvtps_pd(_mm_loadu_ps(hp + 4));
      a11 = _mm256_fmadd_pd(x1, hd, a11);
      b11 = _mm256_fmadd_pd(s1, hd, b11);
    }
    _mm_storeu_ps(out0 + 2 * k, Finish_Pair_AVX2(a00, b00));
    _mm_storeu_ps(out0 + 2 * k + 4, Finish_Pair_AVX2(a01, b01));
    _mm_storeu_ps(out1 + 2 * k, Finish_Pair_AVX2(a10, b10));
    _mm_storeu_ps(out1 + 2 * k + 4, Finish_Pair_AVX2(a11, b11));
  }
  if (k < k1) {
    Accumulate_Run_AVX2<Fixed_Parts>(out0, x, h0, count, k, k1);
    Accumulate_Run_AVX2<Fixed_Parts>(out1, x, h1, count, k, k1);
  }
}

// Four outputs fed by the same input terms: each input value is widened once for all four,
// two bins per step, the streams of the filters read straight through.
template <int Fixed_Parts>
__attribute__((target("avx2,fma"))) void Accumulate_Quad_AVX2(
    float* const out[4], const float* const x[MAC_PARTITIONS], const float* const* const h[4],
    int count, int bins) {
  const int parts = Fixed_Parts > 0 ? Fixed_Parts : count;
  int k = 0;
  for (; k + 2 <= bins; k += 2) {
    __m256d a0 = _mm256_setzero_pd(), b0 = _mm256_setzero_pd();
    __m256d a1 = _mm256_setzero_pd(), b1 = _mm256_setzero_pd();
    __m256d a2 = _mm256_setzero_pd(), b2 = _mm256_setzero_pd();
    __m256d a3 = _mm256_setzero_pd(), b3 = _mm256_setzero_pd();
    for (int p = 0; p < parts; ++p) {
      const __m256d xd = _mm256_cvtps_pd(_mm_loadu_ps(x[p] + 2 * k));
      const __m256d sd = _mm256_permute_pd(xd, 0x5);
      __m256d hd = _mm256_cvtps_pd(_mm_loadu_ps(h[0][p] + 2 * k));
      a0 = _mm256_fmadd_pd(xd, hd, a0);
      b0 = _mm256_fmadd_pd(sd, hd, b0);
      hd = _mm256_cvtps_pd(_mm_loadu_ps(h[1][p] + 2 * k));
      a1 = _mm256_fmadd_pd(xd, hd, a1);
      b1 = _mm256_fmadd_pd(sd, hd, b1);
      hd = _mm256_cvtps_pd(_mm_loadu_ps(h[2][p] + 2 * k));
      a2 = _mm256_fmadd_pd(xd, hd, a2);
      b2 = _mm256_fmadd_pd(sd, hd, b2);
      hd = _mm256_cvtps_pd(_mm_loadu_ps(h[3][p] + 2 * k));
      a3 = _mm256_fmadd_pd(xd, hd, a3);
      b3 = _mm256_fmadd_pd(sd, hd, b3);
    }
    _mm_storeu_ps(out[0] + 2 * k, Finish_Pair_AVX2(a0, b0));
    _mm_storeu_ps(out[1] + 2 * k, Finish_Pair_AVX2(a1, b1));
    _mm_storeu_ps(out[2] + 2 * k, Finish_Pair_AVX2(a2, b2));
    _mm_storeu_ps(out[3] + 2 * k, Finish_Pair_AVX2(a3, b3));
  }
  for (int m = 0; m < 4; ++m) Accumulate_Run_Portable(out[m], x, h[m], parts, k, bins);
}
#endif

void Accumulate_Run(float* out, const float* const x[MAC_PARTITIONS],
                    const float* const h[MAC_PARTITIONS], int parts, int k0, int k1) {
#if defined(__x86_64__)
  if (Cpu_Has_AVX2_FMA()) {
    if (parts == MAC_PARTITIONS) {
      Accumulate_Run_AVX2<MAC_PARTITIONS>(out, x, h, parts, k0, k1);
    } else {
      Accumulate_Run_AVX2<0>(out, x, h, parts, k0, k1);
    }
    return;
  }
#endif
  Accumulate_Run_Portable(out, x, h, parts, k0, k1);
}

// True when every float is zero; stops at the first one that is not, so a partition
// holding a filter costs a float or two.
bool All_Zero(const float* v, int floats) {
  for (int i = 0; i < floats; ++i) {
    if (v[i] != 0.0f) return false;
  }
  return true;
}

// The terms of one bank that can contribute: partitions beyond the filter's length are
// zero, and a zero term leaves a double sum of exact products unchanged (the spectra are
// finite), so they are left out. Keeps the order of p. Returns the number kept.
int Nonzero_Terms(const float* const line_slots[MAC_PARTITIONS], float* const* bank,
                  int floats, const float* x[MAC_PARTITIONS], const float* h[MAC_PARTITIONS]) {
  int kept = 0;
  for (int p = 0; p < MAC_PARTITIONS; ++p) {
    if (All_Zero(bank[p], floats)) continue;
    x[kept] = line_slots[p];
    h[kept] = bank[p];
    ++kept;
  }
  return kept;
}

struct Mac_Terms {
  const float* x[MAC_PARTITIONS];
  const float* h[MAC_PARTITIONS];
  int count = 0;
};

// The bank of bin k of the half spectrum: bin k and its mirror 2N - k each sampled the
// phase mode. When they differ, the spectrum of the whole block is not conjugate-symmetric
// there, and what reaches the outputs (the real part of its inverse) is the inverse of its
// symmetric part: half the product with each bank.
constexpr int BOTH_BANKS = 2;
inline int Bin_Bank(const std::uint8_t* bank_of_bin, int k, int block_frames) {
  const std::uint8_t here = bank_of_bin[k];
  const std::uint8_t mirror = bank_of_bin[k == 0 ? 0 : 2 * block_frames - k];
  return here == mirror ? here : BOTH_BANKS;
}

bool Same_Inputs(const Mac_Terms& a, const Mac_Terms& b) {
  if (a.count != b.count) return false;
  for (int p = 0; p < a.count; ++p) {
    if (a.x[p] != b.x[p]) return false;
  }
  return true;
}

// Each output with the terms it uses. Outputs with the same input terms go together, four
// or two at a time, so each input value is widened once for all of them.
void Accumulate_Groups(float* const* outs, const Mac_Terms* terms, int count, int bins) {
  bool done[16] = {};
  for (int i = 0; i < count; ++i) {
    if (done[i]) continue;
    float* group_outs[16];
    const float* const* group_h[16];
    int members = 0;
    for (int j = i; j < count; ++j) {
      if (done[j] || !Same_Inputs(terms[i], terms[j])) continue;
      done[j] = true;
      group_outs[members] = outs[j];
      group_h[members] = terms[j].h;
      ++members;
    }
    const Mac_Terms& t = terms[i];
    int m = 0;
#if defined(__x86_64__)
    if (Cpu_Has_AVX2_FMA()) {
      const bool full = t.count == MAC_PARTITIONS;
      for (; m + 4 <= members; m += 4) {
        if (full) {
          Accumulate_Quad_AVX2<MAC_PARTITIONS>(group_outs + m, t.x, group_h + m, t.count, bins);
        } else {
          Accumulate_Quad_AVX2<0>(group_outs + m, t.x, group_h + m, t.count, bins);
        }
      }
      for (; m + 2 <= members; m += 2) {
        if (full) {
          Accumulate_Pair_AVX2<MAC_PARTITIONS>(group_outs[m], group_outs[m + 1], t.x, group_h[m],
                                               group_h[m + 1], t.count, 0, bins);
        } else {
          Accumulate_Pair_AVX2<0>(group_outs[m], group_outs[m + 1], t.x, group_h[m], group_h[m + 1],
                                  t.count, 0, bins);
        }
      }
    }
#endif
    for (; m < members; ++m) Accumulate_Run(group_outs[m], t.x, group_h[m], t.count, 0, bins);
  }
}

// Bins [k0, k1) where the two halves of the spectrum chose different banks (only in the
// block in which the phase mode changes), in double and rounded once.
void Accumulate_Run_Both(float* out, const Mac_Terms& lin, const Mac_Terms& min, int k0, int k1) {
  for (int k = k0; k < k1; ++k) {
    double lr, li, mr, mi;
    Sum_Bin(lin.x, lin.h, lin.count, k, lr, li);
    Sum_Bin(min.x, min.h, min.count, k, mr, mi);
    out[2 * k] = static_cast<float>(0.5 * (lr + mr));
    out[2 * k + 1] = static_cast<float>(0.5 * (li + mi));
  }
}

}  // namespace

int Routed_Input_Port(const std::int32_t (*route)[16], int output_port) {
  for (int r = 9; r >= 1; --r) {
    if (route[r - 1][output_port - 1] == 1) return r;
  }
  return 0;
}

namespace {

template <typename Mode>
void Sample_Per_Bin(const Mode& mode, std::uint8_t* bank_of_bin, int bins) {
  for (int k = 0; k < bins; ++k) bank_of_bin[k] = mode.load(std::memory_order_relaxed) != 0;
}

}  // namespace

void Sample_Phase_Mode_Per_Bin(std::int32_t* phase_mode, std::uint8_t* bank_of_bin, int bins) {
  Sample_Per_Bin(std::atomic_ref<std::int32_t>(*phase_mode), bank_of_bin, bins);
}

void Sample_Phase_Mode_Per_Bin(const std::atomic<std::int32_t>& phase_mode, std::uint8_t* bank_of_bin,
                               int bins) {
  Sample_Per_Bin(phase_mode, bank_of_bin, bins);
}

void Run_Routed_MAC(const Mac_Sources& sources, const int* output_ports, int port_count,
                    const std::uint8_t* bank_of_bin, float* const spectra[16], int block_frames) {
  const int sampled_bins = 2 * block_frames;
  const int bins = block_frames + 1;
  const int floats = Spectrum_Floats(block_frames);
  // Each bank is looked at only if some bin uses it.
  const bool uses_lin = std::memchr(bank_of_bin, 0, sampled_bins) != nullptr;
  const bool uses_min = std::memchr(bank_of_bin, 1, sampled_bins) != nullptr;
  // Outputs of a block that uses one bank throughout, gathered so that those fed by the
  // same input terms are done together.
  float* one_bank_outs[16];
  Mac_Terms one_bank_terms[16];
  int one_bank = 0;
  for (int i = 0; i < port_count; ++i) {
    const int o = output_ports[i];
    float* out = spectra[o - 1];
    const int r = Routed_Input_Port(sources.route, o);
    if (r == 0) {
      std::memset(out, 0, static_cast<std::size_t>(floats) * sizeof(float));
      continue;
    }
    const float* slots[MAC_PARTITIONS];
    for (int p = 0; p < MAC_PARTITIONS; ++p) slots[p] = sources.lines[r - 1].Slot(SPECTRUM_LINE_SLOTS - 1 - p);
    Mac_Terms lin, min;
    if (uses_lin) lin.count = Nonzero_Terms(slots, sources.bank_lin[o - 1], floats, lin.x, lin.h);
    if (uses_min) min.count = Nonzero_Terms(slots, sources.bank_min[o - 1], floats, min.x, min.h);
    if (!uses_min || !uses_lin) {
      // The common case: one bank for the whole block, done once every output is known.
      one_bank_outs[one_bank] = out;
      one_bank_terms[one_bank] = uses_min ? min : lin;
      ++one_bank;
      continue;
    }
    int k0 = 0;
    while (k0 < bins) {
      const int kind = Bin_Bank(bank_of_bin, k0, block_frames);
      int k1 = k0 + 1;
      while (k1 < bins && Bin_Bank(bank_of_bin, k1, block_frames) == kind) ++k1;
      if (kind == BOTH_BANKS) {
        Accumulate_Run_Both(out, lin, min, k0, k1);
      } else {
        const Mac_Terms& t = kind == 1 ? min : lin;
        Accumulate_Run(out, t.x, t.h, t.count, k0, k1);
      }
      k0 = k1;
    }
  }
  Accumulate_Groups(one_bank_outs, one_bank_terms, one_bank, bins);
}
