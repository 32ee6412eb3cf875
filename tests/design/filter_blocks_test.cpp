// The filter blocks against values computed here independently: polynomial transfer
// functions evaluated in complex double, and closed forms.
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "design/filter_blocks.h"
#include "design_fixture.h"

namespace {

using cd = std::complex<double>;

// Slots not passed in are zero, so the block is not by-passed. Q/R and gain default to 0 for the
// cases that don't depend on them.
Element_Params Filter(int configuration, int type, float fc, float q_r = 0.0f, float gain = 0.0f) {
  Element_Params p{};
  p[P_FILTER_CONFIGURATION] = static_cast<float>(configuration);
  p[P_FILTER_TYPE] = static_cast<float>(type);
  p[P_FILTER_FREQUENCY] = fc;
  p[P_Q_R] = q_r;
  p[P_FILTER_GAIN_DB] = gain;
  return p;
}

// The block is taken by value, so whatever Filter_Params_Response writes back into it, such as a
// clamped R, is lost with the copy. A test of the write-back has to call that function itself.
cd Response(Element_Params p, double f) {
  float out[2];
  Filter_Params_Response(out, static_cast<float>(f), p);
  return {out[0], out[1]};
}

double Db(cd h) { return 20.0 * std::log10(std::abs(h)); }

// Low-pass prototypes evaluated from their polynomials; s = i f / fc.
cd Evaluate(const std::vector<double>& descending, cd s) {
  // Horner's rule, highest power first: {1, 3, 3} gives ((1)s + 3)s + 3 = s^2 + 3s + 3.
  cd v = 0;
  for (double c : descending) v = v * s + c;
  return v;
}

// Reverse Bessel polynomials, normalised by the factor that puts -3 dB at fc.
cd Bessel_Reference(int order, bool high_pass, double x) {
  // One row for each supported order: 1, 2, 3, 4 and 8. The constant term comes last, and dividing
  // it by the polynomial makes the gain exactly 1 at s = 0.
  static const std::vector<std::vector<double>> poly = {
      {1, 1}, {1, 3, 3}, {1, 6, 15, 15}, {1, 10, 45, 105, 105},
      {1, 36, 630, 6930, 51975, 270270, 945945, 2027025, 2027025}};
  // One factor for each row of poly, in the same order. It stretches the frequency axis so that x
  // = 1 is the corner; first order needs none, since 1 / (1 + i) is already -3.01 dB.
  static const double k[] = {1.0, 1.35994, 1.74993, 2.13011, 3.17002};
  const int i = order == 8 ? 4 : order - 1;
  // A high-pass is the low-pass with s replaced by 1/s. For s = ix that is -i/x, but the
  // polynomial is evaluated here at +i/x, which yields the conjugate; the return statement turns
  // it back.
  const cd s(0, high_pass ? k[i] / x : k[i] * x);
  const cd h = poly[i].back() / Evaluate(poly[i], s);
  return high_pass ? std::conj(h) : h;
}

}  // namespace

// The name functions take the float stored in the record. A fraction (3.5), an index past the last
// name (12), a negative one and a NaN must all give an empty string, not a neighbouring name.
TEST(Filter_Blocks, NameTables) {
  EXPECT_STREQ(filter_configuration_names[0], "Bessel");
  EXPECT_STREQ(filter_configuration_names[11], "Keele TWE");
  EXPECT_STREQ(filter_type_names[4], "LP -48dB/oct");
  EXPECT_STREQ(filter_type_names[9], "HP +48dB/oct");
  EXPECT_STREQ(Filter_Configuration_Name(3.0f), "Q-Parametric");
  EXPECT_STREQ(Filter_Configuration_Name(3.5f), "");
  EXPECT_STREQ(Filter_Configuration_Name(12.0f), "");
  EXPECT_STREQ(Filter_Type_Name(-1.0f), "");
  EXPECT_STREQ(Filter_Type_Name(std::nanf("")), "");
}

