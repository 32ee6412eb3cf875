/*
 * Checks the in-place real FFT against a double-precision reference, across sizes, kernel sets and
 * both directions. A buffer of m + 2 floats enters with m samples and leaves a forward run (-1)
 * with bins 0 to m/2 as complex pairs; the inverse (+1) turns these back into samples. The forward
 * run is unscaled and the inverse divides by m, so the pair returns the signal. Sizes that are not
 * accepted must leave the data unchanged.
 */
#include "fir/real_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "fft_reference.h"
#include "fir/complex_fft.h"
#include "fir/fft_kernels.h"

namespace {

using fft_reference::Cd;

// The two extra floats make room for the result, since m/2 + 1 complex bins take m + 2 floats. The
// seed is fixed by the caller, so a failure can be repeated.
std::vector<float> Random_Reals(int m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(m + 2, 0.0f);
  for (int i = 0; i < m; ++i) v[i] = d(rng);
  return v;
}

// The m-point spectrum of a real signal, in double.
std::vector<Cd> Reference_Spectrum(const std::vector<float>& x, int m) {
  // The direct sum costs about m * m steps, so it serves up to 2048 points; at 131072 it would
  // need about 1.7e10, hence the radix-2 route for larger sizes.
  std::vector<Cd> c(m);
  for (int j = 0; j < m; ++j) c[j] = Cd(x[j], 0.0);
  return m <= 2048 ? fft_reference::Direct_DFT(c, -1) : fft_reference::Radix2_FFT(c, -1);
}

// Allows one float rounding step, 1.19e-7, for each of log2(m) stages: 17 stages at m = 131072
// give about 2.0e-6.
double Tolerance(int m) { return std::log2(static_cast<double>(m)) * 1.19e-7; }

TEST(RealFFT, ForwardGivesTheLowerHalfOfTheSpectrumAtEverySize) {
  for (int m = 4; m <= (1 << 17); m *= 2) {
    std::vector<float> x = Random_Reals(m, static_cast<unsigned>(m));
    // Taken before the transform, which overwrites x.
    const auto want = Reference_Spectrum(x, m);
    Compute_Real_FFT(x.data(), m, -1);
    double rms = 0, worst = 0;
    for (const Cd& w : want) rms += std::norm(w);
    rms = std::sqrt(rms / m);
    for (int k = 0; k <= m / 2; ++k)
      worst = std::max(worst, std::abs(Cd(x[2 * k], x[2 * k + 1]) - want[k]));
    EXPECT_LT(worst / rms, Tolerance(m)) << "m=" << m;
    // Bins 0 and m/2 of a real signal have no imaginary part; here they must be exactly 0, not
    // just small.
    EXPECT_EQ(x[1], 0.0f) << m;
    EXPECT_EQ(x[m + 1], 0.0f) << m;
  }
}

// The portable separation pass and the vector one (where the processor has it) each give
// the transform, in both directions.
TEST(RealFFT, EveryKernelSetMatchesTheReference) {
  std::vector<const FFT_Kernels*> sets = {&FFT_Scalar_Kernels()};
  // A null pointer means there is no vector set to run, and then only the portable one is tested.
  if (const FFT_Kernels* avx2 = FFT_AVX2_Kernels()) sets.push_back(avx2);
  for (const FFT_Kernels* set : sets)
    for (int m = 4; m <= (1 << 14); m *= 2) {
      std::vector<float> x = Random_Reals(m, static_cast<unsigned>(5 * m));
      const std::vector<float> original = x;
      const auto want = Reference_Spectrum(x, m);
      Run_Real_FFT(*set, x.data(), m, -1);
      for (int k = 0; k <= m / 2; ++k) {
        // The bins of random input grow as sqrt(m), so the bound does too: 1e-4 * 128 = 0.0128 at
        // m = 16384.
        ASSERT_NEAR(x[2 * k], want[k].real(), 1e-4 * std::sqrt(m)) << m << " " << k;
        ASSERT_NEAR(x[2 * k + 1], want[k].imag(), 1e-4 * std::sqrt(m)) << m << " " << k;
      }
      Run_Real_FFT(*set, x.data(), m, +1);
      for (int j = 0; j < m; ++j) ASSERT_NEAR(x[j], original[j], 2e-6 * std::log2(m)) << m << " " << j;
    }
}

TEST(RealFFT, InverseAfterForwardReturnsTheSignal) {
  for (int m = 4; m <= (1 << 17); m *= 2) {
    const std::vector<float> x = Random_Reals(m, static_cast<unsigned>(3 * m));
    std::vector<float> y = x;
    Compute_Real_FFT(y.data(), m, -1);
    Compute_Real_FFT(y.data(), m, +1);
    double worst = 0;
    for (int j = 0; j < m; ++j) worst = std::max(worst, std::abs(static_cast<double>(y[j]) - x[j]));
    // Two transforms get twice the rounding allowance.
    EXPECT_LT(worst, 2 * Tolerance(m)) << "m=" << m;
  }
}

// Bins that do not come from a real signal: the inverse is the real part of the complex
// inverse of the full spectrum (the given bins, their conjugates above m/2), whatever the
// imaginary parts of bins 0 and m/2 hold.
TEST(RealFFT, InverseIsTheRealPartOfTheFullComplexInverse) {
  for (int m : {4, 8, 16, 64, 1024, 8192}) {
    // Asking for m + 2 values makes the last bin random as well; the resize then drops the two
    // zeros appended after them.
    std::vector<float> bins = Random_Reals(m + 2, static_cast<unsigned>(m + 7));
    bins.resize(m + 2);
    std::vector<float> full(2 * m, 0.0f);
    for (int k = 0; k <= m / 2; ++k) {
      full[2 * k] = bins[2 * k];
      full[2 * k + 1] = bins[2 * k + 1];
    }
    // For m = 8, bins 5, 6 and 7 become the conjugates of 3, 2 and 1.
    for (int k = m / 2 + 1; k < m; ++k) {
      full[2 * k] = bins[2 * (m - k)];
      full[2 * k + 1] = -bins[2 * (m - k) + 1];
    }
    // The complex transform takes its length in floats, 2m, while the real one takes m samples.
    Compute_Complex_FFT(full.data(), 2 * m, +1);
    Compute_Real_FFT(bins.data(), m, +1);
    for (int j = 0; j < m; ++j) ASSERT_NEAR(bins[j], full[2 * j], 1e-5) << "m=" << m << " j=" << j;
  }
}

TEST(RealFFT, ImpulseIsFlatAndFlatIsImpulse) {
  for (int m : {4, 8, 32, 1024}) {
    std::vector<float> x(m + 2, 0.0f);
    x[0] = 1.0f;
    Compute_Real_FFT(x.data(), m, -1);
    for (int k = 0; k <= m / 2; ++k) {
      ASSERT_FLOAT_EQ(x[2 * k], 1.0f) << m << " " << k;
      ASSERT_NEAR(x[2 * k + 1], 0.0f, 1e-7) << m << " " << k;
    }
    Compute_Real_FFT(x.data(), m, +1);
    EXPECT_NEAR(x[0], 1.0f, 1e-6f);
    for (int j = 1; j < m; ++j) ASSERT_NEAR(x[j], 0.0f, 1e-6f) << m << " " << j;
  }
}

TEST(RealFFT, SizesOutsideTheRangeLeaveTheDataAlone) {
  // 0 and 2 are too small, 6 and 12 are not powers of two, and the last is too large. x has just
  // 16 floats, so a size has to be refused before the data is touched.
  for (int m : {0, 2, 6, 12, 2 * REAL_FFT_LARGEST}) {
    std::vector<float> x(16, 3.0f);
    Compute_Real_FFT(x.data(), m, -1);
    for (float v : x) ASSERT_EQ(v, 3.0f) << m;
  }
}

}  // namespace
