/*
 * Compares the response of a single filter section, a complex number for one frequency, with
 * reference polynomials, known values at the cut-off, and the flat response expected of invalid or
 * degenerate input. Type, slope, frequency and cut-off are passed as arguments, but Q and gain are
 * read from the global cal_sections entry named by the section index. Tests of the peak and
 * shelving types therefore have to write that entry before they ask for a response.
 */
#include "measure/calibration_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <tuple>

#include "tests/measure/calibration_reference.h"

namespace ref = calibration_reference;

namespace {

// Resets the global section table before and after each test, so that a changed Q or gain can't
// leak into the next one. Response fills the output with -7 beforehand, which exposes a part that
// was never written, and also checks that the function returns the pointer it was given. It uses
// EXPECT because ASSERT can't be used in a function that returns a value.
class Cal_Sections_Test : public ::testing::Test {
 protected:
  void SetUp() override { Reset_Cal_Sections(); }
  void TearDown() override { Reset_Cal_Sections(); }

  static std::complex<double> Response(double f, int type, int slope, double fc, int section = 0) {
    float out[2] = {-7.0f, -7.0f};
    float* returned = Compute_Section_Response(out, static_cast<float>(f), type, slope,
                                               static_cast<float>(fc), section);
    EXPECT_EQ(returned, out);
    return {out[0], out[1]};
  }
};

// |a - b| relative to the larger magnitude (or absolute below 1).
void Expect_Close(std::complex<double> actual, std::complex<double> expected, double tolerance,
                  const char* what) {
  // With a magnitude of 3.98 (12 dB) a tolerance of 2e-5 allows an error of 8e-5. Below 1 the
  // error counts as absolute, so deep stop bands are not held to a relative accuracy.
  const double scale = std::max(1.0, std::max(std::abs(actual), std::abs(expected)));
  EXPECT_LE(std::abs(actual - expected) / scale, tolerance)
      << what << ": got " << actual << " expected " << expected;
}

// Two decades to either side of the cut-off, with points close to it where the response changes
// fastest.
constexpr double kFrequencyRatios[] = {0.01, 0.3, 0.9, 1.0, 1.7, 5.0, 100.0};

}  // namespace

TEST_F(Cal_Sections_Test, StartsFromTheInitialTable) {
  // Spoils one section and the invert flag first, so the checks prove that the reset restores
  // them.
  cal_sections[2].Cal_Q = 99.0f;
  cal_invert_response = 1;
  Reset_Cal_Sections();
  // Each row is type, slope, cut-off, Q and gain, in the order of the structured binding below.
  const std::tuple<int, int, float, float, float> expected[5] = {
      {1, 5, 10.0f, 20.0f, -10.0f},
      {1, 3, 20000.0f, 20.0f, -10.0f},
      {3, 2, 15000.0f, 10.0f, 10.0f},
      {3, 1, 20000.0f, 10.0f, 14.0f},
      {3, 4, 30000.0f, 7.0f, 13.0f}};
  for (int s = 0; s < CAL_SECTION_COUNT; ++s) {
    const auto [type, slope, cutoff, q, gain] = expected[s];
    EXPECT_EQ(cal_sections[s].Cal_Filter_Type, type) << s;
    EXPECT_EQ(cal_sections[s].Cal_Slope, slope) << s;
    EXPECT_EQ(cal_sections[s].Cal_Cutoff_Hz, cutoff) << s;
    EXPECT_EQ(cal_sections[s].Cal_Q, q) << s;
    EXPECT_EQ(cal_sections[s].Cal_Gain_dB, gain) << s;
  }
  EXPECT_EQ(cal_invert_response, 0);
  EXPECT_STREQ(CAL_FILTER_TYPE_NAMES[0], "Bessel");
  EXPECT_STREQ(CAL_FILTER_TYPE_NAMES[4], "Shelving-6dB");
  EXPECT_STREQ(CAL_FILTER_TYPE_NAMES[7], "Shelving+12dB");
  EXPECT_STREQ(CAL_FILTER_TYPE_NAMES[8], "By-Pass");
}