TEST(Filter_Blocks, ButterworthMagnitudeFollowsTheMaximallyFlatLaw) {
  // Types 0 to 4 are the low-passes and 5 to 9 the high-passes, with the same five orders in each
  // half. Type 7 gives 7 % 5 = 2, so a third-order high-pass.
  const int orders[] = {1, 2, 3, 4, 8};
  for (int type = 0; type < 10; ++type) {
    const int order = orders[type % 5];
    for (double x : {0.1, 0.5, 1.0, 2.0, 7.0}) {
      const double xe = type >= 5 ? 1.0 / x : x;  // a high-pass mirrors the low-pass
      // For first order at x = 2 this is -10 log10(1 + 4) = -6.99 dB. At x = 1 it is -3.01 dB
      // whatever the order.
      const double expected = -10.0 * std::log10(1.0 + std::pow(xe, 2 * order));
      // The fourth-order form carries a rounded 6.8429 in its denominator: 0.017 dB at most.
      EXPECT_NEAR(Db(Response(Filter(1, type, 1000, 0), 1000 * x)), expected, 0.02)
          << "type " << type << " x " << x;
    }
    EXPECT_NEAR(Db(Response(Filter(1, type, 1000), 1000)), -3.0103, 0.01) << type;
  }
  // First-order low-pass at x = 2: 1 / (1 + 2i).
  const cd h = Response(Filter(1, 0, 1000), 2000);
  // 1 / (1 + 2i) = (1 - 2i) / 5. The sign of the imaginary part fixes the phase convention: a
  // low-pass lags.
  EXPECT_NEAR(h.real(), 0.2, 1e-7);
  EXPECT_NEAR(h.imag(), -0.4, 1e-7);
}

TEST(Filter_Blocks, ButterworthPhaseMatchesThePoles) {
  // Second order: 1 / (s^2 + sqrt2 s + 1); fourth order from its two pole pairs.
  for (double x : {0.3, 1.0, 3.0}) {
    const cd s(0, x);
    const cd second = 1.0 / (s * s + std::sqrt(2.0) * s + 1.0);
    const cd fourth = 1.0 / ((s * s + 0.765367 * s + 1.0) * (s * s + 1.847759 * s + 1.0));
    EXPECT_NEAR(std::arg(Response(Filter(1, 1, 100), 100 * x)), std::arg(second), 2e-3) << x;
    EXPECT_NEAR(std::arg(Response(Filter(1, 3, 100), 100 * x)), std::arg(fourth), 2e-3) << x;
    // The high-pass is read at 100 / x, the mirror image of 100 * x, so its magnitude equals that
    // of the low-pass and its phase is the opposite one. That is why the second-order reference is
    // conjugated.
    EXPECT_NEAR(std::arg(Response(Filter(1, 6, 100), 100 / x)), std::arg(std::conj(second)), 2e-3) << x;
  }
}

TEST(Filter_Blocks, BesselMatchesItsPolynomials) {
  const int orders[] = {1, 2, 3, 4, 8};
  for (int type = 0; type < 10; ++type) {
    for (double x : {0.05, 0.5, 1.0, 2.0, 10.0}) {
      const cd expected = Bessel_Reference(orders[type % 5], type >= 5, x);
      const cd got = Response(Filter(0, type, 500), 500 * x);
      // The distance between the complex values catches a wrong phase as well as a wrong level.
      // The tolerance has an absolute part, because deep in the stop band a purely relative one
      // would shrink to nothing.
      EXPECT_NEAR(std::abs(got - expected), 0.0, 1e-6 + 1e-6 * std::abs(expected)) << type << " " << x;
    }
    EXPECT_NEAR(Db(Response(Filter(0, type, 500), 500)), -3.0, 0.1) << type;
  }
  // The eighth-order high-pass far below its corner is finite and nearly zero.
  const cd h = Response(Filter(0, 9, 1000), 0.01);
  // Here k / x is 3.17e5 and its eighth power about 1e44, so the exact magnitude is near 2e-38, at
  // the bottom of the normal float range. Intermediate powers of that size could overflow in
  // single precision.
  EXPECT_TRUE(std::isfinite(h.real()) && std::isfinite(h.imag()));
  EXPECT_LT(std::abs(h), 1e-20);
}

