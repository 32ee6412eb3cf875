/*
 * Checks an in-place FFT on interleaved complex floats against double-precision references, known
 * transform pairs and bit-for-bit comparisons. The size n counts floats, so one call transforms n
 * / 2 complex points. A negative sign gives the unscaled forward transform; zero or a positive
 * sign gives the inverse, scaled by 2 / n. Accuracy tests use a tolerance that grows with the
 * logarithm of the size, while the alignment and threading tests demand identical bits.
 */
#include "fir/complex_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "fft_reference.h"
#include "fir/fft_kernels.h"

namespace {

using fft_reference::Cd;

// The seed fixes the data, so a failure can be repeated from the n and sign in its message.
std::vector<float> Random_Signal(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& f : v) f = d(rng);
  return v;
}

// Largest deviation from the reference, relative to the reference's RMS magnitude.
double Max_Relative_Error(const std::vector<float>& got, const std::vector<Cd>& want) {
  // The worst deviation is divided by the RMS of the whole reference and not by the bin it occurs
  // in, so a bin close to zero does not inflate the result. The reference must be neither empty
  // nor all zero.
  double rms = 0, worst = 0;
  for (const Cd& w : want) rms += std::norm(w);
  rms = std::sqrt(rms / want.size());
  for (size_t k = 0; k < want.size(); ++k)
    worst = std::max(worst, std::abs(Cd(got[2 * k], got[2 * k + 1]) - want[k]));
  return worst / rms;
}

// One float epsilon per radix-2 level (the transform stays near a third of that).
double Tolerance(int n) { return std::log2(n / 2.0) * 1.19e-7; }

TEST(ComplexFFT, ForwardImpulseIsFlatAndInverseFlatIsImpulse) {
  for (int n : {4, 8, 16, 32, 2048, 65536}) {
    std::vector<float> x(n, 0.0f);
    x[0] = 1.0f;
    Compute_Complex_FFT(x.data(), n, -1);
    for (int k = 0; k < n / 2; ++k) {
      ASSERT_FLOAT_EQ(x[2 * k], 1.0f) << n << " " << k;
      ASSERT_FLOAT_EQ(x[2 * k + 1], 0.0f) << n << " " << k;
    }
    // The inverse adds up n / 2 ones and scales by 2 / n: for n = 8 that is 4 * 2 / 8 = 1 at the
    // first point, and the sums cancel elsewhere.
    Compute_Complex_FFT(x.data(), n, +1);
    EXPECT_NEAR(x[0], 1.0f, 1e-6f);
    for (int k = 1; k < n; ++k) ASSERT_NEAR(x[k], 0.0f, 1e-6f) << n << " " << k;
  }
}

TEST(ComplexFFT, MatchesDoublePrecisionDFTAtEverySize) {
  for (int n = 4; n <= (1 << 20); n *= 2) {
    for (int sign : {-1, +1}) {
      std::vector<float> x = Random_Signal(n, static_cast<unsigned>(n + sign));
      const auto ref_in = fft_reference::To_Complex(x);
      // The direct sum takes quadratic time, so it serves only up to 4096 floats, which is 2048
      // points; larger sizes use the double-precision radix-2 reference.
      auto want = n <= 4096 ? fft_reference::Direct_DFT(ref_in, sign)
                            : fft_reference::Radix2_FFT(ref_in, sign);
      // The references leave the inverse unscaled, so the factor is applied here before comparing.
      if (sign > 0)
        for (Cd& w : want) w *= 2.0 / n;
      Compute_Complex_FFT(x.data(), n, sign);
      EXPECT_LT(Max_Relative_Error(x, want), Tolerance(n)) << "n=" << n << " sign=" << sign;
    }
  }
}

// The portable kernels and the vector kernels (where the processor has them) each give the
// transform, so both paths stay correct whichever one a machine selects.
TEST(ComplexFFT, EveryKernelSetMatchesTheReference) {
  std::vector<const FFT_Kernels*> sets = {&FFT_Scalar_Kernels()};
  // A null pointer means there is no vector set to test. In failure messages set 0 is the portable
  // one and set 1 the vector one.
  if (const FFT_Kernels* avx2 = FFT_AVX2_Kernels()) sets.push_back(avx2);
  for (size_t s = 0; s < sets.size(); ++s)
    for (int n = 4; n <= (1 << 17); n *= 2)
      for (int sign : {-1, +1}) {
        std::vector<float> x = Random_Signal(n, static_cast<unsigned>(3 * n + sign));
        const auto ref_in = fft_reference::To_Complex(x);
        auto want = n <= 2048 ? fft_reference::Direct_DFT(ref_in, sign) : fft_reference::Radix2_FFT(ref_in, sign);
        if (sign > 0)
          for (Cd& w : want) w *= 2.0 / n;
        std::vector<float> shifted(n + 1);  // the same data one float off alignment
        std::memcpy(shifted.data() + 1, x.data(), n * sizeof(float));
        Run_Complex_FFT(*sets[s], x.data(), n, sign);
        Run_Complex_FFT(*sets[s], shifted.data() + 1, n, sign);
        EXPECT_LT(Max_Relative_Error(x, want), Tolerance(n)) << "set " << s << " n=" << n << " sign=" << sign;
        // Equal bits, not just close values, show that alignment has no influence on rounding.
        EXPECT_EQ(0, std::memcmp(x.data(), shifted.data() + 1, n * sizeof(float))) << "set " << s << " n=" << n;
      }
}

