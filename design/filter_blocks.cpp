/*
 * Computes the complex gain of one filter element at one frequency. Filter_Params_Response presets
 * the output to 1 + 0j, checks the stored values, and hands the frequency and Fc, mostly as their
 * ratio x, to the formula of the configuration's family. The formulas work in double, and their
 * result replaces the preset only when both parts are finite as floats, so an early way out passes
 * the signal unchanged.
 */
#include "design/filter_blocks.h"

#include <cmath>

#include "design/channel_store.h"

// The position is the stored configuration number, and Filter_Params_Response branches on it: 0 to
// 2 take a slope type, 3 is the parametric bell, 4 to 7 are shelves, 8 to 11 Keele. Another order
// would change what stored elements mean.
const char* const filter_configuration_names[FILTER_CONFIGURATION_COUNT] = {
    "Bessel",        "Butterworth",   "Linkwitz",   "Q-Parametric",
    "Shelving-6dB",  "Shelving-12dB", "Shelving+6dB", "Shelving+12dB",
    "Keele LP-W",    "Keele HP-N",    "Keele LP-N", "Keele TWE"};

// Bessel relies on this layout: type % 5 picks the order 1, 2, 3, 4 or 8, and type >= 5 means
// high-pass.
const char* const filter_type_names[FILTER_TYPE_COUNT] = {
    "LP -6dB/oct", "LP -12dB/oct", "LP -18dB/oct", "LP -24dB/oct", "LP -48dB/oct",
    "HP +6dB/oct", "HP +12dB/oct", "HP +18dB/oct", "HP +24dB/oct", "HP +48dB/oct"};

static int Whole_Index(float v, int count) {
  if (!(v >= 0.0f && v < static_cast<float>(count))) return -1;
  if (v != std::floor(v)) return -1;
  return static_cast<int>(v);
}

const char* Filter_Configuration_Name(float configuration) {
  const int i = Whole_Index(configuration, FILTER_CONFIGURATION_COUNT);
  return i < 0 ? "" : filter_configuration_names[i];
}

const char* Filter_Type_Name(float type) {
  const int i = Whole_Index(type, FILTER_TYPE_COUNT);
  return i < 0 ? "" : filter_type_names[i];
}

