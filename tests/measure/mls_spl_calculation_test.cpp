// The SPL calculation: its smoothing, gap filling and calibration pieces against direct
// arithmetic, and the whole calculation on impulse responses whose spectra are known.
#include "measure/mls_spl_calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "design/frequency_grids.h"
#include "measure/mls_order.h"
#include "measure/mls_view_state.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "tests/measure/mls_test_buffer.h"
#include "support/scoped_global.h"

namespace {

// Choices 0 to 5 halve the pass count from 16 down to 1 and then switch smoothing off; a choice
// past the list also means no passes.
TEST(Spl_Smoothing, PassesAndHalfWidthsFollowTheChoices) {
  const int passes[] = {16, 8, 4, 2, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SPL_Smoothing_Passes(i), passes[i]) << i;
  EXPECT_EQ(SPL_Smoothing_Passes(6), 0);

  // The half-width r depends on both level and bin: at bin 40000 level 1 averages 2 * 27 + 1 = 55
  // bins and level 8 averages 3891. Bin 0 and the out-of-range level 9 get 0, which leaves a bin
  // as it is.
  struct Case { int level, k, r; };
  const Case cases[] = {{0, 40000, 0}, {8, 40000, 1945}, {1, 40000, 27}, {2, 40000, 81},
                        {5, 0, 0},     {9, 40000, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Complex_Smoothing_Half_Width(c.level, c.k), c.r) << c.level << " " << c.k;
}

TEST(Spl_Smoothing, ComplexSmoothingIsTheMeanOverEachHalfWidth) {
  const int m = 4096;
  std::vector<float> src(m), dst(m, -1.0f);
  for (int i = 0; i < m; ++i) src[i] = float(std::sin(i * 0.37) + 0.001 * i);
  const int r_last = Complex_Smooth(src.data(), dst.data(), m, 8, false);
  for (int k : {0, 100, 1000, 2500, 3000}) {
    const int r = Complex_Smoothing_Half_Width(8, k);
    double sum = 0;
    // Bins past the end count as zero, while the divisor below stays at the full 2r + 1.
    for (int j = k - r; j <= k + r; ++j) sum += (j < m ? src[j] : 0.0);
    EXPECT_NEAR(dst[k], sum / (2 * r + 1), 1e-5) << k;
  }
  EXPECT_EQ(dst[m - 1], -1.0f);  // beyond the last mean: untouched
  // With the last argument true, the tail that has no full window repeats the last mean instead of
  // keeping its old contents. The returned half-width tells where that tail starts.
  Complex_Smooth(src.data(), dst.data(), m, 8, true);
  for (int i = m - r_last; i < m; ++i) ASSERT_EQ(dst[i], dst[m - r_last - 1]) << i;

  std::vector<float> copy(m);
  // Level 0 is a plain copy, so the output is valid even without smoothing.
  Complex_Smooth(src.data(), copy.data(), m, 0, false);
  EXPECT_EQ(copy, src);
}

// The sliding sums against a mean taken from scratch at every bin, on the spectrum of an
// impulse response with a delay, a resonance and deep notches (parts swing through zero), at
// every level and the full length of the longest sequence.
TEST(Spl_Smoothing, SlidingMeansMatchMeansFromScratch) {
  const int m = 262144;
  std::vector<float> re(m), im(m);
  for (int k = 0; k < m; ++k) {
    const double w = 2 * 3.141592653589793 * k / m;
    const std::complex<double> z = std::polar(1.0, -w);
    // A delay of 37 samples times a resonance. The poles have radius 0.95 (0.95 squared is 0.9025,
    // twice 0.95 is 1.9) at 0.01 radians, which puts the peak near bin 417; the factor 1 - z * z
    // gives zeros at both ends of the band.
    const std::complex<double> h = std::polar(1.0, -37.0 * w) * (1.0 - z * z) * 300.0 /
                                   (1.0 - 1.9 * std::cos(0.01) * z + 0.9025 * z * z);
    re[k] = static_cast<float>(h.real());
    im[k] = static_cast<float>(h.imag());
  }
  std::vector<float> smooth_re(m), smooth_im(m);
  for (int level = 1; level <= 8; ++level) {
    Complex_Smooth(re.data(), smooth_re.data(), m, level, false);
    Complex_Smooth(im.data(), smooth_im.data(), m, level, false);
    double worst_db = 0;
    int worst_bin = 0, r = 0;
    // Every 13th bin from scratch (drift of the slide would show at any of them).
    for (int k = 0; k < m - r; k += 13) {
      // The half-width changes with the bin, so it is taken anew each time; the loop bound uses
      // the one from the bin tested before.
      r = Complex_Smoothing_Half_Width(level, k);
      double sr = 0, si = 0;
      for (int j = std::max(0, k - r); j <= std::min(m - 1, k + r); ++j) sr += re[j], si += im[j];
      sr /= 2 * r + 1;
      si /= 2 * r + 1;
      // The reference is rounded to float as the stored means are, so that the tight limit below
      // measures the sliding sums and not the storage format.
      const float fr = static_cast<float>(sr), fi = static_cast<float>(si);
      // The added 1e-16 keeps the logarithm finite where both parts vanish; such a bin reads -160
      // dB.
      const double want = 10 * std::log10(double(fr) * fr + double(fi) * fi + 1e-16);
      const double got = 10 * std::log10(double(smooth_re[k]) * smooth_re[k] +
                                         double(smooth_im[k]) * smooth_im[k] + 1e-16);
      if (std::fabs(got - want) > worst_db) worst_db = std::fabs(got - want), worst_bin = k;
    }
    EXPECT_LT(worst_db, 1e-6) << "level " << level << ", bin " << worst_bin;
  }
}

// A level of -160 marks an empty point. Point 0 anchors the first line even when it is empty
// itself, so point 1 lies halfway between -160 and 10, at -75. From 10 to 40 in three steps each
// adds 10. Nothing follows the last filled point, so the tail stays at -160.
TEST(Spl_Log_Grid, GapsFillLinearlyFromPointZero) {
  float levels[] = {-160, -160, 10, -160, -160, 40, -160};
  Fill_Log_Gaps(levels, 7, 1, Gap_Kind::Level);
  const float want_levels[] = {-160, -75, 10, 20, 30, 40, -160};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(levels[i], want_levels[i]) << i;

  // Interleaved level/phase pairs; phases count as filled when not 0.
  Level_Phase_Point points[6] = {{0, 0}, {0, 0}, {0, 30}, {0, 0}, {0, 60}, {0, 0}};
  // A stride of 2 floats steps from phase to phase, starting at the first Phase_Deg; the levels
  // between them must stay untouched, which the last loop checks.
  Fill_Log_Gaps(&points[0].Phase_Deg, 6, 2, Gap_Kind::Phase);
  const float want_phases[] = {0, 15, 30, 45, 60, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(points[i].Phase_Deg, want_phases[i]) << i;
  for (const auto& p : points) EXPECT_EQ(p.Level_dB, 0.0f);
}

TEST(Spl_Log_Grid, SmoothingPassesWidenOnePointAtATime) {
  float v[] = {0, 0, 0, 9, 0, 0, 0};
  float scratch[7];
  Smooth_SPL_Passes(v, 7, 2, scratch);  // pass 0 keeps, pass 1 is a three-point mean
  const float want[] = {0, 0, 3, 3, 3, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(v[i], want[i]) << i;
  // Zero passes must change nothing; a single three-point mean would have turned the middle value
  // into 14 / 3.
  float w[] = {5, 0, 9};
  Smooth_SPL_Passes(w, 3, 0, scratch);
  EXPECT_EQ(w[1], 0.0f);
}

TEST(Spl_Calibration, PointSubtractsLevelAndPhase) {
  struct Case { float level, phase, cal_level, cal_phase, want_level, want_phase; };
  const Case cases[] = {{90, 30, 6, 10, 84, 20}, {80, 0, -3, 0, 83, 0}, {70, 170, 0, -20, 70, -169.951f}};  // wraps by 2 pi x 57.288
  for (const Case& c : cases) {
    float level = c.level, phase = c.phase;
    Apply_Calibration_Point(level, phase, {c.cal_level, c.cal_phase});
    EXPECT_NEAR(level, c.want_level, 1e-3);
    // The last case gives 170 + 20 = 190, and 190 - 359.951 = -169.951. The tolerance is tight
    // enough to tell this from a wrap by exactly 360.
    EXPECT_NEAR(phase, c.want_phase, 0.01);
  }
}

// The stride is the driver bin width divided by the MLS bin width. At 48000 with block 512 that is
// 11.71875 Hz over 0.18311 Hz, or 64. With 44100 against 48000 the ratio is about 58.8, no whole
// number, and the stride is 0.
TEST(Spl_Driver_Bins, StrideOnlyForTheSupportedRatePairs) {
  struct Case { double engine_rate; int block; double mls_rate; int order; int stride; double eps; };
  const Case cases[] = {
      {48000, 512, 48000, 18, 64, 1e-16},  {96000, 512, 96000, 18, 64, 1e-16},
      {44100, 512, 44100, 18, 64, 1e-16},  {44100, 1024, 44100, 18, 32, 1e-19},
      {48000, 4096, 48000, 18, 8, 1e-16},  {96000, 1024, 48000, 17, 32, 1e-16},
      {44100, 512, 48000, 18, 0, 1e-16},   {48000, 512, 44100, 18, 0, 1e-16},
  };
  for (const Case& c : cases) {
    const Driver_Bin_Stride s =
        Driver_Bin_Stride_For(c.engine_rate / (8.0 * c.block), c.mls_rate / (1 << c.order));
    EXPECT_EQ(s.stride, c.stride) << c.engine_rate << "/" << c.block << " " << c.mls_rate;
    EXPECT_EQ(s.epsilon, c.eps);
  }
}

// Calculate_MLS_SPL takes no arguments: it reads its settings, texts and impulse responses from
// globals and writes its results there. The fixture therefore provides storage for the global
// buffers, holds the globals it changes in scoped keepers, and sets a plain starting state that
// each test alters in one or two places.
class Spl_Calculation_Test : public ::testing::Test {
 protected:
  Test_Buffer<float> long_fft_{long_fft_buffer, 2144000};
  Test_Buffer<float> window_{window_buffer, 1072000};
  Test_Buffer<float> in_window_{in_window_buffer, 1072000};
  Test_Buffer<float> ref_{ref_channel, 1072000};
  Test_Buffer<float> in_{in_channel, 1072000};
  Test_Buffer<float> scratch_{resample_scratch, 200000};
  Test_Buffer<Level_Phase_Point> ref_log_{ref_spectrum_log, LOG_GRID_POINTS};
  Test_Buffer<Level_Phase_Point> in_log_{in_spectrum_log, LOG_GRID_POINTS};
  Test_Buffer<Driver_Record> driver_{TQ_Driver_Data, 1};
  Test_Buffer<Curve_Buffer> level_curve_{mls_curves[0], 1};
  Test_Buffer<Curve_Buffer> phase_curve_{mls_curves[10], 1};
  // A second pair of curves is needed because a test that calculates twice fills slot 1 and then
  // slot 2.
  Test_Buffer<Curve_Buffer> level_curve_2_{mls_curves[1], 1};
  Test_Buffer<Curve_Buffer> phase_curve_2_{mls_curves[11], 1};
  Scoped_Global<float[LOG_GRID_POINTS]> keep_log_grid_{log_freq_grid};
  Scoped_Global<float[FFT_BINS]> keep_bin_grid_{bin_freq_grid};
  Scoped_Global<int> keep_grid_rate_{grid_sampling_rate};
  Scoped_Global<int> keep_block_{block_size, 512};
  Scoped_Globals keep_{ref_peak_index, in_peak_index, mls_order, mls_sampling_index, window_type,
                       complex_smoothing_level, spl_smoothing_passes, use_mike_cal,
                       use_preamp_cal, ir_cursor_bin, measured_slot, measured_phase_slot};
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_width_{window_width_text};
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_delay_{pulse_delay_text};
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_add_{add_db_text};

  void SetUp() override {
    Build_Log_Freq_Grid(3, 6);
    Build_Bin_Grid(48000);
    // Any non-zero peak index will do here; 0 means that no impulse response has been generated.
    ref_peak_index = in_peak_index = 60;
    mls_order = 18;
    mls_sampling_index = 1;
    window_type = 1;
    complex_smoothing_level = 0;
    spl_smoothing_passes = 0;
    use_mike_cal = use_preamp_cal = 0;
    // The cursor sits on sample 50, where Impulses puts both pulses, so the first window weight is
    // the one that falls on the pulse.
    ir_cursor_bin = 50;
    measured_slot = measured_phase_slot = 0;
    std::strcpy(window_width_text, "30000");
    std::strcpy(pulse_delay_text, "0.0");
    std::strcpy(add_db_text, "0.0");
    std::strcpy(TQ_Driver_Data->Efficiency, "0.0");
  }
  // A unit impulse for the Ref and `gain` x impulse for the In, both at sample 50.
  void Impulses(float gain) {
    ref_channel[50] = 1.0f;
    in_channel[50] = gain;
  }
  Driver_Record& driver() { return *TQ_Driver_Data; }
};

TEST_F(Spl_Calculation_Test, RefusesWithoutImpulseResponsesAndChangesNothing) {
  in_peak_index = 0;
  // The marker value must survive, which shows that this refusal comes before the results are
  // reset.
  driver().Log_SPL[5] = 7.0f;
  EXPECT_EQ(Calculate_MLS_SPL().text, "Please Generate Impulse Response First");
  EXPECT_EQ(driver().Log_SPL[5], 7.0f);
  EXPECT_EQ(measured_slot, 0);
}

TEST_F(Spl_Calculation_Test, TooWideWindowLeavesTheResultsReset) {
  // The width equals 2 to the 18th, one more than the sequence length. Unlike the missing impulse
  // response, this is refused after the reset, so the markers turn into -160 dB and phase 0, and
  // no slot is used up.
  std::strcpy(window_width_text, "262144");
  driver().Log_SPL[5] = 7.0f;
  driver().Lin_Phase[5] = 7.0f;
  EXPECT_EQ(Calculate_MLS_SPL().text, "Please reduce Timw Window Length");
  EXPECT_EQ(driver().Log_SPL[5], -160.0f);
  EXPECT_EQ(driver().Lin_Phase[5], 0.0f);
  EXPECT_EQ(measured_slot, 0);
}

TEST_F(Spl_Calculation_Test, SymmetricWindowNeedsRoomBeforeTheCursor) {
  // Type 6 also reaches to the left of the cursor, and the 50 samples there are too few for a
  // width of 100.
  window_type = 6;
  std::strcpy(window_width_text, "100");
  Impulses(1.0f);
  EXPECT_EQ(Calculate_MLS_SPL().text,
            "Please reduce Time Window Length\n OR Re-position the Time Window");
  EXPECT_EQ(driver().Lin_SPL[0], -160.0f);
}

// Same pulse in both channels, In louder by `gain`: the response is flat at the gain (plus
// "Add dB"), phase 0; per-bin data on the first 2048 driver bins only (every 64th MLS bin).
TEST_F(Spl_Calculation_Test, FlatResponseAtTheInToRefGain) {
  Impulses(2.0f);
  std::strcpy(add_db_text, "3.0");
  std::strcpy(TQ_Driver_Data->Efficiency, "1.5");
  ASSERT_TRUE(Calculate_MLS_SPL().empty());
  // The window weight on the pulse does not cancel between In and Ref, so it belongs in the
  // expected level: 6.02 + 3.0 dB plus this term.
  const double window_db = 20 * std::log10(double(in_window_buffer[0]));
  const double want = 20 * std::log10(2.0) + 3.0 + window_db;
  for (int j : {0, 1, 100, 2047}) {
    EXPECT_NEAR(driver().Lin_SPL[j], want, 0.01) << j;
    EXPECT_NEAR(driver().Lin_Phase[j], 0.0, 0.01) << j;
  }
  // Driver bin 2048 would need MLS bin 2048 * 64 = 131072, half the sampling rate, so it keeps its
  // reset value.
  EXPECT_EQ(driver().Lin_SPL[2048], -160.0f);
  const int point_1k = Log_Point_Above(1000.0, 24000.0);
  ASSERT_GT(point_1k, 0);
  EXPECT_NEAR(driver().Log_SPL[point_1k], 20 * std::log10(2.0) + 3.0 + window_db, 0.01);
  EXPECT_NEAR(driver().Log_Phase[point_1k], 0.0, 0.01);

  // The drawn curve is lowered by the Efficiency of 1.5 dB, while the driver record keeps the full
  // level.
  EXPECT_NEAR(mls_curves[0]->values[100], want - 1.5, 0.01);
  EXPECT_EQ(mls_curves[0]->Visible, 1.0f);
  EXPECT_EQ(mls_curves[10]->Visible, 1.0f);
  EXPECT_EQ(mls_curves[0]->Red, float(pen_table[1].Red));
  EXPECT_EQ(measured_slot, 1);
  EXPECT_EQ(measured_phase_slot, 1);
}

TEST_F(Spl_Calculation_Test, PulseDelayTurnsThePhaseAndCalibrationTakesItsLevel) {
  Impulses(1.0f);
  std::strcpy(pulse_delay_text, "1.0");
  ASSERT_TRUE(Calculate_MLS_SPL().empty());
  const double f = 10 * 48000.0 / (8 * 512);  // driver bin 10
  // Bin 10 lies at 117.1875 Hz, where 1 ms turns the phase by -42.19 degrees, still clear of the
  // wrap at 180.
  EXPECT_NEAR(driver().Lin_Phase[10], -360.0 * f * 1e-3, 0.1);  // a 1 ms lag
  EXPECT_NEAR(driver().Lin_SPL[10], 20 * std::log10(double(in_window_buffer[0])), 0.01);

  std::vector<Level_Phase_Point> cal(CURVE_BINS, {6.0f, 0.0f});
  // The vector is declared before this keeper and so outlives it; mike_cal does not point at freed
  // memory after the test.
  Scoped_Global<Level_Phase_Point*> keep_cal(mike_cal, cal.data());
  use_mike_cal = 1;
  // The delay goes back to zero, so that the flat 6 dB calibration is the only difference from an
  // uncorrected run.
  std::strcpy(pulse_delay_text, "0.0");
  ASSERT_TRUE(Calculate_MLS_SPL().empty());
  EXPECT_NEAR(driver().Lin_SPL[10], 20 * std::log10(double(in_window_buffer[0])) - 6.0, 0.01);
  EXPECT_EQ(measured_slot, 2);
}

}  // namespace
