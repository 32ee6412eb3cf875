/*
 * Checks that the calibration curves built from the five filter sections agree with reference
 * transfer functions and land in the right places. The tests set the global sections and flags,
 * run the construction, then read the global curve buffers, the driver record and display curves
 * 25 to 28 (mike level and phase, then preamp level and phase). The fixture supplies zeroed
 * buffers and the initial section table, so a value still at 0 shows that a curve was left alone.
 */
#include "measure/calibration_construction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "tests/measure/calibration_fixture.h"
#include "tests/measure/calibration_reference.h"

namespace ref = calibration_reference;

namespace {

// The default chain with textbook filters: Butterworth 6 dB high-pass at 10 Hz, Butterworth
// 24 dB low-pass at 20 kHz and three peaks.
ref::Cplx Default_Chain(double f) {
  return ref::Butterworth(f, 10.0, 5) * ref::Butterworth(f, 20000.0, 3) *
         ref::Q_Parametric(f, 15000.0, 10.0, 10.0) * ref::Q_Parametric(f, 20000.0, 10.0, 14.0) *
         ref::Q_Parametric(f, 30000.0, 7.0, 13.0);
}

// Wraps the difference into -180..180 so that phases on either side of the half turn compare as
// close: 179 against -179 gives 358, which becomes -2.
double Phase_Difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// Degrees per radian, slightly below 180/pi (57.2958). The exact phase check further down depends
// on this factor: a quarter turn comes out as 89.988 degrees, not 90.
constexpr double kDeg = 57.288;

using Cal_Construction_Test = Calibration_Buffers_Test;

}  // namespace

TEST_F(Cal_Construction_Test, MikeCurveIsTheChainOfTheFiveSections) {
  Construct_Calibration_Curve(Calibration_Target::Mike);
  // The grid has 10.77 Hz per bin, so 1393 lies near 15 kHz and 1857 near 20 kHz, the centres of
  // the first two peaks. Bin 0 stands for 0.01 Hz, where the high-pass is at -60 dB.
  for (int bin : {0, 1, 5, 100, 1000, 1393, 1857, 2500, 4000, 131071}) {
    const double f = bin_freq_grid[bin];
    const ref::Cplx h = Default_Chain(f);
    SCOPED_TRACE(testing::Message() << "bin " << bin << " f " << f);
    EXPECT_NEAR(mike_cal[bin].Level_dB, 10.0 * std::log10(std::norm(h) + 1e-10), 0.05);
    EXPECT_NEAR(Phase_Difference(mike_cal[bin].Phase_Deg, std::arg(h) * kDeg), 0.0, 0.3);
  }
  // The peaks show: +14 dB near 20 kHz on top of the -3 dB of the low-pass there.
  EXPECT_GT(mike_cal[1857].Level_dB, 8.0f);

  // The driver record and the display curves must hold exact copies, hence no tolerance, while the
  // preamp side stays at zero.
  for (int i = 0; i < FFT_BINS; ++i) {
    ASSERT_EQ(TQ_Driver_Data->Mike_Calibration[i].Level_dB, mike_cal[i].Level_dB) << i;
    ASSERT_EQ(TQ_Driver_Data->Mike_Calibration[i].Phase_Deg, mike_cal[i].Phase_Deg) << i;
    ASSERT_EQ(Curve(25).values[i], mike_cal[i].Level_dB) << i;
    ASSERT_EQ(Curve(26).values[i], mike_cal[i].Phase_Deg) << i;
    ASSERT_TRUE(std::isfinite(mike_cal[i].Level_dB) && std::isfinite(mike_cal[i].Phase_Deg)) << i;
    ASSERT_EQ(preamp_cal[i].Level_dB, 0.0f) << i;
    ASSERT_EQ(TQ_Driver_Data->Preamp_Calibration[i].Level_dB, 0.0f) << i;
  }
  EXPECT_EQ(Curve(25).Visible, 1.0f);
  EXPECT_EQ(Curve(26).Visible, 1.0f);
  // Pen i of the fixture has red i, green 10 + i and blue 20 + i, so these values show that curve
  // 25 takes pen 5 and curve 26 pen 6.
  EXPECT_EQ(Curve(25).Red, 5.0f);
  EXPECT_EQ(Curve(25).Green, 15.0f);
  EXPECT_EQ(Curve(25).Blue, 25.0f);
  EXPECT_EQ(Curve(25).Thickness, static_cast<float>(1 + 5 % 4));
  EXPECT_EQ(Curve(25).Type, static_cast<float>(1 + 5 % 3));
  EXPECT_EQ(Curve(26).Red, 6.0f);
  EXPECT_EQ(Curve(27).Visible, 0.0f);
  EXPECT_EQ(Curve(28).Visible, 0.0f);
}