// Every slope of the three fixed-slope families against its transfer polynomial.
TEST_F(Cal_Sections_Test, FixedSlopeFamiliesMatchTheirPolynomials) {
  const double fc = 1000.0;
  // Slopes 0 to 4 are low-passes of order 1, 2, 3, 4 and 8; 5 to 9 are the high-passes of the same
  // orders.
  for (int slope = 0; slope < 10; ++slope) {
    for (double ratio : kFrequencyRatios) {
      const double f = fc * ratio;
      SCOPED_TRACE(testing::Message() << "slope " << slope << " f/fc " << ratio);
      Expect_Close(Response(f, CAL_BESSEL, slope, fc), ref::Bessel(f, fc, slope), 2e-5, "Bessel");
      // The 2nd and 4th order keep slightly rounded constants: a few parts in 1000.
      Expect_Close(Response(f, CAL_BUTTERWORTH, slope, fc), ref::Butterworth(f, fc, slope), 3e-3,
                   "Butterworth");
      const bool has_linkwitz = slope == 1 || slope == 3 || slope == 4 || slope == 6 ||
                                slope == 8 || slope == 9;
      if (has_linkwitz)
        Expect_Close(Response(f, CAL_LINKWITZ, slope, fc), ref::Linkwitz(f, fc, slope), 6e-3,
                     "Linkwitz");
    }
  }
}

TEST_F(Cal_Sections_Test, ValuesAtTheCutoff) {
  // Second-order Butterworth low-pass: 0 - j 0.707.
  const auto butterworth = Response(500.0, CAL_BUTTERWORTH, 1, 500.0);
  // Near zero this comparison leaves room for denormals only, so the real part has to cancel
  // completely.
  EXPECT_FLOAT_EQ(static_cast<float>(butterworth.real()), 0.0f);
  // The rounded constant 0.707 is intended here: the exact 0.70711 would fail this comparison.
  EXPECT_FLOAT_EQ(static_cast<float>(butterworth.imag()), -0.707f);
  // 12 dB Linkwitz low-pass: 0 - j 0.5, -6.02 dB, -90 degrees.
  const auto linkwitz = Response(500.0, CAL_LINKWITZ, 1, 500.0);
  EXPECT_NEAR(linkwitz.real(), 0.0, 1e-7);
  // Squaring the rounded Butterworth value would give 0.499849, outside this tolerance, so the
  // Linkwitz form needs its own exact value.
  EXPECT_NEAR(linkwitz.imag(), -0.5, 1e-7);
  EXPECT_NEAR(ref::Level_dB(linkwitz), -6.0206, 1e-3);
  EXPECT_NEAR(std::arg(linkwitz) * 180.0 / M_PI, -90.0, 1e-4);
  // The first-order forms are -3.01 dB there.
  EXPECT_NEAR(ref::Level_dB(Response(500.0, CAL_BUTTERWORTH, 0, 500.0)), -3.0103, 1e-3);
  EXPECT_NEAR(ref::Level_dB(Response(500.0, CAL_BUTTERWORTH, 5, 500.0)), -3.0103, 1e-3);
}

// Each case is a Q and a gain in dB. At the centre the s * s and 1 terms cancel and the ratio left
// is 10^(gain / 20), so a 6 dB peak gives 1.995 whatever the Q. Slopes 9 and 0 are both used, as
// this type ignores the slope.
TEST_F(Cal_Sections_Test, QParametricPeaksAndDips) {
  const double fc = 2000.0;
  const double cases[][2] = {{10.0, 6.0}, {2.5, -9.0}, {0.7, 14.0}, {7.0, -1.5}};
  for (const auto& c : cases) {
    cal_sections[2].Cal_Q = static_cast<float>(c[0]);
    cal_sections[2].Cal_Gain_dB = static_cast<float>(c[1]);
    SCOPED_TRACE(testing::Message() << "Q " << c[0] << " gain " << c[1]);
    for (double ratio : kFrequencyRatios)
      Expect_Close(Response(fc * ratio, CAL_Q_PARAMETRIC, 9, fc, 2),
                   ref::Q_Parametric(fc * ratio, fc, c[0], c[1]), 1e-5, "Q-parametric");
    EXPECT_NEAR(ref::Level_dB(Response(fc, CAL_Q_PARAMETRIC, 0, fc, 2)), c[1], 1e-4);
  }
}

TEST_F(Cal_Sections_Test, QParametricFlatWithoutGainOrQ) {
  cal_sections[1].Cal_Gain_dB = 0.0f;
  cal_sections[1].Cal_Q = 3.0f;
  for (double ratio : kFrequencyRatios) {
    const auto h = Response(100.0 * ratio, CAL_Q_PARAMETRIC, 1, 100.0, 1);
    EXPECT_NEAR(h.real(), 1.0, 1e-6);
    EXPECT_NEAR(h.imag(), 0.0, 1e-6);
  }
  cal_sections[1].Cal_Gain_dB = 12.0f;
  // At the centre frequency the formula would give the full 12 dB for any positive Q. An exact 1
  // therefore shows that a Q of 0.001 or less switches the section off.
  for (float q : {0.001f, 0.0f, -5.0f}) {
    cal_sections[1].Cal_Q = q;
    EXPECT_EQ(Response(100.0, CAL_Q_PARAMETRIC, 1, 100.0, 1), std::complex<double>(1.0, 0.0)) << q;
  }
}

