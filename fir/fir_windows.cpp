/*
 * Computes the tapers for an FIR of 8N taps. The common window is cleared and then filled by one
 * of four layouts; the per-output fade-in overwrites only the head of a window the caller has
 * already filled. Both store each value twice, so interleaved complex taps can be multiplied float
 * by float.
 */
#include "fir/fir_windows.h"

#include <cmath>
#include <cstring>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Step constants are held as floats; phases and window values are formed in double.
float Step(double c) { return static_cast<float>(c); }

void Put(float* w, int k, double value) {
  const float v = static_cast<float>(value);
  w[2 * k] = v;
  w[2 * k + 1] = v;
}

}  // namespace

// Falls from 0.99994 at x = 0 to 0 at pi and climbs back by 2 pi; the range of x selects the
// falling or rising half.
double Common_Taper(double x) {
  return 0.64125 - 0.48829 * std::cos(x + PI) + 0.14128 * std::cos(2 * x + PI) -
         0.01168 * std::cos(3 * x + PI);
}

float Fade_In_Value(int type, double x) {
  switch (type) {
    case 0:
    case 1:
      return static_cast<float>(1.0 - (0.42323 + 0.49755 * std::cos(x) + 0.07922 * std::cos(2 * x)));
    case 2:
    case 3:
      return static_cast<float>(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                                0.01168 * std::cos(3 * x));
    case 4:
      return static_cast<float>(0.27105 - 0.43329 * std::cos(x) + 0.21812 * std::cos(2 * x) -
                                0.06592 * std::cos(3 * x) + 0.01081 * std::cos(4 * x) -
                                0.00077 * std::cos(5 * x) + 0.000013 * std::cos(6 * x));
    case 5:
      return static_cast<float>(std::sin(x / 2));
    case 6:
      return static_cast<float>((1.0 - std::cos(x)) / 2);
    case 7:
      return static_cast<float>(0.355768 - 0.487396 * std::cos(x) + 0.144232 * std::cos(2 * x) -
                                0.012604 * std::cos(3 * x));
    case 8:
    case 9: {
      const double s = static_cast<float>(std::sin(x / 2));
      const double s3 = s * s * s;
      return static_cast<float>(type == 8 ? s3 : s3 * s3 * s3);
    }
    default:
      return 1.0f;
  }
}

void Fill_Common_FIR_Window_Into(float* w, int N, bool spl_only, bool wide) {
  // These zeros remain where no branch writes: tap 0 of the wide linear-phase window, and taps
  // from 4N on when spl_only is set.
  std::memset(w, 0, sizeof(float) * COMMON_WINDOW_CLEAR_FLOATS);
  if (!spl_only && !wide) {
    const double c = Step(PI / (4.0 * N - 1));
    for (int k = 0; k < 4 * N; ++k) Put(w, k, Common_Taper(double(k + 4 * N) * c));
    for (int k = 4 * N; k < 8 * N; ++k) Put(w, k, Common_Taper(double(k - 4 * N) * c));
  } else if (!spl_only) {
    const double c = Step(2.0 * PI / (2.0 * N - 1));
    // Starting at 1 mirrors the ramps about tap 4N: taps 1 and 8N - 1 both get (N - 1) * c.
    for (int k = 1; k <= N; ++k) Put(w, k, Common_Taper(double(N - k) * c));
    for (int k = N + 1; k < 7 * N; ++k) Put(w, k, 1.0);
    for (int k = 7 * N; k < 8 * N; ++k) Put(w, k, Common_Taper(double(k - 7 * N) * c));
  } else if (!wide) {
    const double c = Step(2.0 * PI / (8.0 * N - 1));
    for (int k = 0; k < 4 * N; ++k) Put(w, k, Common_Taper(double(k) * c));
  } else {
    const double c = Step(2.0 * PI / (2.0 * N - 1));
    for (int k = 0; k < 3 * N; ++k) Put(w, k, 1.0);
    for (int k = 3 * N; k < 4 * N; ++k) Put(w, k, Common_Taper(double(k - 3 * N) * c));
  }
}

void Fill_Common_FIR_Window(bool spl_only, bool wide) {
  Fill_Common_FIR_Window_Into(window_buffer, block_size, spl_only, wide);
}

void Fill_Output_Fade_In(float* window, int L, int type, int window_floats) {
  const int a = L / 4;
  // Half of a, so x stops just short of pi, where the curves near 1: L = 1024 gives a = 256, n =
  // 128 and a last x of 127/255 of 2 pi.
  int n = L / 8;
  if (n > window_floats / 2) n = window_floats / 2;
  // Past this check L is at least 8, so a - 1 cannot be zero.
  if (n <= 0 || type < 0 || type > 9) return;
  const double c = Step(2.0 * PI / (a - 1));
  for (int k = 0; k < n; ++k) {
    const float v = Fade_In_Value(type, double(k) * c);
    window[2 * k] = v;
    window[2 * k + 1] = v;
  }
}