TEST_F(Cal_Construction_Test, PreampCurveGoesToItsOwnPlaces) {
  Construct_Calibration_Curve(Calibration_Target::Preamp);
  const ref::Cplx h = Default_Chain(bin_freq_grid[300]);
  // The preamp guard is 1e-13 against 1e-10 for the mike, which puts its floor at -130 dB instead
  // of -100 dB.
  EXPECT_NEAR(preamp_cal[300].Level_dB, 10.0 * std::log10(std::norm(h) + 1e-13), 0.05);
  EXPECT_EQ(TQ_Driver_Data->Preamp_Calibration[300].Phase_Deg, preamp_cal[300].Phase_Deg);
  EXPECT_EQ(Curve(27).values[300], preamp_cal[300].Level_dB);
  EXPECT_EQ(Curve(28).values[300], preamp_cal[300].Phase_Deg);
  EXPECT_EQ(Curve(27).Red, 3.0f);
  EXPECT_EQ(Curve(28).Red, 4.0f);
  EXPECT_EQ(Curve(27).Visible, 1.0f);
  EXPECT_EQ(Curve(28).Visible, 1.0f);
  EXPECT_EQ(mike_cal[300].Level_dB, 0.0f);
  EXPECT_EQ(Curve(25).Visible, 0.0f);
}

TEST_F(Cal_Construction_Test, InvertNegatesLevelAndPhase) {
  Construct_Calibration_Curve(Calibration_Target::Mike);
  const std::vector<Level_Phase_Point> plain(mike_cal, mike_cal + FFT_BINS);
  cal_invert_response = 1;
  Construct_Calibration_Curve(Calibration_Target::Mike);
  for (int i = 0; i < FFT_BINS; i += 97) {
    // At -60 dB the power is 1e-6 and the 1e-10 guard moves the level by 0.0004 dB, still inside
    // the 1e-3 tolerance.
    if (plain[i].Level_dB < -60.0f) continue;  // where the guard starts to matter
    ASSERT_NEAR(mike_cal[i].Level_dB, -plain[i].Level_dB, 1e-3) << i;
    ASSERT_NEAR(Phase_Difference(mike_cal[i].Phase_Deg, -plain[i].Phase_Deg), 0.0, 1e-3) << i;
  }
}

// Four 48 dB low-passes at 1 Hz attenuate the highs far beyond what a float or even a
// double product can hold.
TEST_F(Cal_Construction_Test, LevelsNeverFallBelowTheGuards) {
  // Section 0 keeps its high-pass. At bin 131071 f is about 1.4 million times the cut-off, so a
  // single eighth-order section already gives some 1e-49, less than the smallest float.
  for (int s = 1; s < CAL_SECTION_COUNT; ++s) cal_sections[s] = {CAL_BUTTERWORTH, 4, 1.0f, 1.0f, 0.0f};
  Construct_Calibration_Curve(Calibration_Target::Mike);
  Construct_Calibration_Curve(Calibration_Target::Preamp);
  for (int i = 0; i < FFT_BINS; ++i) {
    ASSERT_GE(mike_cal[i].Level_dB, -100.0f) << i;
    ASSERT_GE(preamp_cal[i].Level_dB, -130.0f) << i;
  }
  EXPECT_NEAR(mike_cal[FFT_BINS - 1].Level_dB, -100.0f, 1e-3);
  EXPECT_NEAR(preamp_cal[FFT_BINS - 1].Level_dB, -130.0f, 1e-3);

  // Inverted, a chain that underflowed to nothing takes the mirrored floor, not infinity.
  cal_invert_response = 1;
  Construct_Calibration_Curve(Calibration_Target::Mike);
  Construct_Calibration_Curve(Calibration_Target::Preamp);
  for (int i = 0; i < FFT_BINS; ++i) {
    ASSERT_TRUE(std::isfinite(mike_cal[i].Level_dB) && std::isfinite(mike_cal[i].Phase_Deg)) << i;
    ASSERT_TRUE(std::isfinite(preamp_cal[i].Level_dB) && std::isfinite(preamp_cal[i].Phase_Deg)) << i;
  }
  EXPECT_FLOAT_EQ(mike_cal[FFT_BINS - 1].Level_dB, 100.0f);
  EXPECT_FLOAT_EQ(preamp_cal[FFT_BINS - 1].Level_dB, 130.0f);
}