TEST(Filter_Blocks, LinkwitzPairsSumFlat) {
  // -6.02 dB is half the amplitude. Both halves of a pair must have it at the corner for their sum
  // to reach 1.
  for (int type : {1, 3, 4, 6, 8, 9}) EXPECT_NEAR(Db(Response(Filter(2, type, 2000), 2000)), -6.0206, 0.01) << type;
  for (double f : {20.0, 300.0, 1000.0, 2000.0, 2500.0, 9000.0, 20000.0}) {
    // The 24 dB halves are in phase at every frequency, so they simply add up to a flat level.
    const cd sum24 = Response(Filter(2, 3, 2000), f) + Response(Filter(2, 8, 2000), f);
    EXPECT_NEAR(Db(sum24), 0.0, 0.003) << f;
    // The 12 dB halves are in opposite phase and would cancel at the corner. With one inverted, (1
    // - s^2) / (1 + s)^2 = (1 - s) / (1 + s), whose magnitude is 1 everywhere.
    const cd diff12 = Response(Filter(2, 1, 2000), f) - Response(Filter(2, 6, 2000), f);
    EXPECT_NEAR(Db(diff12), 0.0, 0.003) << f;
  }
  // A Linkwitz filter is a Butterworth filter applied twice, so its order is even. The 6 and 18 dB
  // types pass the signal unchanged.
  for (int odd : {0, 2, 5, 7}) EXPECT_EQ(Response(Filter(2, odd, 2000), 700), cd(1, 0)) << odd;
}

TEST(Filter_Blocks, ParametricBoostAndCutAreInverses) {
  for (double q : {0.5, 2.0, 8.0}) {
    for (double f : {50.0, 700.0, 1000.0, 1400.0, 15000.0}) {
      // The complex product is compared with 1, so the cut has to undo the phase of the boost as
      // well as its level.
      const cd product = Response(Filter(3, 0, 1000, q, 6), f) * Response(Filter(3, 0, 1000, q, -6), f);
      EXPECT_NEAR(std::abs(product - cd(1, 0)), 0.0, 1e-5) << q << " " << f;
    }
    EXPECT_NEAR(Db(Response(Filter(3, 0, 1000, q, 6), 1000)), 6.0, 1e-4);
    EXPECT_NEAR(Db(Response(Filter(3, 0, 1000, q, -6), 1000)), -6.0, 1e-4);
  }
  // A Q this close to zero turns the block neutral, even with 12 dB of gain set.
  EXPECT_EQ(Response(Filter(3, 0, 1000, 0.001f, 12), 1000), cd(1, 0));
}

