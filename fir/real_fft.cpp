// Real transforms as one complex transform of half the length. With z[j] = x[2j] + i x[2j+1]
// and Z its M-point transform (M = m/2), the transforms of the even and odd samples are
//   E[k] = (Z[k] + conj Z[M-k]) / 2,   O[k] = (Z[k] - conj Z[M-k]) / (2i),
// and X[k] = E[k] + w^k O[k], X[M-k] = conj(E[k] - w^k O[k]) with w = e^(-2 pi i / m). The
// inverse undoes the same pass before the complex inverse. Each pass visits the pairs
// (k, M-k) once, in place.
#include "fir/real_fft.h"

#include "fir/fft_kernels.h"
#include "fir/fft_tables.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TQ_REAL_FFT_AVX2 1
#endif

namespace {

struct Cpx {
  float re, im;
};

// Bins 0..M from the M-point transform of the packed samples; w holds w^k for k = 0..M/2.
// Pairs (k, M - k) from k = k0 up to M/2.
void Split_Forward_Pairs(float* d, int half, const float* w, int k0) {
  for (int k = k0; 2 * k <= half; ++k) {
    float* pa = d + 2 * k;
    float* pb = d + 2 * (half - k);
    const Cpx a{pa[0], pa[1]}, b{pb[0], pb[1]};
    const Cpx e{0.5f * (a.re + b.re), 0.5f * (a.im - b.im)};
    // O = (a - conj b) / (2i)
    const Cpx o{0.5f * (a.im + b.im), -0.5f * (a.re - b.re)};
    const float wr = w[2 * k], wi = w[2 * k + 1];
    const Cpx t{o.re * wr - o.im * wi, o.re * wi + o.im * wr};
    pa[0] = e.re + t.re;
    pa[1] = e.im + t.im;
    pb[0] = e.re - t.re;
    pb[1] = t.im - e.im;
  }
}

// The packed spectrum Z[0..M-1] from bins 0..M (only their Hermitian part counts).
void Split_Inverse_Pairs(float* d, int half, const float* w, int k0) {
  for (int k = k0; 2 * k <= half; ++k) {
    float* pa = d + 2 * k;
    float* pb = d + 2 * (half - k);
    const Cpx a{pa[0], pa[1]}, b{pb[0], pb[1]};
    const Cpx e{0.5f * (a.re + b.re), 0.5f * (a.im - b.im)};
    const Cpx f{0.5f * (a.re - b.re), 0.5f * (a.im + b.im)};
    // O = conj(w) F; Z[k] = E + i O, Z[M-k] = conj(E - i O)
    const float wr = w[2 * k], wi = w[2 * k + 1];
    const Cpx o{f.re * wr + f.im * wi, f.im * wr - f.re * wi};
    pa[0] = e.re - o.im;
    pa[1] = e.im + o.re;
    pb[0] = e.re + o.im;
    pb[1] = o.re - e.im;
  }
}

#ifdef TQ_REAL_FFT_AVX2
#define TQ_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) static inline

// Four pairs per step: bins k .. k+3 from the front and M-k-3 .. M-k from the back, the
// back ones turned round so that lane i holds the partner of front lane i.
TQ_AVX2_INLINE __m256 Reverse_Points(__m256 v) {
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), 0x1B));
}
TQ_AVX2_INLINE __m256 Conj(__m256 v) {
  return _mm256_xor_ps(v, _mm256_setr_ps(0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f));
}
// v * w and v * conj(w), four complex values.
TQ_AVX2_INLINE __m256 Mul(__m256 v, __m256 w) {
  const __m256 swapped = _mm256_mul_ps(_mm256_permute_ps(v, 0xB1), _mm256_movehdup_ps(w));
  return _mm256_fmaddsub_ps(v, _mm256_moveldup_ps(w), swapped);
}
TQ_AVX2_INLINE __m256 Mul_Conj(__m256 v, __m256 w) {
  const __m256 swapped = _mm256_mul_ps(_mm256_permute_ps(v, 0xB1), _mm256_movehdup_ps(w));
  return _mm256_fmsubadd_ps(v, _mm256_moveldup_ps(w), swapped);
}

