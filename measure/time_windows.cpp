#include "measure/time_windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/decimal_text.h"
#include "measure/mls_order.h"

const char* const MLS_WINDOW_NAMES[TIME_WINDOW_TYPES] = {
    "Blackmann-Harris",      "Hanning",      "Rectangular",          "Kaiser-Bessel",
    "Semi-Rectangular",      "Blackmann-Harris Symm", "Hanning Symm", "Kaiser-Bessel Symm",
    "Semi-Rectangular Symm", "Rectangular Symm",
};

namespace {

constexpr float PI = std::numbers::pi_v<float>;

enum class Family { Blackman_Harris, Hanning, Rectangular, Kaiser_Bessel, Semi_Rectangular };

Family Family_Of(int type) {
  static constexpr Family families[TIME_WINDOW_TYPES] = {
      Family::Blackman_Harris, Family::Hanning,          Family::Rectangular,
      Family::Kaiser_Bessel,   Family::Semi_Rectangular, Family::Blackman_Harris,
      Family::Hanning,         Family::Kaiser_Bessel,    Family::Semi_Rectangular,
      Family::Rectangular};
  return families[type];
}

// The cosine families at index i with angular step l; maximum at i = 0.
float Cosine_Window(Family family, float l, float i) {
  const float a = l * i + PI;
  switch (family) {
    case Family::Blackman_Harris:
      return 0.64125f - 0.48829f * std::cos(a) + 0.14128f * std::cos(2.0f * l * i + PI) -
             0.01168f * std::cos(3.0f * l * i + PI);
    case Family::Hanning:
      return (1.0f - std::cos(a)) * 0.5f;
    case Family::Kaiser_Bessel:
      return (1.0f - 1.24f * std::cos(a) - 0.244f * std::cos(2.0f * l * i + PI)) * 0.5f;
    default:
      return 1.0f;
  }
}

// Half window of width w over window[0..points-1] (already zero).
void Fill_Half_Window(Family family, float w, int points, float* window) {
  // At a width of exactly 0.5 only sample 0 lies inside, where the cosine argument is 0:
  // a zero step gives that limit instead of 0 times infinity.
  const float span = 2.0f * w - 1.0f;
  if (family == Family::Semi_Rectangular) {
    const float f = span != 0.0f ? 16.0f * PI / span : 0.0f;
    int i = 0;
    for (; i < points && static_cast<float>(i) < 0.875f * w; ++i) window[i] = 1.0f;
    // The taper over the last eighth starts at trunc(0.875 W).
    const int taper = static_cast<int>(0.875f * w);
    for (i = std::max(taper, 0); i < points && static_cast<float>(i) < w; ++i)
      window[i] = (1.0f - std::cos(static_cast<float>(i) * f)) * 0.5f;
    return;
  }
  const float l = span != 0.0f ? 2.0f * PI / span : 0.0f;
  for (int i = 0; i < points && static_cast<float>(i) < w; ++i)
    window[i] = family == Family::Rectangular ? 1.0f : Cosine_Window(family, l, static_cast<float>(i));
}

// Symmetric window of 2b samples (b >= 1, 2b <= points) over in_window (already zero).
void Fill_Symmetric_Window(Family family, int b, int points, float* in_window) {
  const int span = std::min(2 * b, points);
  if (family == Family::Rectangular) {
    for (int i = 0; i < span; ++i) in_window[i] = 1.0f;
    return;
  }
  if (family == Family::Semi_Rectangular) {
    const int q = b / 8;
    const float f2 = 16.0f * PI / (2.0f * b - 1.0f);
    for (int j = 0; j < 2 * b - q && j < points; ++j) in_window[j] = 1.0f;
    for (int j = 0; j < q; ++j) in_window[j] = (1.0f - std::cos(static_cast<float>(j) * f2)) * 0.5f;
    // The falling taper is computed at its place in 2b and stored q samples earlier.
    for (int j = static_cast<int>(15LL * b / 8); j < 2 * b; ++j)
      if (j - q >= 0 && j - q < points)
        in_window[j - q] = (1.0f - std::cos(static_cast<float>(j) * f2)) * 0.5f;
    return;
  }
  // The cosine shape over 2b has its maximum at both ends; rotating it by b puts the
  // maximum in the middle.
  const float h = 4.0f * PI / (4.0f * b - 1.0f);
  for (int i = 0; i < span; ++i) {
    const float v = Cosine_Window(family, h, static_cast<float>(i));
    in_window[i < b ? b + i : i - b] = v;
  }
}

}  // namespace

void Fill_Time_Windows(int order, const char* width_text, std::size_t width_size, int type,
                       float* window, float* in_window) {
  if (order < 1 || order > TIME_WINDOW_MAX_ORDER || type < 0 || type >= TIME_WINDOW_TYPES) return;
  const int points = 1 << order;
  float w = static_cast<float>(Decimal_Text_Double(width_text, width_size));
  if (static_cast<float>(points - 1) < w) w = static_cast<float>(points - 1);
  int b = Decimal_Text_Int(width_text, width_size);
  if (b > points / 4 - 1) b = points / 4 - 1;

  const std::size_t cleared = static_cast<std::size_t>(std::max(TIME_WINDOW_CLEARED, points));
  std::memset(window, 0, cleared * sizeof(float));
  std::memset(in_window, 0, cleared * sizeof(float));
  // A width of 0, a negative one or no number gives empty windows.
  if (!(w > 0.0f)) w = 0.0f;

  const Family family = Family_Of(type);
  if (w > 0.0f) Fill_Half_Window(family, w, points, window);
  if (type < 5) {
    std::memcpy(in_window, window, static_cast<std::size_t>(points) * sizeof(float));
  } else if (b > 0) {
    Fill_Symmetric_Window(family, b, points, in_window);
  }
}

int Build_Time_Windows() {
  if (!window_buffer || !in_window_buffer) return 0;  // before the buffers exist
  Fill_Time_Windows(mls_order, window_width_text, MLS_TEXT_SIZE, window_type, window_buffer,
                    in_window_buffer);
  return 0;
}
