#include "measure/calibration_sections.h"

#include <cmath>

const char* const CAL_FILTER_TYPE_NAMES[CAL_FILTER_TYPE_COUNT] = {
    "Bessel",       "Butterworth",   "Linkwitz",      "Q-Parametric", "Shelving-6dB",
    "Shelving-12dB", "Shelving+6dB", "Shelving+12dB", "By-Pass"};

namespace {

constexpr Cal_Section kInitialSections[CAL_SECTION_COUNT] = {
    {CAL_BUTTERWORTH, 5, 10.0f, 20.0f, -10.0f},
    {CAL_BUTTERWORTH, 3, 20000.0f, 20.0f, -10.0f},
    {CAL_Q_PARAMETRIC, 2, 15000.0f, 10.0f, 10.0f},
    {CAL_Q_PARAMETRIC, 1, 20000.0f, 10.0f, 14.0f},
    {CAL_Q_PARAMETRIC, 4, 30000.0f, 7.0f, 13.0f},
};

struct Complex_Value {
  double re = 1.0;
  double im = 0.0;
};

bool Is_High_Pass(int slope) { return slope >= 5; }
// 0..4 for the five slopes of either kind (6, 12, 18, 24, 48 dB per octave).
int Slope_Step(int slope) { return Is_High_Pass(slope) ? slope - 5 : slope; }

// The Bessel polynomial's real and imaginary parts at j y, rounded to single precision as
// the curves have always been.
Complex_Value Bessel(double frequency, int slope, double cutoff) {
  static constexpr double k_factor[5] = {1.0, 1.35994, 1.74993, 2.13011, 3.17002};
  static constexpr double c0[5] = {1.0, 3.0, 15.0, 105.0, 2027025.0};
  const int step = Slope_Step(slope);
  const bool high = Is_High_Pass(slope);
  const double y = high ? k_factor[step] * cutoff / frequency : k_factor[step] * frequency / cutoff;
  const double y2 = y * y, y3 = y2 * y, y4 = y2 * y2, y5 = y4 * y, y6 = y4 * y2, y7 = y6 * y,
               y8 = y4 * y4;
  double pr = 1.0, pi = y;
  switch (step) {
    case 1: pr = 3.0 - y2; pi = 3.0 * y; break;
    case 2: pr = 15.0 - 6.0 * y2; pi = 15.0 * y - y3; break;
    case 3: pr = 105.0 - 45.0 * y2 + y4; pi = 105.0 * y - 10.0 * y3; break;
    case 4:
      pr = 2027025.0 - 945945.0 * y2 + 51975.0 * y4 - 630.0 * y6 + y8;
      pi = 2027025.0 * y - 270270.0 * y3 + 6930.0 * y5 - 36.0 * y7;
      break;
    default: break;
  }
  const double r = static_cast<float>(pr);
  const double i = static_cast<float>(pi);
  const double d = r * r + i * i;
  return {c0[step] * r / d, (high ? c0[step] : -c0[step]) * i / d};
}

// Butterworth in x = f / fc; the high-pass forms are (j x)^n times the low-pass ones. The
// second- and fourth-order denominators keep their historic constants (2 x^2, 6.8429).
Complex_Value Butterworth(double x, int slope) {
  const int step = Slope_Step(slope);
  const bool high = Is_High_Pass(slope);
  const double x2 = x * x, x3 = x2 * x, x4 = x2 * x2;
  switch (step) {
    case 0: {
      const double d = 1.0 + x2;
      return high ? Complex_Value{x2 / d, x / d} : Complex_Value{1.0 / d, -x / d};
    }
    case 1: {
      const double d = (1.0 - x2) * (1.0 - x2) + 2.0 * x2;
      return high ? Complex_Value{-x2 * (1.0 - x2) / d, 1.414 * x3 / d}
                  : Complex_Value{(1.0 - x2) / d, -1.414 * x / d};
    }
    case 2: {
      const double a = 1.0 - 2.0 * x2, b = 2.0 * x - x3;
      const double d = a * a + b * b;
      return high ? Complex_Value{-x4 * (2.0 - x2) / d, -x3 * a / d}
                  : Complex_Value{a / d, -x * (2.0 - x2) / d};
    }
    case 3: {
      const double m = 1.0 - 3.4145 * x2 + x4;
      const double d = m * m + 6.8429 * x2 * (1.0 - x2) * (1.0 - x2);
      return high ? Complex_Value{x4 * m / d, -2.6134 * x4 * x * (1.0 - x2) / d}
                  : Complex_Value{m / d, -2.6134 * x * (1.0 - x2) / d};
    }
    default: {
      const double x6 = x4 * x2, x8 = x4 * x4;
      const double p = 1.0 - 13.137 * x2 + 25.688 * x4 - 13.137 * x6 + x8;
      const double r = 5.126 - 21.846 * x2 + 21.846 * x4 - 5.126 * x6;
      const double d = p * p + x2 * r * r;
      return high ? Complex_Value{x8 * p / d, -x8 * x * r / d}
                  : Complex_Value{p / d, -x * r / d};
    }
  }
}

// Square of the Butterworth response of half the order; 6 and 18 dB per octave have none.
Complex_Value Linkwitz(double x, int slope) {
  static constexpr int half_order_slope[CAL_SLOPE_COUNT] = {-1, 0, -1, 1, 3, -1, 5, -1, 6, 8};
  const int half = half_order_slope[slope];
  if (half < 0) return {};
  const Complex_Value b = Butterworth(x, half);
  const double re = static_cast<float>(b.re);
  const double im = static_cast<float>(b.im);
  return {re * re - im * im, 2.0 * re * im};
}

// Peak or dip of gain g at fc: ((1 - x^2) + j A x) / ((1 - x^2) + j B x).
Complex_Value Q_Parametric(double x, const Cal_Section& section) {
  // Compared in single precision so that a typed 0.001 counts as "at most 0.001".
  if (section.Cal_Q <= 0.001f) return {};
  const double q = section.Cal_Q;
  const double g = section.Cal_Gain_dB;
  const double big_g = std::pow(10.0, g / 40.0);
  const double qe = g >= 0.0 ? q / big_g : q * big_g;
  const double a = static_cast<float>(big_g / qe);
  const double b = static_cast<float>(1.0 / (big_g * qe));
  const double x2 = x * x;
  const double u = 1.0 - x2;
  const double e = u * u + b * b * x2;
  return {(u * u + a * b * x2) / e, x * u * (a - b) / e};
}

// G (G S^2 + W S + 1) / (S^2 + W S + G) at S = j y: 0 dB for small y, g dB for large y.
Complex_Value Shelving(double frequency, int type, double cutoff, const Cal_Section& section) {
  const double g_exact = std::pow(10.0, section.Cal_Gain_dB / 40.0);
  const double g = static_cast<float>(g_exact);
  const bool real_poles = type == CAL_SHELVING_MINUS_6DB || type == CAL_SHELVING_PLUS_6DB;
  const double k = real_poles ? std::sqrt((g + 1.0 / g) + 2.0) : std::sqrt(2.0);
  const double w = static_cast<float>(std::sqrt(g) * k);
  const bool shelves_highs = type == CAL_SHELVING_MINUS_6DB || type == CAL_SHELVING_MINUS_12DB;
  const double y = shelves_highs ? frequency / cutoff : cutoff / frequency;
  const double s = shelves_highs ? 1.0 : -1.0;
  const double y2 = y * y;
  const double num = 1.0 - g * y2;
  const double den = g - y2;
  const double d = w * w * y2 + den * den;
  return {g_exact * (w * w * y2 + num * den) / d, s * g_exact * w * y * (den - num) / d};
}

}  // namespace