// Returns the first k left to the scalar pairs.
template <bool FWD>
__attribute__((target("avx2,fma"))) int Split_Pairs_AVX2(float* d, int half, const float* w) {
  const __m256 h = _mm256_set1_ps(0.5f);
  const __m256 even_sign = _mm256_setr_ps(-0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f);
  int k = 1;
  for (; k + 3 < half - k - 3; k += 4) {
    float* pa = d + 2 * k;
    float* pb = d + 2 * (half - k - 3);
    const __m256 a = _mm256_loadu_ps(pa);
    const __m256 cb = Conj(Reverse_Points(_mm256_loadu_ps(pb)));
    const __m256 wk = _mm256_loadu_ps(w + 2 * k);
    const __m256 e = _mm256_mul_ps(h, _mm256_add_ps(a, cb));
    const __m256 f = _mm256_mul_ps(h, _mm256_sub_ps(a, cb));
    __m256 front, back;
    if (FWD) {
      // O = -i F; X[k] = E + w O, X[M-k] = conj(E - w O)
      const __m256 t = Mul(Conj(_mm256_permute_ps(f, 0xB1)), wk);
      front = _mm256_add_ps(e, t);
      back = Conj(_mm256_sub_ps(e, t));
    } else {
      // O = conj(w) F; Z[k] = E + i O, Z[M-k] = conj(E - i O)
      const __m256 o = Mul_Conj(f, wk);
      const __m256 io = _mm256_xor_ps(_mm256_permute_ps(o, 0xB1), even_sign);
      front = _mm256_add_ps(e, io);
      back = Conj(_mm256_sub_ps(e, io));
    }
    _mm256_storeu_ps(pa, front);
    _mm256_storeu_ps(pb, Reverse_Points(back));
  }
  return k;
}

#endif

void Split_Forward(float* d, int half, const float* w, bool vector) {
  const float r = d[0], i = d[1];
  d[0] = r + i;
  d[1] = 0.0f;
  d[2 * half] = r - i;
  d[2 * half + 1] = 0.0f;
  int k = 1;
#ifdef TQ_REAL_FFT_AVX2
  if (vector) k = Split_Pairs_AVX2<true>(d, half, w);
#endif
  Split_Forward_Pairs(d, half, w, k);
}

void Split_Inverse(float* d, int half, const float* w, bool vector) {
  const float r0 = d[0], rm = d[2 * half];
  d[0] = 0.5f * (r0 + rm);
  d[1] = 0.5f * (r0 - rm);
  int k = 1;
#ifdef TQ_REAL_FFT_AVX2
  if (vector) k = Split_Pairs_AVX2<false>(d, half, w);
#endif
  Split_Inverse_Pairs(d, half, w, k);
}

}  // namespace

void Run_Real_FFT(const FFT_Kernels& kernels, float* data, int m, int sign) {
  if (m < 4 || m > REAL_FFT_LARGEST || (m & (m - 1)) != 0) return;
  Ensure_FFT_Tables(m);
  const float* w = FFT_Real_Split_Twiddles(Log2(m));
  const int half = m / 2;
  // The vector kernel set exists only where the processor has AVX2 and FMA.
  bool vector = false;
#ifdef TQ_REAL_FFT_AVX2
  static const FFT_Kernels* const avx2 = FFT_AVX2_Kernels();
  vector = &kernels == avx2;
#endif
  if (sign < 0) {
    Run_Complex_FFT(kernels, data, m, -1);
    Split_Forward(data, half, w, vector);
  } else {
    Split_Inverse(data, half, w, vector);
    Run_Complex_FFT(kernels, data, m, +1);
  }
}

void Compute_Real_FFT(float* data, int m, int sign) { Run_Real_FFT(FFT_Best_Kernels(), data, m, sign); }
