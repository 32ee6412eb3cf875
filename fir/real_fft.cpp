// Real transforms as one complex transform of half the length. With z[j] = x[2j] + i x[2j+1]
// and Z its M-point transform (M = m/2), the transforms of the even and odd samples are
//   E[k] = (Z[k] + conj Z[M-k]) / 2,   O[k] = (Z[k] - conj Z[M-k]) / (2i),
// and X[k] = E[k] + w^k O[k], X[M-k] = conj(E[k] - w^k O[k]) with w = e^(-2 pi i / m). The
// inverse undoes the same pass before the complex inverse. Each pass visits the pairs
// (k, M-k) once, in place.
#include "fir/real_fft.h"

#include "fir/complex_fft.h"
#include "fir/fft_tables.h"

namespace {

int Log2(int v) {
  int l = 0;
  while ((1 << l) < v) ++l;
  return l;
}

struct Cpx {
  float re, im;
};

// Bins 0..M from the M-point transform of the packed samples; w holds w^k for k = 0..M/2.
void Split_Forward(float* d, int half, const float* w) {
  const float r = d[0], i = d[1];
  d[0] = r + i;
  d[1] = 0.0f;
  d[2 * half] = r - i;
  d[2 * half + 1] = 0.0f;
  for (int k = 1; 2 * k <= half; ++k) {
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
void Split_Inverse(float* d, int half, const float* w) {
  const float r0 = d[0], rm = d[2 * half];
  d[0] = 0.5f * (r0 + rm);
  d[1] = 0.5f * (r0 - rm);
  for (int k = 1; 2 * k <= half; ++k) {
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

}  // namespace

void Compute_Real_FFT(float* data, int m, int sign) {
  if (m < 4 || m > REAL_FFT_LARGEST || (m & (m - 1)) != 0) return;
  Ensure_FFT_Tables(m);
  const float* w = FFT_Real_Split_Twiddles(Log2(m));
  const int half = m / 2;
  if (sign < 0) {
    Compute_Complex_FFT(data, m, -1);
    Split_Forward(data, half, w);
  } else {
    Split_Inverse(data, half, w);
    Compute_Complex_FFT(data, m, +1);
  }
}
