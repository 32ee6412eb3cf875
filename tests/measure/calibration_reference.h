#pragma once
// Textbook transfer functions the calibration sections are checked against: filter
// polynomials evaluated with std::complex, written without the section code's shortcuts.
#include <cmath>
#include <complex>
#include <vector>

namespace calibration_reference {

using Cplx = std::complex<double>;

// Polynomial with coefficients from the highest power down, at s.
inline Cplx Poly(const std::vector<double>& coefficients, Cplx s) {
  Cplx v = 0.0;
  for (double c : coefficients) v = v * s + c;
  return v;
}

// Order index 0..4 = orders 1, 2, 3, 4, 8.
inline std::vector<double> Bessel_Poly(int step) {
  switch (step) {
    case 0: return {1, 1};
    case 1: return {1, 3, 3};
    case 2: return {1, 6, 15, 15};
    case 3: return {1, 10, 45, 105, 105};
    default: return {1, 36, 630, 6930, 51975, 270270, 945945, 2027025, 2027025};
  }
}
inline std::vector<double> Butterworth_Poly(int step) {
  switch (step) {
    case 0: return {1, 1};
    case 1: return {1, std::sqrt(2.0), 1};
    case 2: return {1, 2, 2, 1};
    case 3: return {1, 2.6131259, 3.4142136, 2.6131259, 1};
    default:
      return {1, 5.1258309, 13.137071, 21.846151, 25.688356, 21.846151, 13.137071, 5.1258309, 1};
  }
}
inline int Order(int step) { return step == 4 ? 8 : step + 1; }

// Bessel normalised so that the cut-off is the -3 dB point (the frequency scale k).
inline Cplx Bessel(double f, double fc, int slope) {
  static constexpr double k[5] = {1.0, 1.35994, 1.74993, 2.13011, 3.17002};
  const int step = slope % 5;
  const std::vector<double> p = Bessel_Poly(step);
  const double c0 = p.back();
  if (slope < 5) return c0 / Poly(p, Cplx(0.0, k[step] * f / fc));
  // High-pass: s -> 1 / s.
  return c0 / Poly(p, Cplx(0.0, -k[step] * fc / f));
}

inline Cplx Butterworth(double f, double fc, int slope) {
  const int step = slope % 5;
  const Cplx s(0.0, f / fc);
  const Cplx low = 1.0 / Poly(Butterworth_Poly(step), s);
  return slope < 5 ? low : std::pow(s, Order(step)) * low;
}

inline Cplx Linkwitz(double f, double fc, int slope) {
  const int half_slope[10] = {-1, 0, -1, 1, 3, -1, 5, -1, 6, 8};
  const Cplx b = Butterworth(f, fc, half_slope[slope]);
  return b * b;
}

inline Cplx Q_Parametric(double f, double fc, double q, double gain_db) {
  const double g = std::pow(10.0, gain_db / 40.0);
  const double qe = gain_db >= 0 ? q / g : q * g;
  const Cplx s(0.0, f / fc);
  return (s * s + (g / qe) * s + 1.0) / (s * s + (1.0 / (g * qe)) * s + 1.0);
}

// Types 4..7; the "+" types are the same shelf mirrored onto the lows (conjugated).
inline Cplx Shelving(double f, double fc, int type, double gain_db) {
  const double g = std::pow(10.0, gain_db / 40.0);
  const double k = (type == 4 || type == 6) ? std::sqrt(g) + 1.0 / std::sqrt(g) : std::sqrt(2.0);
  const double w = std::sqrt(g) * k;
  const bool highs = type == 4 || type == 5;
  const Cplx s(0.0, highs ? f / fc : fc / f);
  const Cplx h = g * (g * s * s + w * s + 1.0) / (s * s + w * s + g);
  return highs ? h : std::conj(h);
}

inline double Level_dB(Cplx h) { return 20.0 * std::log10(std::abs(h)); }

}  // namespace calibration_reference