TEST(Filter_Blocks, ShelvingLevels) {
  struct Case {
    int configuration;
    double f, db;
  };
  // With 6 dB set, the corner lies at half the gain in decibels, 3 dB. Configurations 6 and 7 lift
  // the highs, 4 and 5 the lows. 6 and 4 are still 0.02 dB short at twenty times or a twentieth of
  // the corner, where 7 and 5 have arrived, hence 5.98 against 6.0.
  const Case cases[] = {
      {6, 10, 0.0},  {6, 1000, 3.0}, {6, 20000, 5.98}, {7, 10, 0.0}, {7, 1000, 3.0}, {7, 20000, 6.0},
      {4, 100000, 0.0}, {4, 1000, 3.0}, {4, 50, 5.98}, {5, 100000, 0.0}, {5, 1000, 3.0}, {5, 50, 6.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(Db(Response(Filter(c.configuration, 0, 1000, 0, 6), c.f)), c.db, 0.01)
        << c.configuration << " at " << c.f;
}

TEST(Filter_Blocks, KeeleTapersClampAndShape) {
  struct Case {
    int configuration;
    float r, clamped;
  };
  // Configurations 8 and 9 keep R within 2 to 4, configurations 10 and 11 within 1 to 3. The last
  // case is already inside its range and must come back unaltered.
  for (const Case c : {Case{8, 1.5f, 2.0f}, Case{9, 9.0f, 4.0f}, Case{10, 0.5f, 1.0f}, Case{11, 3.5f, 3.0f},
                       Case{8, 2.5f, 2.5f}}) {
    Element_Params p = Filter(c.configuration, 0, 1000, c.r);
    float out[2];
    Filter_Params_Response(out, 500, p);
    EXPECT_EQ(p[P_Q_R], c.clamped) << c.configuration;  // clamped and written back
  }

  // With R = 3 the taper runs from Fc = 1000 down to zero at R * Fc = 3000. Below Fc the gain is
  // exactly 1; beyond the end it is held at 1e-9, or -180 dB, so that its logarithm stays finite.
  const Element_Params w3 = Filter(8, 0, 1000, 3.0f);
  EXPECT_EQ(Response(w3, 900).real(), 1.0);
  EXPECT_NEAR(Response(w3, 1000).real(), 1.0, 1e-6);
  EXPECT_NEAR(Response(w3, 3000).real(), 0.0, 1e-6);
  EXPECT_FLOAT_EQ(Response(w3, 3500).real(), 1e-9f);
  // Configuration 9 is the complement of 8 plus 0.0001: 1 - 1 + 0.0001 where 8 passes everything,
  // and 1.0001 where 8 has ended.
  EXPECT_NEAR(Response(Filter(9, 0, 1000, 3.0f), 800).real(), 0.0001, 1e-7);
  EXPECT_NEAR(Response(Filter(9, 0, 1000, 3.0f), 4000).real(), 1.0001, 1e-5);

  // The narrow taper ends at R^2 * Fc: with R = 2 it falls from 1 at 1000 through 1/3 at 2000 to 0
  // at 4000. Configuration 11 is its complement with the same 0.0001 added.
  const Element_Params n2 = Filter(10, 0, 1000, 2.0f);
  EXPECT_NEAR(Response(n2, 1000).real(), 1.0, 1e-6);
  EXPECT_NEAR(Response(n2, 2000).real(), 1.0 / 3, 1e-6);
  EXPECT_NEAR(Response(n2, 3000).real(), 1.0 / 6, 1e-6);
  EXPECT_NEAR(Response(n2, 4000).real(), 0.0, 1e-6);
  EXPECT_NEAR(Response(Filter(11, 0, 1000, 2.0f), 3000).real(), 1.0 - 1.0 / 6 + 0.0001, 1e-6);
  // The tapers are real gains and turn no phase.
  EXPECT_EQ(Response(n2, 3000).imag(), 0.0);
}

TEST(Filter_Blocks, BypassIsExactlyOne) {
  Element_Params p = Filter(1, 4, 1000);
  p[P_BYPASS] = 1.0f;
  EXPECT_EQ(Response(p, 5000), cd(1, 0));
  // Only the stored value 1 by-passes; a half does not count as set.
  p[P_BYPASS] = 0.5f;
  EXPECT_NE(Response(p, 5000), cd(1, 0));
}

TEST(Filter_Blocks, ValuesFromACorruptRecordNeverGiveNonFiniteResults) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float bad_values[] = {nan, inf, -inf, 0.0f, -5.0f, 1e38f, 1e-38f};
  for (int configuration = 0; configuration < 12; ++configuration) {
    for (int type : {0, 4, 5, 9}) {
      for (float v : bad_values) {
        for (int slot : {P_FILTER_FREQUENCY, P_Q_R, P_FILTER_GAIN_DB}) {
          // One slot at a time is spoilt while the rest stay plausible, so a failure names its
          // cause. The block is shared by the five frequencies that follow, so a value clamped at
          // the first stays clamped for the others.
          Element_Params p = Filter(configuration, type, 1000, 1.0f, 6.0f);
          p[slot] = v;
          for (float f : {0.0f, 0.01f, 1000.0f, 3e6f, nan}) {
            float out[2];
            Filter_Params_Response(out, f, p);
            ASSERT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]))
                << configuration << "/" << type << " slot " << slot << " = " << v << " at " << f;
          }
        }
      }
    }
  }
  // An index outside the tables gives the neutral block.
  for (float bad : {nan, 12.0f, -3.0f, 1e30f}) {
    Element_Params p = Filter(0, 0, 1000);
    p[P_FILTER_CONFIGURATION] = bad;
    EXPECT_EQ(Response(p, 100), cd(1, 0)) << bad;
  }
}

