/*
 * Divides the windowed In spectrum by the Ref spectrum to get a driver's level and phase.
 * Calculate_MLS_SPL runs the Ref half first: it leaves a dB correction and a phase per bin and per
 * log point, which the In half then adds to its levels and rotates out of its phases. Both halves
 * reuse the same FFT buffer and the same real and imaginary arrays, so their order is fixed.
 * Calibration, level smoothing and the copy into the next measured curve slot come last, and the
 * small numeric helpers do the work on arrays the caller passes in.
 */
#include "measure/mls_spl_calculation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fir/complex_fft.h"
#include "measure/mls_order.h"
#include "records/engine_globals.h"
#include "measure/mls_view_state.h"
#include "measure/time_windows.h"
#include "platform/cursors.h"
#include "records/decimal_text.h"
#include "records/driver_record.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/record_transfer.h"

// A name's position is the index SPL_Smoothing_Passes takes, so the order of the names decides how
// many passes each choice gets.
const char* const SPL_SMOOTHING_NAMES[SPL_SMOOTHING_NAME_COUNT] = {
    "1/6 oct", "1/12 oct", "1/24 oct", "1/48 oct", "1/96 oct", "None"};
const char* const COMPLEX_SMOOTHING_NAMES[COMPLEX_SMOOTHING_NAME_COUNT] = {
    "None",    "Level 1", "Level 2", "Level 3", "Level 4",
    "Level 5", "Level 6", "Level 7", "Level 8"};

// Four passes is what index 2, "1/24 oct", gives.
int spl_smoothing_passes = 4;
int measured_slot = 0;
int measured_phase_slot = 0;

float ref_correction_log[LOG_GRID_POINTS];
float ref_correction_fine[CURVE_BINS];
float ref_phase_fine[CURVE_BINS];

namespace {

// Marks a log-grid point no bin has reached. It equals the floor of Power_dB at an epsilon of
// 1e-16, so a bin without any power also reads as a gap in Fill_Log_Gaps.
constexpr float NO_LEVEL = -160.0f;
// The smoothing work arrays hold a little more than the longest sequence's spectrum.
constexpr int SMOOTHING_FLOATS = 268000;
// Symmetric windows centre the Ref response this many samples later than its peak.
constexpr double SYMMETRIC_ADVANCE = 9.86;

// Indexes into pen_table by slot. At equal slots the level and phase pens differ, so a measured
// pair can be told apart.
constexpr int SPL_PENS[MEASURED_SLOTS] = {1, 6, 3, 4, 5, 2, 7, 8, 9, 10};
constexpr int PHASE_PENS[MEASURED_SLOTS] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 1};

// epsilon keeps the logarithm finite for a zero bin and sets the lowest level: 1e-16 gives -160
// dB, 1e-19 gives -190 dB.
double Power_dB(double re, double im, double epsilon) {
  return 10.0 * std::log10(re * re + im * im + epsilon);
}

// atan2 with the zero real part the calculation has always nudged off the axis.
double Phase_Of(double re, double im, double zero_real) {
  // The comparison also catches negative zero, for which atan2 with a zero imaginary part would
  // give pi instead of 0.
  return std::atan2(im, re == 0.0 ? zero_real : re);
}

// (re, im) x e^(-j phi)
void Rotate_Back(double& re, double& im, double phi) {
  const double c = std::cos(phi), s = std::sin(phi);
  // The new real part waits in r because the next line still needs the old re.
  const double r = re * c + im * s;
  im = im * c - re * s;
  re = r;
}

bool Symmetric_Window() { return window_type >= 5 && window_type <= 9; }

// The smoothed bins of one spectrum with the log-grid points they land on.
struct Spectrum_View {
  // Borrowed pointers: the Ref and In views look at the same two vectors, so all reading through
  // the Ref view must be over before the In half refills them.
  const float* re;
  const float* im;
  int m;
  double df;
  double nyquist;
};

// Bins come in rising order and several can land on one point; the callbacks overwrite, so the
// highest bin wins. Bins from nyquist up, the mirrored half included, find no point and are
// skipped.
template <typename Each>
void For_Bins_On_Log_Grid(const Spectrum_View& s, Each each) {
  for (int bin = 0; bin < s.m; ++bin) {
    const int point = Log_Point_Above(bin * s.df, s.nyquist);
    if (point >= 0) each(bin, point);
  }
}

