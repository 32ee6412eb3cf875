#pragma once
// Double-precision references for the FFT tests: a direct DFT for small sizes and a plain
// radix-2 FFT (twiddles straight from sin/cos in double) for large ones.
#include <cmath>
#include <complex>
#include <vector>

namespace fft_reference {

using Cd = std::complex<double>;

inline std::vector<Cd> To_Complex(const std::vector<float>& f) {
  std::vector<Cd> c(f.size() / 2);
  for (size_t k = 0; k < c.size(); ++k) c[k] = Cd(f[2 * k], f[2 * k + 1]);
  return c;
}

// sign -1 forward, +1 inverse (unscaled).
inline std::vector<Cd> Direct_DFT(const std::vector<Cd>& x, int sign) {
  const size_t m = x.size();
  std::vector<Cd> y(m);
  for (size_t k = 0; k < m; ++k) {
    Cd s = 0;
    for (size_t j = 0; j < m; ++j) {
      const size_t idx = (j * k) % m;
      const double a = sign * 2.0 * M_PI * static_cast<double>(idx) / static_cast<double>(m);
      s += x[j] * Cd(std::cos(a), std::sin(a));
    }
    y[k] = s;
  }
  return y;
}

inline std::vector<Cd> Radix2_FFT(std::vector<Cd> x, int sign) {
  const size_t m = x.size();
  for (size_t i = 1, j = 0; i < m; ++i) {
    size_t bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= m; len <<= 1) {
    const size_t half = len / 2;
    std::vector<Cd> w(half);
    for (size_t k = 0; k < half; ++k) {
      const double a = sign * 2.0 * M_PI * static_cast<double>(k) / static_cast<double>(len);
      w[k] = Cd(std::cos(a), std::sin(a));
    }
    for (size_t i = 0; i < m; i += len)
      for (size_t k = 0; k < half; ++k) {
        const Cd u = x[i + k], v = x[i + k + half] * w[k];
        x[i + k] = u + v;
        x[i + k + half] = u - v;
      }
  }
  return x;
}

}  // namespace fft_reference
