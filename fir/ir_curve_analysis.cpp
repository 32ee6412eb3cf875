/*
 * Turns an impulse response into level and phase curves on the logarithmic frequency grid.
 * Analyse_IR_Curve pads the real samples with zeros, transforms them in place, maps the bins to
 * grid points and then joins the points no bin reached. The mapping writes only the points it
 * hits, so the gap filling depends on both curves having been marked empty beforehand.
 * Current_IR_Analysis supplies the transform length, delay and limits from the current settings.
 */
#include "fir/ir_curve_analysis.h"

#include <cmath>
#include <cstring>

#include "fir/complex_fft.h"
#include "fir/ir_spl_plot.h"
#include "records/engine_globals.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

namespace {
constexpr double TWO_PI_EXACT = 6.283185307179586;
constexpr double DEGREES = 57.288;  // the program's RAD_TO_DEG
constexpr int LONG_CLEAR_FLOATS = IR_ANALYSIS_WORK_FLOATS;

// Both end values are read before writing starts, and the point at `to` is left as it is.
void Join(float* curve, int from, int to) {
  const double a = curve[from], b = curve[to];
  for (int t = from; t < to; ++t)
    curve[t] = static_cast<float>(a + (t - from) * (b - a) / (to - from));
}
}  // namespace

void Map_Spectrum_To_Grid(const float* X, int bins, const std::function<double(int)>& frequency,
                          double limit_hz, double tau, float* level, float* phase) {
  int i = 0;
  for (int k = 0; k < bins; ++k) {
    const double f = frequency(k);
    while (i < LOG_GRID_POINTS && !(f < log_freq_grid[i])) ++i;
    if (i >= LOG_GRID_POINTS) break;  // the frequencies rise: no later bin fits either
    if (!(log_freq_grid[i] < limit_hz)) continue;
    const double re = X[2 * k], im = X[2 * k + 1];
    // The added 1e-16 keeps the logarithm finite: a zero bin gives -160 dB, the mark of an empty
    // point.
    level[i] = static_cast<float>(10.0 * std::log10(re * re + im * im + 1e-16));
    const float phi = static_cast<float>(TWO_PI_EXACT * tau * f);
    double a = std::cos(phi) * re + std::sin(phi) * im;
    const double b = -std::sin(phi) * re + std::cos(phi) * im;
    if (a == 0.0) a = 1e-12;
    phase[i] = static_cast<float>(std::atan2(b, a) * DEGREES);
  }
}

// The walk starts at point 0 whether or not it has a value, so an empty start becomes a ramp from
// -160 dB.
void Fill_Level_Gaps(float* level, float* phase) {
  int j = 0;
  for (int i = 0; i < LOG_GRID_POINTS; ++i) {
    if (!(level[i] > IR_SPL_EMPTY) || i <= j) continue;
    Join(level, j, i);
    if (phase) Join(phase, j, i);
    j = i;
  }
}

// If the first non-zero phase is 40 at point 4, points 0 to 3 become 0, 10, 20 and 30.
void Fill_Phase_Gaps(float* phase) {
  int j = 0;
  double v = 0.0;
  for (int i = 0; i < LOG_GRID_POINTS; ++i) {
    if (phase[i] == 0.0f || i <= j) continue;
    for (int t = j; t < i; ++t)
      phase[t] = static_cast<float>(v + (t - j) * (phase[i] - v) / (i - j));
    j = i;
    v = phase[i];
  }
}

IR_Analysis Current_IR_Analysis() {
  int index = pr_file ? pr_file->TQ_Sampling : 1;
  if (Sample_Rate_For_Index(index) == 0) index = 1;
  const double R = Sample_Rate_For_Index(index);
  const double fs = R;
  const int N = block_size;
  IR_Analysis a{};
  a.points = ir_longer_fft == 1 ? 262144 : 131072;
  const bool spl_only = pr_file && pr_file->SPL_Only_EQ != 0;
  // The delay is in samples: with N = 1024 it is 4096, or for SPL only 256 with method 1 and 128
  // otherwise.
  const double shift = !spl_only ? 4.0 * N : ir_method == 1 ? N / 4 : 128.0;
  a.tau = -shift / fs;
  a.bin_hz = R / a.points;
  a.limit_hz = R / 2.0;
  return a;
}

void Analyse_IR_Curve(const float* source, int N, const IR_Analysis& a, float* s, float* p, float* work) {
  float* z = work ? work : long_fft_buffer;
  // The clear supplies the zero imaginary parts and the padding, and removes the spectrum an
  // earlier call left here.
  std::memset(z, 0, sizeof(float) * LONG_CLEAR_FLOATS);
  for (int n = 0; n < 16 * N; ++n) z[2 * n] = source[2 * n];
  Compute_Complex_FFT(z, 2 * a.points, -1);
  const double df = a.bin_hz;
  Map_Spectrum_To_Grid(z, a.points, [df](int c) { return c * df; }, a.limit_hz, a.tau, s, p);
  Fill_Level_Gaps(s);
  Fill_Phase_Gaps(p);
}