// The caller must have set the levels to NO_LEVEL first, or old values would count as filled. The
// stride of 2 steps over the phase that sits beside each level.
void Level_On_Log_Grid(const Spectrum_View& s, Level_Phase_Point* log) {
  For_Bins_On_Log_Grid(s, [&](int bin, int point) {
    log[point].Level_dB = static_cast<float>(Power_dB(s.re[bin], s.im[bin], 1e-16));
  });
  Fill_Log_Gaps(&log[0].Level_dB, LOG_GRID_POINTS, 2, Gap_Kind::Level);
}

// Takes out each calibration that is switched on and present, one after the other, so with both in
// use their levels and phases add up. Each needs at least n records.
void Calibrate(float* level, float* phase, int n, std::size_t stride) {
  for (const Level_Phase_Point* cal : {use_mike_cal == 1 ? mike_cal : nullptr,
                                       use_preamp_cal == 1 ? preamp_cal : nullptr}) {
    if (!cal) continue;
    for (int i = 0; i < n; ++i) Apply_Calibration_Point(level[i * stride], phase[i * stride], cal[i]);
  }
}

}  // namespace

int SPL_Smoothing_Passes(int index) {
  if (index < 0 || index >= SPL_SMOOTHING_NAME_COUNT) return 0;
  // Index 0 gives 32 / 2 = 16 passes; for index 5 the integer division 1 / 2 gives 0, which is no
  // smoothing.
  return (1 << (5 - index)) / 2;
}

int Complex_Smoothing_Half_Width(int level, int k) {
  // u is 0 at bin 0, 1 at bin 360 and 2 at bin 3960, so the window widens with frequency. Level 6
  // has a half-width of 5 at bin 360 and 80 at bin 3960.
  const double u = std::log10(0.025 * k + 1.0);
  const double u3 = u * u * u, u4 = u3 * u, u5 = u4 * u;
  switch (level) {
    case 1: return static_cast<int>(u3);
    case 2: return static_cast<int>(u4);
    case 3: return static_cast<int>(2 * u4);
    case 4: return static_cast<int>(3 * u4);
    case 5: return static_cast<int>(4 * u4);
    case 6: return static_cast<int>(5 * u4);
    case 7: return static_cast<int>(5 * u5);
    case 8: return static_cast<int>(8 * u5);
    default: return 0;
  }
}

