/*
 * Checks the minimum-phase routines against answers known in closed form and against a slow serial
 * copy of the same sum. A test puts a level curve and its parameters into the fixture's globals,
 * fills work_spectrum with a known value, calls a routine, then reads the gain and phase back as
 * interleaved real and imaginary parts. The fill has to precede the call, because values left at
 * the fill show where nothing was written. Several tests look one stage earlier, at
 * room_eq_levels, to pin how the curve is shaped before the integral uses it.
 */
#include "measure/room_eq_minimum_phase.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <vector>

#include "tests/measure/room_eq_fixture.h"

namespace {

constexpr double PI = 3.141592653589793;

// A first-order cut shelf (1 + jf/f2) / (1 + jf/f1), f1 < f2: known minimum phase
// atan(f/f2) - atan(f/f1), level falling from 0 dB to -20 log10(f2/f1).
constexpr double SHELF_F1 = 300.0, SHELF_F2 = 3000.0;
std::complex<double> Shelf(double f) {
  return std::complex<double>(1.0, f / SHELF_F2) / std::complex<double>(1.0, f / SHELF_F1);
}

using Room_EQ_Minimum_Phase_Test = Room_EQ_Test;

TEST_F(Room_EQ_Minimum_Phase_Test, CorrectionPhaseMatchesFirstOrderShelf) {
  // Only the shelf's magnitude goes in, as dB, so a matching phase can come only from the level
  // curve.
  for (int k = 0; k < CURVE_BINS; ++k) Curve(RQ_EQ_LEVEL)[k] = static_cast<float>(20.0 * std::log10(std::abs(Shelf(bin_freq_grid[k]))));
  // The edges lie far outside the compared bins: 10.1 Hz falls on bin 0 and 49000 Hz on bin 4181,
  // so holding the ends hardly disturbs the shelf.
  Params()[P_F1] = 10.1f;
  Params()[P_F2] = 49000.0f;
  Fill_Work_Spectrum(1.0f, 0.0f);
  ASSERT_EQ(Compute_EQ_Minimum_Phase(ELEMENT), 0);

  double worst = 0.0;
  for (int k = 4; k < 1700; ++k) {  // 47 Hz .. 20 kHz
    const std::complex<double> expected = Shelf(bin_freq_grid[k]);
    const std::complex<double> got(work_spectrum[2 * k], work_spectrum[2 * k + 1]);
    EXPECT_NEAR(std::abs(got), std::abs(expected), 1e-4 * std::abs(expected)) << "bin " << k;
    worst = std::max(worst, std::fabs(std::arg(got) - std::arg(expected)) * 180.0 / PI);
  }
  EXPECT_LT(worst, 0.25);  // degrees; the shelf's phase reaches -55 degrees
  // Bin 81 is at 81 * 11.71875 = 949 Hz, next to the geometric mean of 300 and 3000 Hz where the
  // shelf's phase is deepest: atan(0.316) - atan(3.16) is about -0.96 rad. A zero phase or a
  // flipped sign fails here.
  EXPECT_LT(std::arg(std::complex<double>(work_spectrum[2 * 81], work_spectrum[2 * 81 + 1])), -0.8);  // ~950 Hz
}

TEST_F(Room_EQ_Minimum_Phase_Test, FlatCurveHasZeroPhaseAndWritesExactly16NBins) {
  const int n = 16 * block_size;
  for (int k = 0; k < CURVE_BINS; ++k) Curve(RQ_AVERAGE_LEVEL)[k] = -10.0f;
  // Any slope here would tilt the bins at or below 12 Hz, and the measured curve would no longer
  // be flat.
  Params()[P_SLOPE_BELOW_10HZ] = 0.0f;
  for (int routine = 0; routine < 2; ++routine) {
    // Refilled for each routine, so the second cannot pass on values the first left behind.
    Fill_Work_Spectrum(7.0f, 7.0f);
    if (routine == 0) {
      ASSERT_EQ(Compute_Measured_Minimum_Phase(ELEMENT), 0);
    } else {
      for (int k = 0; k < CURVE_BINS; ++k) Curve(RQ_EQ_LEVEL)[k] = -10.0f;
      ASSERT_EQ(Compute_EQ_Minimum_Phase(ELEMENT), 0);
    }
    for (int k = 0; k < n; ++k) {
      // -10 dB is a gain of 10^(-10/20) = 10^-0.5, about 0.316. The phase is 0 because the
      // integral sums only differences from the bin's own level.
      ASSERT_NEAR(work_spectrum[2 * k], std::pow(10.0, -0.5), 1e-6) << routine << " bin " << k;
      ASSERT_NEAR(work_spectrum[2 * k + 1], 0.0, 1e-6) << routine << " bin " << k;
    }
    // The pair just past the last bin still holds the fill, so a loop running one bin too far is
    // caught.
    EXPECT_EQ(work_spectrum[2 * n], 7.0f);
    EXPECT_EQ(work_spectrum[2 * n + 1], 7.0f);
  }
}

TEST_F(Room_EQ_Minimum_Phase_Test, EmptyOrInvertedBandIsRefusedAndWritesNothing) {
  // 100 to 100 Hz is an empty band and 100 to 50 Hz an inverted one. The marker in room_eq_levels
  // shows that the refusal comes before any shaping.
  for (float to_hz : {100.0f, 50.0f}) {
    Params()[P_F1] = 100.0f;
    Params()[P_F2] = to_hz;
    room_eq_levels[5] = 123.0f;
    Fill_Work_Spectrum(1.0f, 0.0f);
    EXPECT_EQ(Compute_EQ_Minimum_Phase(ELEMENT), 1);
    EXPECT_EQ(room_eq_levels[5], 123.0f);
    for (int k = 0; k < CURVE_BINS; ++k) ASSERT_EQ(work_spectrum[2 * k + 1], 0.0f);
  }
}

TEST_F(Room_EQ_Minimum_Phase_Test, UnusableIndexOrGridIsRefused) {
  Fill_Work_Spectrum(1.0f, 0.0f);
  EXPECT_EQ(Compute_Measured_Minimum_Phase(-1), 1);
  EXPECT_EQ(Compute_EQ_Minimum_Phase(MAX_ELEMENTS), 1);
  // Two equal neighbours leave an interval of zero width, so the frequencies no longer rise
  // strictly from bin to bin.
  bin_freq_grid[100] = bin_freq_grid[99];  // a grid that was never built properly
  EXPECT_EQ(Compute_Measured_Minimum_Phase(ELEMENT), 1);
  EXPECT_EQ(work_spectrum[0], 1.0f);
}

TEST_F(Room_EQ_Minimum_Phase_Test, EdgeIndexIsLastBinAtOrBelowLimitedEdge) {
  // 48 kHz, N = 512: bins 11.71875 Hz apart, bin 0 at 0.01 Hz.
  struct Case { float edge; int n; int expected; };
  // An edge exactly on a bin counts as that bin (11.71875 gives 1), and 498 / 11.71875 = 42.5
  // gives 42. 60000 Hz would be bin 5120 but yields 4181, which is 48996 Hz, so the edge is
  // limited first. With only 100 bins the answer stops at 99, and NaN gives 0.
  const Case cases[] = {
      {12.0f, 8192, 1},       {11.71875f, 8192, 1},  {0.5f, 8192, 0},  {1.02f, 8192, 0},
      {498.0f, 8192, 42},     {60000.0f, 8192, 4181}, {49000.0f, 100, 99}, {NAN, 8192, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Room_EQ_Edge_Index(c.edge, c.n), c.expected) << c.edge;
}

TEST_F(Room_EQ_Minimum_Phase_Test, MeasuredShapingProjectsSlopeBelow12HzAndHoldsAbove498Hz) {
  // Each level is -0.01 times its bin number, so a held level tells which bin it was copied from:
  // -0.41 comes from bin 41.
  for (int k = 0; k < CURVE_BINS; ++k) Curve(RQ_AVERAGE_LEVEL)[k] = -0.01f * k;
  Params()[P_SLOPE_BELOW_10HZ] = 10.0f;
  Fill_Work_Spectrum(1.0f, 0.0f);
  ASSERT_EQ(Compute_Measured_Minimum_Phase(ELEMENT), 0);
  // This pointer is read again after Use_Block below, so the last slope check needs the grid
  // rebuilt in the same storage.
  const float* f = bin_freq_grid;
  // Bins at or below 12 Hz (0 and 1) fall by 10 * 6.355 / 0.375 dB over the pair's mean frequency.
  EXPECT_NEAR(room_eq_levels[2], -0.02f, 1e-6);
  // Bins 1 and 2 average 17.58 Hz, so the step is 169.4667 / 17.58 = 9.64 dB and bin 1 lands at
  // about -9.66 dB. Bins 0 and 1 average 5.86 Hz, a further 28.9 dB down.
  EXPECT_NEAR(room_eq_levels[2] - room_eq_levels[1], 169.4667 / ((f[1] + f[2]) * 0.5), 1e-3);
  EXPECT_NEAR(room_eq_levels[1] - room_eq_levels[0], 169.4667 / ((f[0] + f[1]) * 0.5), 1e-3);
  // From the last bin at or below 498 Hz (42) every bin holds the level of bin 41.
  EXPECT_FLOAT_EQ(room_eq_levels[41], -0.41f);
  for (int k : {42, 43, 1000, CURVE_BINS - 1}) EXPECT_FLOAT_EQ(room_eq_levels[k], -0.41f) << k;
  for (int k = 0; k < 16 * block_size; ++k) ASSERT_TRUE(std::isfinite(work_spectrum[2 * k])) << k;

  // No slope: the bins at or below 12 Hz take the level of the first bin above it.
  Params()[P_SLOPE_BELOW_10HZ] = 0.0f;
  // The second call shapes the source curve afresh; building on the levels of the first would keep
  // the old slope.
  ASSERT_EQ(Compute_Measured_Minimum_Phase(ELEMENT), 0);
  EXPECT_FLOAT_EQ(room_eq_levels[0], -0.02f);
  EXPECT_FLOAT_EQ(room_eq_levels[1], -0.02f);

  // A doubled block halves the step per bin (bins 5.86 Hz apart; bin 2 is the last at or below 12 Hz).
  Use_Block(1, 48000);
  Params()[P_SLOPE_BELOW_10HZ] = 10.0f;
  ASSERT_EQ(Compute_Measured_Minimum_Phase(ELEMENT), 0);
  EXPECT_NEAR(room_eq_levels[3] - room_eq_levels[2], 84.7333 / ((f[2] + f[3]) * 0.5), 1e-3);
  EXPECT_FLOAT_EQ(room_eq_levels[3], -0.03f);
}

TEST_F(Room_EQ_Minimum_Phase_Test, CorrectionShapingHoldsBandEdges) {
  for (int k = 0; k < CURVE_BINS; ++k) Curve(RQ_EQ_LEVEL)[k] = -0.01f * k;
  // 20 .. 200 Hz at 48 kHz: bin 1 is the last at or below 20 Hz, bin 17 the last at or below 200 Hz.
  Params()[P_F1] = 20.0f;
  Params()[P_F2] = 200.0f;
  Fill_Work_Spectrum(1.0f, 0.0f);
  ASSERT_EQ(Compute_EQ_Minimum_Phase(ELEMENT), 0);
  // The lower edge copies down from the first bin above it and the upper edge copies up from the
  // bin before it, so the edge bins 1 and 17 are themselves overwritten.
  EXPECT_FLOAT_EQ(room_eq_levels[0], -0.02f);
  EXPECT_FLOAT_EQ(room_eq_levels[1], -0.02f);
  EXPECT_FLOAT_EQ(room_eq_levels[16], -0.16f);
  EXPECT_FLOAT_EQ(room_eq_levels[17], -0.16f);
  EXPECT_FLOAT_EQ(room_eq_levels[CURVE_BINS - 1], -0.16f);

  // A band end below bin 1 (96 kHz, N = 512: bins 23.4 Hz apart): every bin from 1 takes bin 0's level.
  Use_Block(0, 96000);
  Params()[P_F1] = 10.1f;
  Params()[P_F2] = 15.0f;
  ASSERT_EQ(Compute_EQ_Minimum_Phase(ELEMENT), 0);
  // Both edges fall on bin 0 here. Bin 0 first takes bin 1's -0.01, then every later bin takes bin
  // 0's new level; holding the upper end first would leave 0 everywhere.
  EXPECT_FLOAT_EQ(room_eq_levels[0], -0.01f);
  for (int k : {1, 2, 500, CURVE_BINS - 1}) EXPECT_FLOAT_EQ(room_eq_levels[k], -0.01f) << k;
}

TEST_F(Room_EQ_Minimum_Phase_Test, ResultDoesNotDependOnThreadCount) {
  std::vector<float> levels(16 * block_size);
  for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = static_cast<float>(-6.0 * std::sin(k * 0.003));
  std::vector<float> one(2 * levels.size(), 1.0f), many(2 * levels.size(), 1.0f);
  Room_EQ_Gain_Phase(levels.data(), static_cast<int>(levels.size()), 0.5f, one.data(), 1);
  Room_EQ_Gain_Phase(levels.data(), static_cast<int>(levels.size()), 0.5f, many.data(), 5);
  // The comparison is exact. Float sums depend on the order of addition, so sharing the work among
  // threads must not change the order within a bin.
  EXPECT_EQ(one, many);
}

// The integral as it was first written: one bin's sum interval by interval in ascending
// order, the node on the bin itself moved just above it.
std::complex<double> Reference_Bin(const std::vector<float>& L, float low_slope, int j) {
  const int n = static_cast<int>(L.size());
  const float* f = bin_freq_grid;
  std::vector<float> w(n);
  // The rounded constants 6.284 and 3.142 belong to the definition being compared; replacing them
  // with exact values would shift the reference phase.
  for (int k = 0; k < n; ++k) w[k] = static_cast<float>(6.284 * f[k]);
  // Draws a straight line through two bins, level against log frequency, and returns its value
  // where the log is 0. Two equal levels L give 0.115128 * L, the level as a natural logarithm of
  // gain.
  auto end_line = [&](int p, int q) {
    const double lp = std::log(double(w[p])), lq = std::log(double(w[q]));
    return (lq * 0.11512779184895233 * L[p] - lp * 0.11512779184895233 * L[q]) / (lq - lp);
  };
  const float v_lo = static_cast<float>(end_line(0, 10) + low_slope * (std::log(double(w[0])) - 1.0));
  const float v_hi = static_cast<float>(end_line(n - 4096, n - 1));
  const float t_lo = static_cast<float>(2.0 * w[0] / 3.142);
  const float t_hi = static_cast<float>(2.0 / (w[n - 1] * 3.142));
  const float lj = L[j], wj = w[j];
  float sum = 0.0f;
  for (int k = 0; k + 1 < n; ++k) {
    float u_lo = w[k], z_lo = L[k], u_hi = w[k + 1], z_hi = L[k + 1];
    // With the node left on the bin itself, both the level difference and the frequency difference
    // would be 0, giving 0 / 0. The two intervals that touch bin j therefore use a node slightly
    // above it.
    if (k == j) {
      u_lo = static_cast<float>(6.284 * f[j] + 0.1508 * (f[j + 1] - f[j]));
      z_lo = static_cast<float>(L[j] + 0.02 * (L[j + 1] - L[j]));
    } else if (k == j - 1) {
      u_hi = static_cast<float>(6.284 * f[j] + 0.1508 * (f[j] - f[j - 1]));
      z_hi = static_cast<float>(L[j] + 0.02 * (L[j] - L[j - 1]));
    }
    const float g_lo = (z_lo - lj) / ((u_lo - wj) * (u_lo + wj));
    const float g_hi = (z_hi - lj) / ((u_hi - wj) * (u_hi + wj));
    // Trapezoid rule: the factor is half of 0.115128, so it averages the two ends and converts dB
    // in one step.
    sum += 0.057563895924476166f * (g_lo + g_hi) * (u_hi - u_lo);
  }
  const double fj = f[j], a = 0.11512779184895233 * L[j];
  // Three parts make the phase: the stretch below the first bin, the summed intervals, and the
  // stretch above the last bin, where the end lines stand in for measured levels.
  const double phase = -(t_lo / (6.284 * fj)) * (v_lo - a) + 4.0 * fj * sum + t_hi * 6.284 * fj * (v_hi - a);
  return std::polar(double(static_cast<float>(std::pow(10.0, 0.05 * L[j]))), phase);
}

TEST_F(Room_EQ_Minimum_Phase_Test, MatchesTheSerialDefinitionIncludingTheEdgeBins) {
  std::vector<float> levels(16 * block_size);
  for (std::size_t k = 0; k < levels.size(); ++k)
    levels[k] = static_cast<float>(-6.0 * std::sin(k * 0.003) - 3.0 * std::exp(-double(k) / 40.0));
  const int n = static_cast<int>(levels.size());
  std::vector<float> spectrum(2 * levels.size(), 1.0f);
  Room_EQ_Gain_Phase(levels.data(), n, 0.5f, spectrum.data(), 0);
  // The first and last bins have an interval on one side only, so just one of the two moved nodes
  // applies to them.
  for (int j : {0, 1, 2, 3, 4, 7, 8, 9, 63, 64, 65, 1000, n / 2, n - 66, n - 65, n - 9, n - 3, n - 2, n - 1}) {
    const std::complex<double> expected = Reference_Bin(levels, 0.5f, j);
    const std::complex<double> got(spectrum[2 * j], spectrum[2 * j + 1]);
    // Angles wrap at 180 degrees, so 179.99 against -179.99 must count as 0.02 apart, not 359.98.
    EXPECT_NEAR(std::remainder(std::arg(got) - std::arg(expected), 2 * PI) * 180 / PI, 0.0, 0.05) << j;
    EXPECT_NEAR(std::abs(got), std::abs(expected), 1e-5 * std::abs(expected)) << j;
  }
}

TEST_F(Room_EQ_Minimum_Phase_Test, ACancelledIntegralWritesNothing) {
  std::vector<float> levels(16 * block_size, -3.0f);
  std::vector<float> spectrum(2 * levels.size(), 1.0f);
  // The flag is already set when the call starts, so the routine must return false and leave the
  // output at its fill.
  const std::atomic<bool> cancel{true};
  EXPECT_FALSE(Room_EQ_Gain_Phase(levels.data(), static_cast<int>(levels.size()), 0.0f, spectrum.data(), 0,
                                  {&cancel, nullptr}));
  for (float v : spectrum) ASSERT_EQ(v, 1.0f);
}

}  // namespace