TEST(ComplexFFT, SizeThatIsNoPowerOfTwoLeavesTheDataAlone) {
  // The value 2 is a power of two but amounts to a single complex point; 4 is the smallest size
  // that gets transformed. The buffer has 1024 floats whatever n is, so its whole content can be
  // checked for changes.
  for (int n : {-8, 0, 2, 3, 6, 12, 1000}) {
    std::vector<float> x(1024, 0.5f);
    Compute_Complex_FFT(x.data(), n, -1);
    for (float f : x) ASSERT_EQ(f, 0.5f) << n;
  }
}

TEST(ComplexFFT, SignZeroIsTheScaledInverse) {
  std::vector<float> a = Random_Signal(256, 7), b = a;
  Compute_Complex_FFT(a.data(), 256, 0);
  Compute_Complex_FFT(b.data(), 256, 1);
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

TEST(ComplexFFT, RoundTripsReturnTheInput) {
  for (int n : {4, 8, 16, 64, 512, 2048, 8192, 32768, 262144, 1 << 20}) {
    // Only the inverse scales, so the factors multiply to 1 in either order.
    for (int first : {-1, +1}) {
      const std::vector<float> x = Random_Signal(n, static_cast<unsigned>(n));
      std::vector<float> y = x;
      Compute_Complex_FFT(y.data(), n, first);
      Compute_Complex_FFT(y.data(), n, -first);
      double worst = 0;
      for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(double(y[i]) - x[i]));
      EXPECT_LT(worst, 4.0 * Tolerance(n)) << "n=" << n << " first=" << first;
    }
  }
}

TEST(ComplexFFT, PureToneLandsInOneBin) {
  const int n = 4096, points = n / 2, bin = 37;
  std::vector<float> x(n);
  for (int j = 0; j < points; ++j) {
    // The positive rotation matches the forward transform's negative exponent, so the energy lands
    // in bin 37 and not in its mirror, 2048 - 37 = 2011. Without scaling the peak is the number of
    // points, 2048.
    const double a = 2.0 * M_PI * bin * j / points;
    x[2 * j] = static_cast<float>(std::cos(a));
    x[2 * j + 1] = static_cast<float>(std::sin(a));
  }
  Compute_Complex_FFT(x.data(), n, -1);
  for (int k = 0; k < points; ++k) {
    const double mag = std::hypot(x[2 * k], x[2 * k + 1]);
    if (k == bin)
      EXPECT_NEAR(mag, points, 1e-3 * points);
    else
      ASSERT_LT(mag, 1e-3) << k;
  }
}

TEST(ComplexFFT, UnalignedDataGivesTheSameBits) {
  const int n = 8192;
  const std::vector<float> x = Random_Signal(n, 3);
  std::vector<float> aligned = x, shifted(n + 1);
  std::memcpy(shifted.data() + 1, x.data(), n * sizeof(float));
  Compute_Complex_FFT(aligned.data(), n, -1);
  Compute_Complex_FFT(shifted.data() + 1, n, -1);
  EXPECT_EQ(0, std::memcmp(aligned.data(), shifted.data() + 1, n * sizeof(float)));
}

TEST(ComplexFFT, ConcurrentTransformsGiveTheSerialResults) {
  const int sizes[] = {2048, 4096, 8192, 16384, 32768, 65536};
  std::vector<std::vector<float>> inputs, serial;
  for (int n : sizes) {
    inputs.push_back(Random_Signal(n, static_cast<unsigned>(n) * 3));
    serial.push_back(inputs.back());
    // Only 2048 gives an odd quotient and runs forward; the other five sizes run the inverse. The
    // threads must use the same expression, or their results would not be comparable.
    Compute_Complex_FFT(serial.back().data(), n, (n / 2048) % 2 ? -1 : 1);
  }
  std::vector<std::thread> threads;
  // Each thread writes only its own element, and the main thread reads them after the joins, so no
  // lock is needed.
  std::vector<int> mismatches(6, 0);
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      const int n = sizes[t];
      for (int rep = 0; rep < 50; ++rep) {
        std::vector<float> y = inputs[t];
        Compute_Complex_FFT(y.data(), n, (n / 2048) % 2 ? -1 : 1);
        if (std::memcmp(y.data(), serial[t].data(), n * sizeof(float)) != 0) ++mismatches[t];
      }
    });
  // Meanwhile a transform larger than any before grows the tables.
  const int big = 1 << 21;
  const std::vector<float> big_input = Random_Signal(big, 11);
  std::vector<float> big_data = big_input;
  // Forward followed by inverse should return the input, so this size needs no serial result to
  // compare with. The main thread leaves big_data alone until the join.
  threads.emplace_back([&] {
    Compute_Complex_FFT(big_data.data(), big, -1);
    Compute_Complex_FFT(big_data.data(), big, +1);
  });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 6; ++t) EXPECT_EQ(mismatches[t], 0) << "size " << sizes[t];
  double worst = 0;
  for (int i = 0; i < big; ++i) worst = std::max(worst, std::fabs(double(big_data[i]) - big_input[i]));
  EXPECT_LT(worst, 4.0 * Tolerance(big));
}

}  // namespace