namespace {

// The defaults make `return {}` mean 1 + 0j, a block without effect; the formulas below count on
// it.
struct Complex_D {
  double re = 1.0, im = 0.0;
};

// NaN falls to the lower bound: a corrupt value must not reach a formula.
double Clamp(double v, double lo, double hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

// Evaluates n / (r + j i). k moves the -3 dB point to about x = 1: for type 1, w2 = 1.849, r =
// 1.151 and i = 4.080, so the squared gain is 9 / 17.97, about one half. High-pass uses k / x,
// which turns the sign of the imaginary part.
Complex_D Bessel(int type, double x) {
  // order by type: 1, 2, 3, 4, 8; frequency factor k and numerator D(0).
  static const double k_factor[5] = {1.0, 1.35994, 1.74993, 2.13011, 3.17002};
  const int order_index = type % 5;
  const bool high_pass = type >= 5;
  const double k = k_factor[order_index];
  const double w = high_pass ? k / x : k * x;
  const double w2 = w * w;
  double n = 1, r = 1, i = w;
  switch (order_index) {
    case 0: n = 1; r = 1; i = w; break;
    case 1: n = 3; r = 3 - w2; i = 3 * w; break;
    case 2: n = 15; r = 15 - 6 * w2; i = 15 * w - w2 * w; break;
    case 3: n = 105; r = 105 - 45 * w2 + w2 * w2; i = 105 * w - 10 * w2 * w; break;
    case 4: {
      const double w4 = w2 * w2, w6 = w4 * w2, w8 = w4 * w4;
      n = 2027025;
      r = 2027025 - 945945 * w2 + 51975 * w4 - 630 * w6 + w8;
      i = 2027025 * w - 270270 * w2 * w + 6930 * w4 * w - 36 * w6 * w;
      break;
    }
  }
  const double d = r * r + i * i;
  return {n * r / d, (high_pass ? n : -n) * i / d};
}

Complex_D Butterworth(int type, double x) {
  const double g = x * x;
  const double u = 1 - g;
  switch (type) {
    case 0: return {1 / (1 + g), -x / (1 + g)};
    case 1: { const double d = u * u + 2 * g; return {u / d, -1.414 * x / d}; }
    case 2: {
      const double a = 1 - 2 * g, b = 2 * x - x * g;
      const double d = a * a + b * b;
      return {a / d, -(2 - g) * x / d};
    }
    case 3: {
      const double v = 1 - 3.4145 * g + g * g;
      const double d = v * v + 6.8429 * g * u * u;
      return {v / d, -2.6134 * x * u / d};
    }
    case 4: {
      const double g2 = g * g, g3 = g2 * g;
      const double v = 1 - 13.137 * g + 25.688 * g2 - 13.137 * g3 + g2 * g2;
      const double w = 5.126 - 21.846 * g + 21.846 * g2 - 5.126 * g3;
      const double d = v * v + g * w * w;
      return {v / d, -x * w / d};
    }
    // From here on each type is its low-pass partner times jx to the power of the order, over the
    // same d: type 6 is type 1 times -g, type 7 is type 2 times -jxg.
    case 5: return {g / (1 + g), x / (1 + g)};
    case 6: { const double d = u * u + 2 * g; return {-g * u / d, 1.414 * x * g / d}; }
    case 7: {
      const double a = 1 - 2 * g, b = 2 * x - x * g;
      const double d = a * a + b * b;
      return {-(2 - g) * g * g / d, -a * x * g / d};
    }
    case 8: {
      const double v = 1 - 3.4145 * g + g * g;
      const double d = v * v + 6.8429 * g * u * u;
      return {g * g * v / d, -2.6134 * x * g * g * u / d};
    }
    case 9: {
      const double g2 = g * g, g3 = g2 * g;
      const double v = 1 - 13.137 * g + 25.688 * g2 - 13.137 * g3 + g2 * g2;
      const double w = 5.126 - 21.846 * g + 21.846 * g2 - 5.126 * g3;
      const double d = v * v + g * w * w;
      const double x8 = g2 * g2;
      return {x8 * v / d, -x8 * x * w / d};
    }
  }
  return {};
}

// Squares the Butterworth of half the order: type 3 (-24 dB/oct) squares type 1, so at x = 1 about
// -0.707j becomes -0.5, which is -6 dB.
Complex_D Linkwitz(int type, double x) {
  int half = -1;  // the Butterworth type squared
  switch (type) {
    case 1: half = 0; break;
    case 3: half = 1; break;
    case 4: half = 3; break;
    case 6: half = 5; break;
    case 8: half = 6; break;
    case 9: half = 8; break;
    default: return {};  // odd orders have no Linkwitz form
  }
  const Complex_D b = Butterworth(half, x);
  const double br = static_cast<float>(b.re), bi = static_cast<float>(b.im);
  return {br * br - bi * bi, 2 * br * bi};
}

// Evaluates (u + j alpha x) / (u + j gamma x). At Fc u is 0 and the gain is alpha / gamma = a * a,
// the full gain_db: with +6 dB and Q 2, alpha is 0.998 and gamma 0.5. Choosing l by the sign makes
// a cut the inverse of the boost of the same size.
Complex_D Q_Parametric(float q_r, double gain_db, double x) {
  // Compared in single precision, so that a stored 0.001 counts as "no filter".
  if (!(q_r > 0.001f)) return {};
  const double q = q_r;
  const double a = std::pow(10.0, gain_db / 40);
  const double l = gain_db >= 0 ? q / a : q * a;
  const double alpha = static_cast<float>(a / l);
  const double gamma = static_cast<float>(1 / (l * a));
  const double u = 1 - x * x;
  const double d = u * u + gamma * gamma * x * x;
  return {(u * u + alpha * gamma * x * x) / d, (u * alpha * x - u * gamma * x) / d};
}

// For large y the gain tends to scale squared, the full gain_db; for small y it tends to 1, and at
// y = 1 it is scale, half the decibels. With c = 1 beta equals a + 1 and a common factor cancels,
// leaving a first-order slope. A low shelf uses fc / f, hence the flipped sign s.
Complex_D Shelving(int configuration, double gain_db, double f, double fc) {
  const double scale = std::pow(10.0, gain_db / 40);
  const double a = static_cast<float>(scale);
  const double c = (configuration == 4 || configuration == 6) ? 1.0 : 0.0;
  const double q = static_cast<float>(1 / std::sqrt((a + 1 / a) * c + 2));
  const double beta = static_cast<float>(std::sqrt(a) / q);
  const bool high_shelf = configuration >= 6;
  const double y = high_shelf ? f / fc : fc / f;
  const double s = high_shelf ? 1.0 : -1.0;
  const double y2 = y * y;
  const double d = beta * beta * y2 + (a - y2) * (a - y2);
  return {scale * (beta * beta * y2 + (a - y2) * (1 - a * y2)) / d,
          s * scale * beta * y * ((a - y2) - (1 - a * y2)) / d};
}

constexpr double PI = 3.14159265358979323846;

// Starts from 1 at x = 1 and reaches 0 at x = r, where 2 cos(PI / 3) - 1 vanishes; past r the
// floor takes over.
double Wide_Taper(double x, double r, double floor_value) {
  if (x <= 1) return 1;
  if (x <= r)
    return 0.5 * std::fabs((2 * std::cos(PI * x / (3 * r)) - 1) /
                           (std::cos(PI * x / 3) - std::cos(PI * x / (3 * r))));
  return floor_value;
}

// With r = 2 this gives 1 at x = 1, 0.333 at x = 2, then a straight line through 0.167 at x = 3 to
// 0 at x = 4.
double Narrow_Taper(double x, double r, double floor_value) {
  if (x <= 1) return 1;
  if (x <= r) return 0.5 / (1 - std::cos(PI * x / 3));
  if (x <= 2 * r) return 0.5 / (1 - std::cos(PI * r / 3)) * (2 - x / r);
  return floor_value;
}

Complex_D Keele(int configuration, float& q_r, double x) {
  const bool wide = configuration <= 9;
  const float lo = wide ? 2.0f : 1.0f, hi = wide ? 4.0f : 3.0f;
  // q_r refers to the element's own slot, so the clamped value stays stored: 5 in a wide
  // configuration becomes 4. NaN becomes the lower bound.
  q_r = static_cast<float>(Clamp(q_r, lo, hi));
  const double r = q_r;
  switch (configuration) {
    case 8: return {Wide_Taper(x, r, 1e-9), 0};
    case 9: return {1 - Wide_Taper(x, r, static_cast<double>(1e-6f)) + 0.0001, 0};
    // Up to Fc the taper is 1, so 0.0001 remains, which is -80 dB, instead of zero.
    case 10: return {Narrow_Taper(x, r, 1e-9), 0};
    default: return {1 - Narrow_Taper(x, r, static_cast<double>(1e-9f)) + 0.0001, 0};
  }
}

// Indexes held as floats are truncated toward zero where they are used.
int Truncated_Index(float v, int count) {
  if (!(v > -1.0f && v < static_cast<float>(count))) return -1;
  return static_cast<int>(v);
}

}  // namespace

float* Filter_Params_Response(float out[2], float frequency_hz, Element_Params& p) {
  out[0] = 1.0f;
  out[1] = 0.0f;
  if (p[P_BYPASS] == 1.0f) return out;
  const int configuration = Truncated_Index(p[P_FILTER_CONFIGURATION], FILTER_CONFIGURATION_COUNT);
  if (configuration < 0) return out;
  const double f = frequency_hz;
  const double fc = p[P_FILTER_FREQUENCY];
  const double gain = p[P_FILTER_GAIN_DB];
  // Only what leaves a formula undefined is refused; every other value is evaluated as stored.
  if (!Filter_Frequency_Usable(f) || !Filter_Frequency_Usable(fc)) return out;
  // An unusable gain stops only the bell and the shelves; the other families do not read it.
  const bool uses_gain = configuration >= 3 && configuration <= 7;
  if (uses_gain && !Filter_Value_Usable(gain)) return out;
  const double x = f / fc;
  Complex_D h;
  if (configuration <= 2) {
    const int type = Truncated_Index(p[P_FILTER_TYPE], FILTER_TYPE_COUNT);
    if (type < 0) return out;
    h = configuration == 0 ? Bessel(type, x)
        : configuration == 1 ? Butterworth(type, x) : Linkwitz(type, x);
  } else if (configuration == 3) {
    h = Q_Parametric(p[P_Q_R], gain, x);
  } else if (configuration <= 7) {
    h = Shelving(configuration, gain, f, fc);
  } else {
    h = Keele(configuration, p.slot[P_Q_R], x);
  }
  // Narrowed before the test, so that a double too large for a float, which becomes infinite here,
  // is caught too.
  const float re = static_cast<float>(h.re), im = static_cast<float>(h.im);
  // Last line of defence: a block that cannot be evaluated passes the signal unchanged.
  if (std::isfinite(re) && std::isfinite(im)) {
    out[0] = re;
    out[1] = im;
  }
  return out;
}

float* Filter_Block_Response(float out[2], float frequency_hz, int element_index) {
  if (!work_channel || element_index < 0 || element_index >= MAX_ELEMENTS) {
    out[0] = 1.0f;
    out[1] = 0.0f;
    return out;
  }
  return Filter_Params_Response(out, frequency_hz, work_channel->Params[element_index]);
}