namespace {

// A sum of doubles that is added to and taken from, with the rounding of each step carried
// along (Neumaier), so that a long slide keeps the digits a sum from scratch would have.
struct Sliding_Sum {
  double sum = 0.0, carry = 0.0;
  // carry collects the part of each addition that rounding dropped. The branch subtracts from the
  // larger operand first, since only that order recovers the loss; a build that lets the compiler
  // reorder floating-point sums would cancel it.
  void Add(double x) {
    const double t = sum + x;
    carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  double Value() const { return sum + carry; }
};

}  // namespace

// src and dst must not overlap: a bin is read again when it leaves the window, after dst has
// already been written at that place.
int Complex_Smooth(const float* src, float* dst, int m, int level, bool hold_tail) {
  // The window k - r .. k + r only slides as k grows (r grows slowly with k), so each
  // source bin enters and leaves the running sum once; bins outside 0..m-1 count as 0.
  constexpr int RESEED_BINS = 4096;  // a fresh sum now and then bounds what the slide drifts
  int r = 0;
  int lo = 0, hi = -1;  // the source bins inside the sum, clipped to 0..m-1
  Sliding_Sum window;
  // The bound uses the half-width of the previous bin, so the loop ends once the window would run
  // past the last source bin.
  for (int k = 0; k < m - r; ++k) {
    r = Complex_Smoothing_Half_Width(level, k);
    const int new_lo = std::max(0, k - r), new_hi = std::min(m - 1, k + r);
    // Starts afresh at bin 0, every 4096 bins, and whenever the new window shares nothing with the
    // old one, where sliding would go wrong.
    if (k % RESEED_BINS == 0 || new_lo > hi + 1 || new_hi < lo) {
      window = {};
      for (int j = new_lo; j <= new_hi; ++j) window.Add(src[j]);
    } else {
      // Two loops settle the left edge and two the right. With a half-width of 1, going from k = 5
      // to 6 moves the window from 4..6 to 5..7, so bin 4 is taken out and bin 7 added.
      for (int j = new_lo; j < lo; ++j) window.Add(src[j]);
      for (int j = lo; j < new_lo; ++j) window.Add(-static_cast<double>(src[j]));
      for (int j = hi + 1; j <= new_hi; ++j) window.Add(src[j]);
      for (int j = new_hi + 1; j <= hi; ++j) window.Add(-static_cast<double>(src[j]));
    }
    lo = new_lo;
    hi = new_hi;
    // The divisor stays the full window width even where the window is clipped, which is what
    // makes outside bins count as 0.
    dst[k] = static_cast<float>(window.Value() / (2 * r + 1));
  }
  // With m = 10 and a last half-width of 2, bins 8 and 9 take the value of bin 7. Starting no
  // lower than 1 keeps dst[i - 1] inside the array.
  if (hold_tail)
    for (int i = std::max(1, m - r); i < m; ++i) dst[i] = dst[i - 1];
  return r;
}

int Log_Point_Above(double frequency, double nyquist) {
  const float* begin = log_freq_grid;
  const float* end = begin + LOG_GRID_POINTS;
  // The binary search needs log_freq_grid in ascending order. A point equal to the frequency is
  // passed over for the next one.
  const float* p = std::upper_bound(begin, end, frequency,
                                    [](double f, float g) { return f < g; });
  if (p == end || *p >= nyquist) return -1;
  return static_cast<int>(p - begin);
}

void Fill_Log_Gaps(float* v, int n, std::size_t stride, Gap_Kind kind) {
  auto filled = [kind](float x) { return kind == Gap_Kind::Level ? x > NO_LEVEL : x != 0.0f; };
  // b is the last filled point. With 10 at point 3 and 16 at point 6, points 4 and 5 become 12 and
  // 14. For phases a true 0 also counts as a gap and is interpolated over.
  int b = 0;
  for (int m = 1; m < n; ++m) {
    if (!filled(v[m * stride])) continue;
    const float from = v[b * stride], to = v[m * stride];
    for (int t = 1; t < m - b; ++t)
      v[(b + t) * stride] = from + t * (to - from) / static_cast<float>(m - b);
    b = m;
  }
}

void Smooth_SPL_Passes(float* v, int n, int passes, float* scratch) {
  // Pass 0 has half-width 0 and changes nothing, so 4 passes average over half-widths 1, 2 and 3.
  // The copy is needed because v is overwritten while its neighbours still need the previous pass.
  for (int p = 0; p < passes; ++p) {
    std::copy(v, v + n, scratch);
    for (int m = p; m < n - p; ++m) {
      double sum = 0.0;
      for (int j = m - p; j <= m + p; ++j) sum += scratch[j];
      v[m] = static_cast<float>(sum / (2 * p + 1));
    }
  }
}

void Apply_Calibration_Point(float& level_db, float& phase_deg, const Level_Phase_Point& cal) {
  // The negative signs divide the calibration out: 90 dB with a calibration of 3 dB becomes 87 dB.
  // Going through real and imaginary parts wraps the phase, so 170 degrees less -20 comes out as
  // -170.
  const double k_mag = std::pow(10.0, -cal.Level_dB / 20.0);
  const double k_arg = -cal.Phase_Deg / RAD_TO_DEG;
  const double y_mag = std::pow(10.0, level_db / 20.0);
  const double y_arg = phase_deg / RAD_TO_DEG;
  const double re = k_mag * y_mag * std::cos(k_arg + y_arg);
  const double im = k_mag * y_mag * std::sin(k_arg + y_arg);
  level_db = static_cast<float>(Power_dB(re, im, 1e-16));
  phase_deg = static_cast<float>(Phase_Of(re, im, 1e-12) * RAD_TO_DEG);
}

Driver_Bin_Stride Driver_Bin_Stride_For(double g, double df) {
  struct Row {
    double g_low, g_high, df_low, df_high;
    int stride;
    double epsilon;
  };
  // Each stride is about g / df: a g of 10.75 with a df of 0.168 matches the first row, 64 bins.
  // Bounds are exclusive and no two rows overlap, so their order does not matter.
  static constexpr Row ROWS[] = {
      {10.5, 11, 0.155, 0.171, 64, 1e-16}, {5.3, 5.4, 0.155, 0.171, 32, 1e-19},
      {2.6, 2.75, 0.155, 0.171, 16, 1e-16}, {1.3, 1.4, 0.155, 0.171, 8, 1e-16},
      {23, 23.6, 0.34, 0.38, 64, 1e-16},    {11.5, 12, 0.17, 0.19, 64, 1e-16},
      {11.5, 12, 0.34, 0.38, 32, 1e-16},    {5.8, 5.9, 0.17, 0.19, 32, 1e-16},
      {5.8, 5.9, 0.34, 0.38, 16, 1e-16},    {2.9, 2.95, 0.17, 0.19, 16, 1e-16},
      {2.9, 2.95, 0.34, 0.38, 8, 1e-16},    {1.4, 1.5, 0.17, 0.19, 8, 1e-16},
  };
  for (const Row& r : ROWS)
    if (g > r.g_low && g < r.g_high && df > r.df_low && df < r.df_high)
      return {r.stride, r.epsilon};
  return {};
}

Box_Message Calculate_MLS_SPL() {
  if (ref_peak_index == 0 || in_peak_index == 0)
    return {"Please Generate Impulse Response First"};
  Driver_Record& d = *TQ_Driver_Data;
  // The previous result is gone from here on. The two later error returns leave the driver's
  // curves blank and do not advance the measured slots.
  std::fill(std::begin(d.Log_SPL), std::end(d.Log_SPL), NO_LEVEL);
  std::fill(std::begin(d.Log_Phase), std::end(d.Log_Phase), 0.0f);
  std::fill(std::begin(d.Lin_SPL), std::end(d.Lin_SPL), NO_LEVEL);
  std::fill(std::begin(d.Lin_Phase), std::end(d.Lin_Phase), 0.0f);
  for (int i = 0; i < LOG_GRID_POINTS; ++i)
    ref_spectrum_log[i] = in_spectrum_log[i] = {NO_LEVEL, 0.0f};
  std::fill(std::begin(ref_correction_log), std::end(ref_correction_log), 0.0f);
  std::fill(std::begin(ref_correction_fine), std::end(ref_correction_fine), 0.0f);
  std::fill(std::begin(ref_phase_fine), std::end(ref_phase_fine), 0.0f);

  // The transform takes one point more than the sequence length, hence the test against m - 1:
  // order 14 gives 16384 points and allows a window of up to 16383.
  const int m = 1 << mls_order;
  const double width = Decimal_Text_Double(window_width_text);
  if (m - 1 < width) return {"Please reduce Timw Window Length"};

  Wait_Cursor wait;
  Build_Time_Windows();
  const int work = std::max(SMOOTHING_FLOATS, m);
  std::vector<float> re(work), im(work), ref_bin_phase(work), source(work);
  std::fill(long_fft_buffer, long_fft_buffer + 2 * work, 0.0f);
  // With fs = 48000 and m = 16384, df is about 2.93 Hz and nyquist 24000 Hz.
  const double fs = Sample_Rate_For_Index(std::clamp(mls_sampling_index, 0, 2)), nyquist = fs / 2, df = fs / m;

  // Ref spectrum, its level correction and its phase.
  for (int i = 0; i < m; ++i) long_fft_buffer[2 * i] = ref_channel[50 + i] * window_buffer[i];
  Compute_Complex_FFT(long_fft_buffer, 2 * m, -1);
  if (Symmetric_Window()) {
    for (int b = 0; b < m; ++b) {
      double r = long_fft_buffer[2 * b], j = long_fft_buffer[2 * b + 1];
      // The negative angle makes Rotate_Back turn forward, which undoes a delay. As df / fs is 1 /
      // m, bin b turns by 2 pi b 9.86 / m.
      Rotate_Back(r, j, -TWO_PI * b * df * SYMMETRIC_ADVANCE / fs);
      long_fft_buffer[2 * b] = static_cast<float>(r);
      long_fft_buffer[2 * b + 1] = static_cast<float>(j);
    }
  }
  for (int part = 0; part < 2; ++part) {
    for (int i = 0; i < m; ++i) source[i] = long_fft_buffer[2 * i + part];
    Complex_Smooth(source.data(), part == 0 ? re.data() : im.data(), m, complex_smoothing_level,
                   false);
  }
  const Spectrum_View ref{re.data(), im.data(), m, df, nyquist};
  Level_On_Log_Grid(ref, ref_spectrum_log);
  // Ref levels below 0.0001 dB are raised to it. The correction is the distance to the strongest
  // point, so levels of 60 and 54 dB give corrections of 0 and 6 dB.
  float c_max = 0.0001f;
  for (int i = 0; i < LOG_GRID_POINTS; ++i)
    c_max = std::max(c_max, std::max(ref_spectrum_log[i].Level_dB, 0.0001f));
  for (int i = 0; i < LOG_GRID_POINTS; ++i)
    ref_correction_log[i] = log_freq_grid[i] >= nyquist
                                ? 0.0f
                                : c_max - std::max(ref_spectrum_log[i].Level_dB, 0.0001f);
  // Kept in its own array because re and im are about to be reused, while the In half needs the
  // Ref phase of each bin.
  for (int bin = 0; bin < m; ++bin)
    ref_bin_phase[bin] = static_cast<float>(Phase_Of(re[bin], im[bin], 1e-10));
  For_Bins_On_Log_Grid(ref, [&](int bin, int point) {
    ref_spectrum_log[point].Phase_Deg = static_cast<float>(ref_bin_phase[bin] * RAD_TO_DEG);
  });
  Fill_Log_Gaps(&ref_spectrum_log[0].Phase_Deg, LOG_GRID_POINTS, 2, Gap_Kind::Phase);
  float fine_max = 0.0001f;
  for (int l = 0; l < CURVE_BINS; ++l) {
    // Holds the Ref level for now; the loop after this one turns it into a correction, once
    // fine_max is known.
    ref_correction_fine[l] = std::max(static_cast<float>(Power_dB(re[l], im[l], 1e-16)), 0.0001f);
    ref_phase_fine[l] = static_cast<float>(Phase_Of(re[l], im[l], 1e-10));
    fine_max = std::max(fine_max, ref_correction_fine[l]);
  }
  for (float& c : ref_correction_fine) c = fine_max - c;

  // In spectrum from the cursor on, delayed by the pulse delay.
  std::fill(re.begin(), re.end(), 0.0f);
  std::fill(im.begin(), im.end(), 0.0f);
  // The buffer still holds the Ref transform. Only the real parts are written below, so old values
  // would otherwise enter as imaginary input.
  std::fill(long_fft_buffer, long_fft_buffer + 2 * work, 0.0f);
  int first = ir_cursor_bin;
  if (Symmetric_Window()) {
    // A symmetric window starts before the cursor, so the cursor needs that much room: width 500
    // gives w1 = 501, and a cursor at 600 starts reading at sample 99.
    const int w1 = static_cast<int>(width) + 1;
    if (ir_cursor_bin < w1)
      return {"Please reduce Time Window Length\n OR Re-position the Time Window"};
    first = ir_cursor_bin - w1;
  }
  for (int i = 0; i < m; ++i)
    long_fft_buffer[2 * i] = in_channel[first + i] * in_window_buffer[i];
  Compute_Complex_FFT(long_fft_buffer, 2 * m, -1);
  const double delay_ms = Decimal_Text_Double(pulse_delay_text);
  for (int q = 0; q < m; ++q) {
    double r = long_fft_buffer[2 * q], j = long_fft_buffer[2 * q + 1];
    // The angle is 2 pi times frequency times delay: at 1000 Hz a delay of 0.25 ms turns the phase
    // back by 90 degrees.
    Rotate_Back(r, j, TWO_PI * q * df * delay_ms / 1000.0);
    re[q] = static_cast<float>(r);
    im[q] = static_cast<float>(j);
  }
  for (std::vector<float>* part : {&re, &im}) {
    source = *part;
    Complex_Smooth(source.data(), part->data(), m, complex_smoothing_level, true);
  }

  const double add_db = Decimal_Text_Double(add_db_text);
  const Driver_Bin_Stride per_bin = Driver_Bin_Stride_For(bin_freq_grid[1], df);
  if (per_bin.stride > 0) {
    // n stops at CURVE_BINS because the fine Ref arrays end there. With a stride of 8, MLS bin 80
    // fills driver bin 10. A stride of 0 skips the loop and leaves the values set at the start.
    for (int n = 0; n < CURVE_BINS && n < m; n += per_bin.stride) {
      double r = re[n], j = im[n];
      d.Lin_SPL[n / per_bin.stride] =
          static_cast<float>(Power_dB(r, j, per_bin.epsilon) + ref_correction_fine[n] + add_db);
      Rotate_Back(r, j, ref_phase_fine[n]);
      d.Lin_Phase[n / per_bin.stride] = static_cast<float>(Phase_Of(r, j, 1e-12) * RAD_TO_DEG);
    }
  }

  const Spectrum_View in{re.data(), im.data(), m, df, nyquist};
  Level_On_Log_Grid(in, in_spectrum_log);
  for (int i = 0; i < LOG_GRID_POINTS; ++i)
    d.Log_SPL[i] =
        static_cast<float>(add_db + in_spectrum_log[i].Level_dB + ref_correction_log[i]);
  For_Bins_On_Log_Grid(in, [&](int bin, int point) {
    double r = re[bin], j = im[bin];
    Rotate_Back(r, j, ref_bin_phase[bin]);
    in_spectrum_log[point].Phase_Deg = static_cast<float>(Phase_Of(r, j, 1e-12) * RAD_TO_DEG);
  });
  Fill_Log_Gaps(&in_spectrum_log[0].Phase_Deg, LOG_GRID_POINTS, 2, Gap_Kind::Phase);
  for (int i = 0; i < LOG_GRID_POINTS; ++i) d.Log_Phase[i] = in_spectrum_log[i].Phase_Deg;

  // Calibration records lie on the engine's bins; the log grid takes record i for point i.
  Calibrate(d.Log_SPL, d.Log_Phase, LOG_GRID_POINTS, 1);
  // Smoothing follows calibration so that it works on the corrected levels. Log_Phase is not
  // smoothed, unlike Lin_Phase below.
  Smooth_SPL_Passes(d.Log_SPL, LOG_GRID_POINTS, spl_smoothing_passes, resample_scratch);
  Calibrate(d.Lin_SPL, d.Lin_Phase, CURVE_BINS, 1);
  Smooth_SPL_Passes(d.Lin_SPL, CURVE_BINS, spl_smoothing_passes, resample_scratch);
  Smooth_SPL_Passes(d.Lin_Phase, CURVE_BINS, spl_smoothing_passes, resample_scratch);

  const float efficiency = static_cast<float>(Decimal_Text_Double(d.Efficiency));
  Curve_Buffer& level = *mls_curves[measured_slot];
  Curve_Buffer& phase = *mls_curves[10 + measured_phase_slot];
  for (int i = 0; i < CURVE_BINS; ++i) {
    // The efficiency is taken off the displayed curve only; d.Lin_SPL keeps the full level.
    level.values[i] = d.Lin_SPL[i] - efficiency;
    phase.values[i] = d.Lin_Phase[i];
  }
  level.Visible = phase.Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[SPL_PENS[measured_slot]], level);
  Apply_Pen_To_Curve(pen_table[PHASE_PENS[measured_phase_slot]], phase);
  // Advancing after use leaves the slots pointing at the next pair to fill; after slot 9 the first
  // pair is overwritten.
  measured_slot = (measured_slot + 1) % MEASURED_SLOTS;
  measured_phase_slot = (measured_phase_slot + 1) % MEASURED_SLOTS;
  return {};
}

void Clear_Measured_Curves() {
  measured_slot = 0;
  measured_phase_slot = 0;
  // Curves 20..24 and those above 50 keep their contents. Zeroing the whole struct also clears
  // Visible, and it requires Curve_Buffer to stay plain data.
  for (int i = 0; i < MLS_CURVE_COUNT; ++i)
    if ((i < 20 || (i >= 25 && i <= 50)) && mls_curves[i])
      std::memset(static_cast<void*>(mls_curves[i]), 0, sizeof(Curve_Buffer));
}