Cal_Section cal_sections[CAL_SECTION_COUNT] = {
    kInitialSections[0], kInitialSections[1], kInitialSections[2], kInitialSections[3],
    kInitialSections[4]};
int cal_invert_response = 0;

void Reset_Cal_Sections() {
  for (int i = 0; i < CAL_SECTION_COUNT; ++i) cal_sections[i] = kInitialSections[i];
  cal_invert_response = 0;
}

float* Compute_Section_Response(float out[2], float frequency_hz, int type, int slope,
                                float cutoff_hz, int section) {
  const double f = frequency_hz;
  const double fc = cutoff_hz;
  const bool slope_valid = slope >= 0 && slope < CAL_SLOPE_COUNT;
  const bool section_valid = section >= 0 && section < CAL_SECTION_COUNT;
  Complex_Value h;
  switch (type) {
    case CAL_BESSEL:
      if (slope_valid) h = Bessel(f, slope, fc);
      break;
    case CAL_BUTTERWORTH:
      if (slope_valid) h = Butterworth(f / fc, slope);
      break;
    case CAL_LINKWITZ:
      if (slope_valid) h = Linkwitz(f / fc, slope);
      break;
    case CAL_Q_PARAMETRIC:
      if (section_valid) h = Q_Parametric(f / fc, cal_sections[section]);
      break;
    case CAL_SHELVING_MINUS_6DB:
    case CAL_SHELVING_MINUS_12DB:
    case CAL_SHELVING_PLUS_6DB:
    case CAL_SHELVING_PLUS_12DB:
      if (section_valid) h = Shelving(f, type, fc, cal_sections[section]);
      break;
    default:
      break;
  }
  const float re = static_cast<float>(h.re);
  const float im = static_cast<float>(h.im);
  // A zero cut-off, a zero frequency for a high-pass or a gain beyond float range would
  // otherwise put NaN or infinity into the calibration curve and every SPL computed with it.
  if (!std::isfinite(re) || !std::isfinite(im)) {
    out[0] = 1.0f;
    out[1] = 0.0f;
  } else {
    out[0] = re;
    out[1] = im;
  }
  return out;
}