TEST_F(Cal_Construction_Test, PhaseOfAPurelyImaginaryResponse) {
  Bypass_All();
  const int bin = 93;
  cal_sections[2] = {CAL_BUTTERWORTH, 1, bin_freq_grid[bin], 1.0f, 0.0f};  // 0 - j 0.707 there
  Construct_Calibration_Curve(Calibration_Target::Mike);
  EXPECT_NEAR(mike_cal[bin].Level_dB, 10.0 * std::log10(0.707 * 0.707 + 1e-10), 1e-4);
  // A real part of zero enters the arc tangent as 1e-6, so the phase lands just short of a quarter
  // turn.
  EXPECT_FLOAT_EQ(mike_cal[bin].Phase_Deg, static_cast<float>(std::atan2(-0.707, 1e-6) * kDeg));
  // A flat chain is 0 dB and 0 degrees everywhere.
  Bypass_All();
  Construct_Calibration_Curve(Calibration_Target::Mike);
  for (int i = 0; i < FFT_BINS; i += 1013) {
    EXPECT_NEAR(mike_cal[i].Level_dB, 0.0f, 1e-6) << i;
    EXPECT_EQ(mike_cal[i].Phase_Deg, 0.0f) << i;
  }
}

TEST_F(Cal_Construction_Test, UseItFlagsChooseTheCurves) {
  struct Case { int use_mike, use_preamp; bool mike_built, preamp_built; };
  for (const Case c : {Case{1, 0, true, false}, Case{0, 1, false, true}, Case{0, 0, false, false}}) {
    // Visible stays at 1 once a curve is built, so it is cleared before each case along with the
    // probed bin.
    for (int i = 0; i < 4; ++i) Curve(25 + i).Visible = 0.0f;
    mike_cal[10] = {0.0f, 0.0f};
    preamp_cal[10] = {0.0f, 0.0f};
    use_mike_cal = c.use_mike;
    use_preamp_cal = c.use_preamp;
    Construct_Selected_Calibration_Curves();
    SCOPED_TRACE(testing::Message() << c.use_mike << c.use_preamp);
    EXPECT_EQ(Curve(25).Visible == 1.0f, c.mike_built);
    EXPECT_EQ(Curve(27).Visible == 1.0f, c.preamp_built);
    // Bin 10 is 107.7 Hz, where the 10 Hz high-pass still turns the phase by about 5 degrees, so a
    // non-zero phase proves that the curve was written.
    EXPECT_EQ(mike_cal[10].Phase_Deg != 0.0f, c.mike_built);
    EXPECT_EQ(preamp_cal[10].Phase_Deg != 0.0f, c.preamp_built);
  }
}

TEST_F(Cal_Construction_Test, LinkwitzRefusalsNameTheirSection) {
  EXPECT_EQ(Find_Inapplicable_Linkwitz_Section(), -1);
  cal_sections[0] = {CAL_LINKWITZ, 7, 100.0f, 1.0f, 0.0f};  // "HP +18dB/oct"
  cal_sections[3] = {CAL_LINKWITZ, 0, 100.0f, 1.0f, 0.0f};  // "LP -6dB/oct"
  EXPECT_EQ(Find_Inapplicable_Linkwitz_Section(), 0);
  EXPECT_STREQ(Linkwitz_Refusal_Text(0), "HP Option NOT Applicable To Linkwitz Filters");
  cal_sections[0].Cal_Slope = 8;  // 24 dB is fine
  EXPECT_EQ(Find_Inapplicable_Linkwitz_Section(), 3);
  EXPECT_STREQ(Linkwitz_Refusal_Text(3), "LP Option NOT Applicable To Linkwitz Filters 3");
  // A Linkwitz filter is a Butterworth of half the order, squared, so the 12, 24 and 48 dB slopes
  // have one, as low-pass (1, 3, 4) or high-pass (6, 8, 9).
  for (int slope : {1, 3, 4, 6, 8, 9}) {
    cal_sections[3].Cal_Slope = slope;
    EXPECT_EQ(Find_Inapplicable_Linkwitz_Section(), -1) << slope;
  }
  EXPECT_STREQ(Linkwitz_Refusal_Text(5), "");
}
