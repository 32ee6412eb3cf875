// The minimum-phase correction of a driver element.
#include <cmath>
#include <complex>
#include <cstring>
#include <thread>
#include <vector>

#include "design/driver_correction.h"
#include "design_fixture.h"

namespace {

constexpr int ELEMENT = 3;

// Takes a plain function pointer, so only lambdas without captures can be passed. The response is
// sampled at each bin's own frequency and narrowed to float.
void Set_Response(std::complex<double> (*response)(double f)) {
  Driver_Response& d = work_channel->Responses[ELEMENT];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    const std::complex<double> v = response(bin_freq_grid[k]);
    d.re[k] = static_cast<float>(v.real());
    d.im[k] = static_cast<float>(v.imag());
  }
}

// Bins are stored as pairs: bin 3 is read from floats 6 and 7.
std::complex<float> Work(int k) { return {work_spectrum[2 * k], work_spectrum[2 * k + 1]}; }
std::complex<float> Correction(int k) {
  const float* c = work_channel->Correction_Spectra[ELEMENT];
  return {c[2 * k], c[2 * k + 1]};
}

// The integral of one bin written out directly from its definition, term by term.
float Reference_Phase(int k, int m, const std::vector<float>& L) {
  // L is in dB, and kappa is close to ln(10) / 20, so kappa * L is the natural logarithm of the
  // magnitude.
  const float kappa = 0.1151277918f;
  const float* f = bin_freq_grid;
  std::vector<float> w(m);
  for (int i = 0; i < m; ++i) w[i] = 6.284f * f[i];
  const float ln0 = std::log(w[0]), ln10 = std::log(w[10]);
  // The straight line through bins 0 and 10 over ln(w), taken at ln(w) = 0. With equal levels it
  // reduces to kappa * L[0]. Bin 0 must lie above 0 Hz, or its logarithm is not finite.
  const float a_lo = (kappa * L[0] * ln10 - kappa * L[10] * ln0) / (ln10 - ln0);
  // The same intercept for the top, from bins m - 4096 and m - 1. With a block size of 512, m is
  // 8192 and the lower point is bin 4096.
  const float lna = std::log(w[m - 4096]), lnb = std::log(w[m - 1]);
  const float a_hi = (kappa * L[m - 4096] * lnb - kappa * L[m - 1] * lna) / (lnb - lna);
  const float ak = kappa * L[k], wk = w[k];
  float s = 0.0f;
  for (int l = 0; l <= m - 2; ++l) {
    float va = w[l], la = L[l], vb = w[l + 1], lb = L[l + 1];
    // At bin k itself both the level difference and w * w - wk * wk are zero, so the quotient
    // would be 0 / 0. The two segments that touch bin k therefore use a point slightly above it,
    // with a level moved by 0.02 of the step.
    if (l == k) {
      va = w[l] + 0.1508f * (f[l + 1] - f[l]);
      la = L[l] + 0.02f * (L[l + 1] - L[l]);
    }
    if (l == k - 1) {
      vb = w[l + 1] + 0.1508f * (f[l + 1] - f[l]);
      lb = L[l + 1] + 0.02f * (L[l + 1] - L[l]);
    }
    const float ga = (la - L[k]) / (va * va - wk * wk);
    const float gb = (lb - L[k]) / (vb * vb - wk * wk);
    // The trapezoid rule over one segment: its width times the mean of the integrand at both ends.
    s += (kappa / 2) * (vb - va) * (ga + gb);
  }
  // The parts of the integral outside the grid, below the first bin and above the last, with the
  // level held at a_lo and a_hi. Both vanish for a flat response, since a_lo and a_hi then equal
  // ak. The factor 4 * f[k] below is 2 * wk / pi with wk = 2 * pi * f[k].
  const float p_lo = -(2 * w[0] / 3.142f) / wk * (a_lo - ak);
  const float p_hi = (2 / (w[m - 1] * 3.142f)) * wk * (a_hi - ak);
  return p_lo + 4 * f[k] * s + p_hi;
}

}  // namespace