TEST_F(Design_Test, FilterBlockResponseReadsTheWorkingCopy) {
  // Params is filled directly, without adding an element, because the response depends on the
  // parameters alone. The numbers are those of the first-order low-pass at x = 2.
  work_channel->Params[4] = Filter(1, 0, 1000);
  float out[2];
  Filter_Block_Response(out, 2000, 4);
  EXPECT_NEAR(out[0], 0.2f, 1e-7);
  EXPECT_NEAR(out[1], -0.4f, 1e-7);
  // Index 32 is answered with the neutral 1 + 0i instead of a filter.
  Filter_Block_Response(out, 2000, 32);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 0.0f);
}

// Every value the filter dialog can store (gain up to 100 dB and without lower limit, Q/R up
// to 1000, any positive Fc) is evaluated exactly, not bent into a narrower range.
TEST(Filter_Blocks, WholeRangeOfStoredValuesIsEvaluatedExactly) {
  const auto parametric = [](double q, double gain_db, double x) {
    // a2 is the gain as an amplitude ratio. A boost multiplies the numerator by it, a cut the
    // denominator, so at x = 1, where u is 0, alpha / gamma equals a2 in both cases.
    const double a2 = std::pow(10.0, gain_db / 20);
    const double alpha = gain_db >= 0 ? a2 / q : 1 / q;
    const double gamma = gain_db >= 0 ? 1 / q : 1 / (q * a2);
    const double u = 1 - x * x;
    return cd(u, alpha * x) / cd(u, gamma * x);
  };
  struct Case {
    const char* what;
    Element_Params p;
    double f;
    double expected_db;
    double tolerance_db;
  };
  // Most expected levels are the plain gain or -3.01 dB, read at Fc or far out on the shelf. The
  // case beside Fc needs the formula: at Q = 1000 the peak is about 1 Hz wide, so 1001 Hz lies on
  // its flank, at about 2.03 dB of the 6.
  const Case cases[] = {
      {"boost of 80 dB at Fc", Filter(3, 0, 1000, 500.0f, 80.0f), 1000, 80.0, 0.01},
      {"boost at the 100 dB limit", Filter(3, 0, 1000, 2.0f, FILTER_GAIN_MAX_DB), 1000, 100.0, 0.01},
      {"cut of 150 dB at Fc", Filter(3, 0, 1000, 2.0f, -150.0f), 1000, -150.0, 0.01},
      {"Q at the 1000 limit beside Fc", Filter(3, 0, 1000, FILTER_Q_R_MAX, 6.0f), 1001,
       Db(parametric(FILTER_Q_R_MAX, 6.0, 1.001)), 0.01},
      {"high shelf of 90 dB far above Fc", Filter(7, 0, 1000, 0.0f, 90.0f), 1e6, 90.0, 0.01},
      {"low shelf of -90 dB far below Fc", Filter(5, 0, 1000, 0.0f, -90.0f), 0.1, -90.0, 0.01},
      {"Fc below 1 Hz", Filter(1, 0, 0.5f), 0.5, -3.0103, 0.001},
      {"Fc above 200 kHz", Filter(1, 5, 300000.0f), 300000, -3.0103, 0.001},
  };
  for (const Case& c : cases) EXPECT_NEAR(Db(Response(c.p, c.f)), c.expected_db, c.tolerance_db) << c.what;
}

TEST(Filter_Blocks, FrequenciesAtOrBelowZeroPassTheSignal) {
  // A corner or a signal frequency of zero or below gives exactly 1, so callers need no check of
  // their own before evaluating.
  for (float fc : {0.0f, -1000.0f}) EXPECT_EQ(Response(Filter(1, 4, fc), 1000), cd(1, 0)) << fc;
  for (float f : {0.0f, -10.0f}) EXPECT_EQ(Response(Filter(1, 4, 1000), f), cd(1, 0)) << f;
  // A value a configuration does not read does not matter to it.
  EXPECT_NE(Response(Filter(1, 4, 1000, 0.0f, std::numeric_limits<float>::infinity()), 2000), cd(1, 0));
}