TEST_F(Cal_Sections_Test, ShelvingFormsAndTheirEnds) {
  const double fc = 300.0;
  for (int type = CAL_SHELVING_MINUS_6DB; type <= CAL_SHELVING_PLUS_12DB; ++type) {
    for (double gain : {12.0, -8.0}) {
      cal_sections[4].Cal_Gain_dB = static_cast<float>(gain);
      SCOPED_TRACE(testing::Message() << "type " << type << " gain " << gain);
      for (double ratio : kFrequencyRatios)
        Expect_Close(Response(fc * ratio, type, 0, fc, 4), ref::Shelving(fc * ratio, fc, type, gain),
                     2e-5, "shelving");
      // The "-" types act on the highs and the "+" types on the lows. At a factor of 1000 from the
      // cut-off one side must be back at 0 dB and the other at the full gain, be it a boost or a
      // cut.
      const bool highs = type == CAL_SHELVING_MINUS_6DB || type == CAL_SHELVING_MINUS_12DB;
      const double below = ref::Level_dB(Response(fc / 1000.0, type, 0, fc, 4));
      const double above = ref::Level_dB(Response(fc * 1000.0, type, 0, fc, 4));
      EXPECT_NEAR(highs ? below : above, 0.0, 0.01);
      EXPECT_NEAR(highs ? above : below, gain, 0.01);
    }
  }
}

// Combinations without a formula, and indexes out of range, are flat.
TEST_F(Cal_Sections_Test, CombinationsWithoutAFormulaAreFlat) {
  const std::complex<double> one(1.0, 0.0);
  for (int slope : {0, 2, 5, 7}) EXPECT_EQ(Response(800.0, CAL_LINKWITZ, slope, 1000.0), one) << slope;
  for (int type : {-1, 9, 1000}) EXPECT_EQ(Response(800.0, type, 1, 1000.0), one) << type;
  for (int type : {CAL_BESSEL, CAL_BUTTERWORTH, CAL_LINKWITZ})
    for (int slope : {-1, 10, 77}) EXPECT_EQ(Response(800.0, type, slope, 1000.0), one) << type;
  // Only these types look up Q and gain by section, so an index outside 0..4 has to be caught
  // before the table is read.
  for (int type = CAL_Q_PARAMETRIC; type <= CAL_SHELVING_PLUS_12DB; ++type)
    for (int section : {-1, 5, 1 << 20})
      EXPECT_EQ(Response(800.0, type, 1, 1000.0, section), one) << type << " " << section;
  EXPECT_EQ(Response(800.0, CAL_BY_PASS, 3, 1000.0), one);
  // The slope does not matter to the types that have none.
  cal_sections[0].Cal_Gain_dB = 6.0f;
  // Response defaults to section 0, the entry whose gain was just set; without a gain both sides
  // would be flat and the comparison would prove nothing.
  EXPECT_EQ(Response(800.0, CAL_Q_PARAMETRIC, 0, 1000.0), Response(800.0, CAL_Q_PARAMETRIC, 9, 1000.0));
  EXPECT_EQ(Response(800.0, CAL_SHELVING_PLUS_6DB, 2, 1000.0), Response(800.0, CAL_SHELVING_PLUS_6DB, 7, 1000.0));
}

// A zero cut-off or frequency, or a gain beyond float range, never gives NaN or infinity.
TEST_F(Cal_Sections_Test, DegenerateInputsStayFinite) {
  // The gain enters as 10^(gain / 40), here 1e100, far above the largest float of about 3.4e38.
  cal_sections[0].Cal_Gain_dB = 4000.0f;
  cal_sections[0].Cal_Q = 5.0f;
  for (int type = 0; type <= CAL_BY_PASS; ++type) {
    for (int slope = 0; slope < 10; ++slope) {
      // Pairs of frequency and cut-off: one of them zero, both zero, and a ratio of 1e60 that
      // overflows a float.
      for (auto [f, fc] : {std::pair{100.0f, 0.0f}, std::pair{0.0f, 100.0f}, std::pair{0.0f, 0.0f},
                           std::pair{1e30f, 1e-30f}}) {
        float out[2];
        Compute_Section_Response(out, f, type, slope, fc, 0);
        EXPECT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]))
            << type << " " << slope << " " << f << " " << fc;
      }
    }
  }
  // A low-pass at 0 Hz is its pass band.
  const auto dc = Response(0.0, CAL_BUTTERWORTH, 3, 100.0);
  EXPECT_EQ(dc, std::complex<double>(1.0, 0.0));
}