class Driver_Correction : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    // The base SetUp allocates no solver storage, so the one buffer needed here is made by hand.
    work_spectrum = static_cast<float*>(std::calloc(2 * SPECTRUM_POINTS, sizeof(float)));
    // The band is wider than the limits of 1.02 Hz and 49 kHz, so by default those limits decide
    // where the level is held.
    work_channel->Params[ELEMENT][P_F1] = 1.0f;
    work_channel->Params[ELEMENT][P_F2] = 60000.0f;
  }
  void TearDown() override {
    // The job has to stop before its buffers go. The pointer is nulled after the free because the
    // base TearDown frees work_spectrum as well; a stale pointer would be freed twice.
    Cancel_Driver_Correction();
    std::free(work_spectrum);
    work_spectrum = nullptr;
    Design_Test::TearDown();
  }
  int M() const { return 16 * block_size; }
};

TEST_F(Driver_Correction, FlatResponsesGiveZeroPhase) {
  for (double level : {1.0, 2.0}) {
    // Static, because the lambda below may not capture and can still read a static variable.
    static double current;
    current = level;
    Set_Response([](double) { return std::complex<double>(current, 0); });
    ASSERT_EQ(Build_Driver_Correction(ELEMENT), 0);
    for (int k : {0, 1, 500, M() - 1}) {
      EXPECT_NEAR(std::arg(Work(k)), 0.0f, 1e-6f) << k;
      EXPECT_NEAR(std::abs(Work(k)), level, 1e-5 * level) << k;
      // The correction is the inverse of the level: a response of 2 gives 0.5.
      EXPECT_NEAR(std::abs(Correction(k) - std::complex<float>(1.0f / level, 0)), 0.0f, 1e-6f) << k;
    }
    // Only the first 16N bins come from the integral; the rest stay 1 + 0j.
    EXPECT_EQ(Work(M()), std::complex<float>(1, 0));
    EXPECT_EQ(Correction(SPECTRUM_BINS - 1), std::complex<float>(1, 0));
  }
}

TEST_F(Driver_Correction, FirstOrderLowPassLagsLikeItsAnalyticPhase) {
  Set_Response([](double f) { return 1.0 / std::complex<double>(1, f / 1000); });
  ASSERT_EQ(Build_Driver_Correction(ELEMENT), 0);
  // Holding the level flat above 49 kHz takes some lag away towards the top of the band.
  const struct {
    double f, tolerance;
  } points[] = {{300, 0.05}, {1000, 0.05}, {3000, 0.05}, {10000, 0.2}};
  for (const auto [f, tolerance] : points) {
    // Rounds to the nearest bin, with bin 1's frequency as the spacing. The analytic phase is then
    // taken at that bin's frequency, not at the nominal f; near 1000 Hz it is about -atan(1) =
    // -0.785 rad.
    const int k = static_cast<int>(f / bin_freq_grid[1] + 0.5);
    const double analytic = -std::atan(bin_freq_grid[k] / 1000.0);
    EXPECT_LT(std::arg(Work(k)), 0.0) << f;
    EXPECT_NEAR(std::arg(Work(k)), analytic, tolerance) << f;
    // Inside the band the corrected driver is flat.
    const std::complex<float> d(work_channel->Responses[ELEMENT].re[k], work_channel->Responses[ELEMENT].im[k]);
    EXPECT_NEAR(std::abs(d * Correction(k)), 1.0f, 1e-4f) << f;
  }
}

