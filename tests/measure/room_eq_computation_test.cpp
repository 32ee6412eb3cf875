/*
 * Tests how the room equaliser turns measured locations into an average, a correction and delay
 * curves, and how the correction is carried into the working channel. A typical test sets
 * parameters and location curves through the Room_EQ_Test fixture, calls Recompute_Room_EQ and
 * reads the results from room_eq_curves. Transfer_Room_EQ_Correction takes the correction's level
 * and phase curves from there and writes real and imaginary pairs to Correction_Spectra. Both
 * calls return 0 when they did their work and 1 when the state is unusable. Levels are held
 * relative to 90 dB, so a stored 0 means 90 dB.
 */
#include "measure/room_eq_computation.h"

#include <cmath>

#include "tests/measure/room_eq_fixture.h"

namespace {

using Room_EQ_Computation_Test = Room_EQ_Test;

auto Constant(float v) {
  // The value is captured by copy, because the parameter is gone by the time the lambda is called.
  return [v](int) { return v; };
}

// Both ends of the range are included. Each entry in it must be allocated, since values is read
// without a null check.
bool All_Finite(int first_entry, int last_entry) {
  for (int e = first_entry; e <= last_entry; ++e)
    for (int k = 0; k < CURVE_BINS; ++k)
      if (!std::isfinite(room_eq_curves[e]->values[k])) return false;
  return true;
}

TEST_F(Room_EQ_Computation_Test, OneLocationIsTheAverage) {
  // The phase stays within +-100 degrees, clear of the wrap at 180, so the average can be compared
  // bin by bin.
  Measure_Location(2, [](int k) { return static_cast<float>(-5.0 + 3.0 * std::sin(k * 0.01)); },
                   [](int k) { return static_cast<float>(100.0 * std::cos(k * 0.002)); });
  ASSERT_EQ(Recompute_Room_EQ(), 0);
  for (int k = 0; k < CURVE_BINS; k += 97) {
    ASSERT_NEAR(Curve(RQ_AVERAGE_LEVEL)[k], Curve(RQ_LOCATION_LEVEL + 2)[k], 1e-3) << k;
    ASSERT_NEAR(Curve(RQ_AVERAGE_PHASE)[k], Curve(RQ_LOCATION_PHASE + 2)[k], 1e-2) << k;
  }
  EXPECT_EQ(room_eq_curves[RQ_AVERAGE_LEVEL]->Visible, 1.0f);
  EXPECT_EQ(room_eq_curves[RQ_AVERAGE_LEVEL]->Red, static_cast<float>(pen_table[1].Red));
  EXPECT_EQ(room_eq_curves[RQ_GROUP_DELAY]->Thickness, static_cast<float>(pen_table[16].Thickness));
  EXPECT_TRUE(All_Finite(RQ_EQ_LEVEL, RQ_AVERAGE_PHASE));
}

TEST_F(Room_EQ_Computation_Test, OpposedPhasesCancelInVectorAverageButNotInScalar) {
  Measure_Location(0, Constant(0.0f), Constant(0.0f));
  Measure_Location(4, Constant(0.0f), Constant(180.0f));
  // The vector pass runs first and leaves a phase behind, so the zeros expected in the scalar pass
  // also show that old values were overwritten.
  for (const float scalar : {0.0f, 1.0f}) {
    Params()[P_SCALAR_AVERAGE] = scalar;
    ASSERT_EQ(Recompute_Room_EQ(), 0);
    if (scalar == 1.0f) {
      EXPECT_NEAR(Curve(RQ_AVERAGE_LEVEL)[1000], 0.0f, 1e-4);
    } else {
      // 180 degrees through the program's 57.288 is not quite pi: the vector average leaves
      // sin(180 / 57.288) / 2 of the level, about 74 dB down.
      EXPECT_NEAR(Curve(RQ_AVERAGE_LEVEL)[1000], 20.0 * std::log10(std::fabs(std::sin(180.0 / 57.288)) / 2.0), 0.05);
    }
    if (scalar == 1.0f) {
      for (int e : {RQ_AVERAGE_PHASE, RQ_EXCESS_PHASE, RQ_UNWRAPPED_SHOWN, RQ_UNWRAPPED_DELAY})
        for (int k = 0; k < CURVE_BINS; ++k) ASSERT_EQ(Curve(e)[k], 0.0f) << e << " bin " << k;
      // The last bin is left out, because the group delay is a slope between a bin and the next
      // one.
      for (int k = 0; k + 1 < CURVE_BINS; ++k) ASSERT_EQ(Curve(RQ_GROUP_DELAY)[k], 0.0f) << k;
    }
  }
}

// The floor keeps the logarithm of zero out of the curves. Without it the average would be minus
// infinity and All_Finite would fail.
TEST_F(Room_EQ_Computation_Test, SilentLocationAveragesToTheFloorLevel) {
  Measure_Location(1, Constant(-1000.0f), Constant(0.0f));  // 10^(-45) underflows to 0
  ASSERT_EQ(Recompute_Room_EQ(), 0);
  EXPECT_NEAR(Curve(RQ_AVERAGE_LEVEL)[500], -220.0f, 1e-3);  // 10 log10(1e-13) - 90
  EXPECT_TRUE(All_Finite(RQ_EQ_LEVEL, RQ_AVERAGE_PHASE));
}

TEST_F(Room_EQ_Computation_Test, CutsOnlyAboveThresholdInsideBand) {
  // 48 kHz, N = 512: bin 2 lies exactly at 23.4375 Hz and bin 17 at 199.21875 Hz.
  Params()[P_F1] = 23.4375f;
  // Both edges are exact in a float, with a bin spacing of 11.71875 Hz, so rounding cannot decide
  // on which side of an edge a bin falls.
  Params()[P_F2] = 199.21875f;
  Measure_Location(0, [](int k) { return k == 10 ? 0.0f : 5.0f; }, Constant(0.0f));
  eq_threshold_position = 70;  // T = 0: everything above 90 dB comes down to 90 dB
  ASSERT_EQ(Recompute_Room_EQ(), 0);
  const float* eq = Curve(RQ_EQ_LEVEL);
  EXPECT_EQ(eq[2], 0.0f);                 // exactly at From_Hz: no correction
  EXPECT_NEAR(eq[3], -5.0f, 1e-4);
  EXPECT_NEAR(eq[10], 0.0f, 1e-4);        // at the threshold: no correction
  EXPECT_NEAR(eq[17], -5.0f, 1e-4);       // exactly at To_Hz: corrected
  EXPECT_EQ(eq[18], 0.0f);
  // The equalised level is the average plus the correction: 5 - 5 = 0 at bin 5 inside the band,
  // and 5 + 0 = 5 at bin 100 outside it.
  EXPECT_NEAR(Curve(RQ_EQUALISED_LEVEL)[5], 0.0f, 1e-4);
  EXPECT_NEAR(Curve(RQ_EQUALISED_LEVEL)[100], 5.0f, 1e-4);
  for (int k = 0; k < CURVE_BINS; ++k) ASSERT_LE(eq[k], 0.0f);
  // A cut has a lagging-then-leading minimum phase, never a NaN.
  EXPECT_TRUE(All_Finite(RQ_EQ_LEVEL, RQ_AVERAGE_PHASE));
  // The level correction at bin 10 is 0 but its phase is not, because a minimum phase at one bin
  // depends on the levels of the whole curve.
  EXPECT_NE(Curve(RQ_EQ_PHASE)[10], 0.0f);
}

// With no measured location the average is a flat 0, which lies 10 dB above T = 70 - 80 = -10. Bin
// 5, at 58.6 Hz in the 20 to 200 Hz band, is therefore cut by -10 - 0 = -10 dB.
TEST_F(Room_EQ_Computation_Test, NoLocationWithThresholdBelowReferenceCutsWholeBand) {
  eq_threshold_position = 80;  // T = -10
  ASSERT_EQ(Recompute_Room_EQ(), 0);
  EXPECT_EQ(Curve(RQ_AVERAGE_LEVEL)[5], 0.0f);
  EXPECT_EQ(Curve(RQ_EQ_LEVEL)[5], -10.0f);
  EXPECT_EQ(Curve(RQ_EQ_LEVEL)[1], 0.0f);    // 11.7 Hz, below the band
  EXPECT_EQ(Curve(RQ_EQ_LEVEL)[100], 0.0f);  // 1.17 kHz, above it
}

TEST_F(Room_EQ_Computation_Test, RefusedCorrectionPhaseIsZero) {
  Measure_Location(0, Constant(5.0f), Constant(0.0f));
  // Equal edges leave an empty band, as the lower edge is excluded. The recompute still returns 0,
  // and the phase must be exactly 0 in every bin.
  Params()[P_F1] = 150.0f;
  Params()[P_F2] = 150.0f;
  ASSERT_EQ(Recompute_Room_EQ(), 0);
  for (int k = 0; k < CURVE_BINS; ++k) ASSERT_EQ(Curve(RQ_EQ_PHASE)[k], 0.0f) << k;
}

TEST_F(Room_EQ_Computation_Test, DriverCorrectionUsesFirstDriverOnThePortAndLowBinsOnly) {
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    work_channel->Correction_Spectra[1][2 * k] = 0.5f;  // |D| = -3.01 dB at 45 degrees
    work_channel->Correction_Spectra[1][2 * k + 1] = 0.5f;
    // Element 2 is on the same port but stands for +6.02 dB, so using it instead of element 1
    // would clearly miss the expected -3.0103 dB.
    work_channel->Correction_Spectra[2][2 * k] = 2.0f;
  }
  struct Case { float port; float level; float phase; };
  // Both drivers have P_OUTPUT_PORT 3, which this parameter selects with the value 2. A value of 5
  // matches neither driver and gives the same result as RQ_NO_DRIVER_CORRECTION.
  const Case cases[] = {{2.0f, -3.0103f, 45.0f}, {5.0f, 0.0f, 0.0f}, {RQ_NO_DRIVER_CORRECTION, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    Params()[P_CORRECT_WITH_OUTPUT] = c.port;
    ASSERT_EQ(Recompute_Room_EQ(), 0);
    EXPECT_NEAR(Curve(RQ_AVERAGE_LEVEL)[100], c.level, 1e-3) << c.port;
    EXPECT_NEAR(Curve(RQ_AVERAGE_PHASE)[100], c.phase, 1e-2) << c.port;
    // The driver's spectrum has SPECTRUM_BINS bins, so this is the first bin that it does not
    // reach.
    EXPECT_EQ(Curve(RQ_AVERAGE_LEVEL)[SPECTRUM_BINS], 0.0f) << c.port;
  }
}

TEST_F(Room_EQ_Computation_Test, PureDelayGivesConstantExcessGroupDelay) {
  // Flat level, phase of a 1-ms delay wrapped to +-180 degrees.
  Params()[P_SLOPE_BELOW_10HZ] = 0.0f;
  Measure_Location(0, Constant(0.0f), [](int k) {
    // The remainder lies within +-180 degrees: at 750 Hz the phase is -270, which becomes +90. The
    // unwrapping has to undo these jumps.
    return static_cast<float>(std::remainder(-360.0 * 0.001 * bin_freq_grid[k], 360.0));
  });
  ASSERT_EQ(Recompute_Room_EQ(), 0);
  // The slope of the unwrapped phase is -0.36 degrees per Hz, shown as 9/pi times it. The
  // program's 57.288 degrees per radian moves the arctangent's wrap to +-179.975 degrees, so
  // steps next to a wrap are off by a few hundredths of a degree and are skipped here.
  const float* wrapped = Curve(RQ_AVERAGE_PHASE);
  for (int k = 20; k < 8000; k += 37) {
    // At bin 20, which is 234.375 Hz, the unwrapped phase should be -0.36 * 234.375 = -84.375
    // degrees.
    ASSERT_NEAR(Curve(RQ_UNWRAPPED_DELAY)[k], -0.36 * bin_freq_grid[k], 0.5) << k;
    if (std::fabs(wrapped[k]) > 179.5f || std::fabs(wrapped[k + 1]) > 179.5f) continue;
    ASSERT_NEAR(Curve(RQ_GROUP_DELAY)[k], 9.0 * 0.36 / 3.141592653589793, 0.002) << k;
  }
}

TEST_F(Room_EQ_Computation_Test, NonFiniteInputsNeverReachCurvesOrCorrection) {
  // The bad level, the bad phase and the bad driver value sit in bins 50, 60 and 70, so that none
  // of them hides another.
  Measure_Location(0, [](int k) { return k == 50 ? NAN : 3.0f; }, [](int k) { return k == 60 ? INFINITY : 0.0f; });
  for (int k = 0; k < SPECTRUM_BINS; ++k) work_channel->Correction_Spectra[1][2 * k] = k == 70 ? NAN : 1.0f;
  Params()[P_CORRECT_WITH_OUTPUT] = 2.0f;
  ASSERT_EQ(Recompute_Room_EQ(), 0);
  EXPECT_TRUE(All_Finite(RQ_EQ_LEVEL, RQ_AVERAGE_PHASE));
  EXPECT_LT(Curve(RQ_AVERAGE_LEVEL)[50], -200.0f);  // the unreadable bin counts as silence
  // The transfer reads the curves just recomputed, so it has to follow that call for this check to
  // cover the same bad input.
  ASSERT_EQ(Transfer_Room_EQ_Correction(), 0);
  for (int k = 0; k < 2 * SPECTRUM_BINS; ++k) ASSERT_TRUE(std::isfinite(work_channel->Correction_Spectra[ELEMENT][k]));
}

TEST_F(Room_EQ_Computation_Test, TransferWritesCorrectionWithOrWithoutPhase) {
  for (int k = 0; k < CURVE_BINS; ++k) {
    Curve(RQ_EQ_LEVEL)[k] = -6.0f;
    Curve(RQ_EQ_PHASE)[k] = -30.0f;
  }
  Curve(RQ_EQ_LEVEL)[SPECTRUM_BINS] = 99.0f;  // beyond the correction's bins: never read
  // A level of -6 dB is a factor of 10^(-6 / 20) = 0.501. With the phase of -30 degrees the pair
  // is about (0.434, -0.251), and with amplitude only it is (0.501, 0).
  const double m = std::pow(10.0, -0.3), p = -30.0 / 57.288;
  for (float amplitude_only : {0.0f, 1.0f}) {
    Params()[P_EQ_AMPLITUDE_ONLY] = amplitude_only;
    ASSERT_EQ(Transfer_Room_EQ_Correction(), 0);
    const float* c = work_channel->Correction_Spectra[ELEMENT];
    for (int k : {0, 1000, SPECTRUM_BINS - 1}) {
      EXPECT_NEAR(c[2 * k], amplitude_only == 1.0f ? m : m * std::cos(p), 1e-6) << k;
      EXPECT_NEAR(c[2 * k + 1], amplitude_only == 1.0f ? 0.0 : m * std::sin(p), 1e-6) << k;
    }
  }
}

TEST_F(Room_EQ_Computation_Test, UnusableStateChangesNothing) {
  // The two 42s are markers. Both functions have to check the state before they write, or a
  // refused call would overwrite one of them.
  Curve(RQ_AVERAGE_LEVEL)[7] = 42.0f;
  work_channel->Correction_Spectra[ELEMENT][0] = 42.0f;
  selected_element = MAX_ELEMENTS;
  EXPECT_EQ(Recompute_Room_EQ(), 1);
  EXPECT_EQ(Transfer_Room_EQ_Correction(), 1);
  // A valid element again, so that the next refusal can only come from the empty grid.
  selected_element = ELEMENT;
  for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = 0.0f;  // grid never built
  EXPECT_EQ(Recompute_Room_EQ(), 1);
  EXPECT_EQ(Curve(RQ_AVERAGE_LEVEL)[7], 42.0f);
  EXPECT_EQ(work_channel->Correction_Spectra[ELEMENT][0], 42.0f);
}

TEST_F(Room_EQ_Computation_Test, LocationRecomputeKeepsAverageAttributes) {
  room_eq_curves[RQ_AVERAGE_LEVEL]->Has_Data = 1.0f;
  // The argument decides whether the attributes of the average curve are set again. This call has
  // to come first, because the one with true clears the Has_Data mark that is checked here.
  ASSERT_EQ(Recompute_Room_EQ(false), 0);
  EXPECT_EQ(room_eq_curves[RQ_AVERAGE_LEVEL]->Has_Data, 1.0f);
  ASSERT_EQ(Recompute_Room_EQ(true), 0);
  EXPECT_EQ(room_eq_curves[RQ_AVERAGE_LEVEL]->Has_Data, 0.0f);
}

}  // namespace