// The vector kernel sums in another order than the definition: within 0.05 degrees, the
// level untouched; on one thread and on many the same bits.
TEST_F(Driver_Correction, ParallelEqualsSerialBitForBitAndMatchesTheDefinition) {
  Set_Response([](double f) {
    const std::complex<double> s(0, f / 80);
    return 1.0 / (s * s + 0.7 * s + 1.0) * std::complex<double>(1, f / 9000);
  });
  work_channel->Params[ELEMENT][P_F1] = 40.0f;
  work_channel->Params[ELEMENT][P_F2] = 12000.0f;
  Compute_HBT_Minimum_Phase(ELEMENT, 1);
  std::vector<float> serial(work_spectrum, work_spectrum + 2 * M());
  // Copied along with the serial result, before the runs below compute again; the reference needs
  // the levels that belong to it.
  const std::vector<float> levels(hbt_levels, hbt_levels + M() + 1);
  for (int threads : {2, 5, 0}) {
    // Wiped so that a run that writes nothing cannot pass on the bits of the one before.
    std::memset(work_spectrum, 0, sizeof(float) * 2 * M());
    Compute_HBT_Minimum_Phase(ELEMENT, threads);
    ASSERT_EQ(std::memcmp(serial.data(), work_spectrum, sizeof(float) * 2 * M()), 0) << threads << " threads";
  }
  for (int k : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 63, 64, 65, 400, 1023, M() / 2, M() - 66, M() - 65,
                M() - 64, M() - 5, M() - 3, M() - 2, M() - 1}) {
    const double phi = Reference_Phase(k, M(), levels);
    const std::complex<double> z(serial[2 * k], serial[2 * k + 1]);
    // The remainder folds the difference into -pi to pi, so phases a full turn apart count as
    // equal; it is then compared in degrees.
    EXPECT_NEAR(std::remainder(std::arg(z) - phi, 2 * M_PI) * 180 / M_PI, 0.0, 0.05) << k;
    // The magnitude must be the level itself turned back from dB: -20 dB gives 0.1.
    EXPECT_NEAR(std::abs(z), std::pow(10.0, 0.05 * levels[k]), 1e-5 * std::abs(z)) << k;
  }
}

TEST_F(Driver_Correction, BandEdgesHoldTheResponseFlatOutside) {
  // Differences only below F1 or above F2 do not change the correction inside the band.
  work_channel->Params[ELEMENT][P_F1] = 200.0f;
  work_channel->Params[ELEMENT][P_F2] = 8000.0f;
  // The dips lie below 150 Hz and above 9 kHz, outside the 200 Hz to 8 kHz band, so the held
  // response looks the same as the flat one that follows.
  Set_Response([](double f) { return std::complex<double>(f < 150 || f > 9000 ? 0.1 : 1.0, 0); });
  Build_Driver_Correction(ELEMENT);
  const std::complex<float> inside = Correction(1000);
  Set_Response([](double) { return std::complex<double>(1.0, 0); });
  Build_Driver_Correction(ELEMENT);
  EXPECT_EQ(Correction(1000), inside);
  // Edges below 1.02 Hz and above 49 kHz are taken as those values.
  Set_Response([](double f) { return 1.0 / std::complex<double>(1, f / 1000); });
  work_channel->Params[ELEMENT][P_F1] = 0.0f;
  work_channel->Params[ELEMENT][P_F2] = 1e9f;
  Build_Driver_Correction(ELEMENT);
  const std::complex<float> wide = Correction(800);
  work_channel->Params[ELEMENT][P_F1] = 1.02f;
  work_channel->Params[ELEMENT][P_F2] = 49000.0f;
  Build_Driver_Correction(ELEMENT);
  EXPECT_EQ(Correction(800), wide);
}

TEST_F(Driver_Correction, BackgroundJobGivesTheSameCorrection) {
  Set_Response([](double f) { return 1.0 / std::complex<double>(1, f / 2000); });
  Build_Driver_Correction(ELEMENT);
  std::vector<float> blocking(work_channel->Correction_Spectra[ELEMENT],
                              work_channel->Correction_Spectra[ELEMENT] + 2 * SPECTRUM_BINS);
  // Zeroed so that the blocking result cannot be mistaken for the job's.
  std::memset(work_channel->Correction_Spectra[ELEMENT], 0, sizeof(float) * 2 * SPECTRUM_BINS);
  ASSERT_EQ(Start_Driver_Correction(ELEMENT), 0);
  EXPECT_TRUE(Driver_Correction_Running());
  EXPECT_EQ(Start_Driver_Correction(ELEMENT), 1);  // one job at a time
  while (Poll_Driver_Correction() == 0) std::this_thread::yield();
  EXPECT_FALSE(Driver_Correction_Running());
  EXPECT_EQ(std::memcmp(blocking.data(), work_channel->Correction_Spectra[ELEMENT], sizeof(float) * 2 * SPECTRUM_BINS), 0);
  // Asked only after the first job has ended, so the refusal is due to the index 32 and not to a
  // running job.
  EXPECT_EQ(Start_Driver_Correction(32), 1);
}
