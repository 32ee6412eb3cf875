/*
 * Builds the partitioned FIR banks from made-up target spectra and checks the filters that come
 * out. The BankBuild fixture points the global buffers at its own arrays, a test fills the targets
 * and adjusts the settings, and Build_FIR_Banks_With writes the partition spectra. Read then
 * transforms those back into taps, while Snapshot keeps raw copies for comparing two builds. The
 * order matters: block size first, then targets and settings, then the build.
 */
#include "fir/fir_bank_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "records/output_window.h"
#include "records/shared_buffers.h"
#include "design/solver.h"
#include "fir/complex_fft.h"
#include "fir/fir_windows.h"
#include "support/scoped_global.h"

namespace {

// Points the shared buffers the builder uses at test-sized arrays (restored afterwards), so
// no test needs the start-up allocation.
class BankBuild : public ::testing::Test {
 protected:
  // Can be called again in a test to change the block size. It zeroes the spectra, banks and
  // windows and resets the settings, polarities and delays, so targets and settings must be filled
  // in after it. The globals are set after each assign because assign may move the storage.
  void Use_Block(int N) {
    this->N = N;
    // 8N complex bins as float pairs. The target helpers fill bins 0 to 4N, and the rest stay
    // zero.
    const int spectrum = 2 * 8 * N;
    for (int c = 0; c < FIR_OUTPUTS; ++c) {
      target[c].assign(spectrum, 0.0f);
      reference[c].assign(spectrum, 0.0f);
      out_window[c].assign(OUTPUT_WINDOW_FLOATS, 0.0f);
      fir_target_spectra[c] = target[c].data();
      final_reference_spectra[c] = reference[c].data();
      fir_output_windows[c] = out_window[c].data();
      for (int p = 0; p < FIR_PARTITIONS; ++p) {
        // 2N complex values for one partition: the spectrum of N taps followed by N zeros.
        lin[c][p].assign(4 * N, 0.0f);
        min[c][p].assign(4 * N, 0.0f);
        fir_bank_lin[c][p] = lin[c][p].data();
        fir_bank_min[c][p] = min[c][p].data();
      }
      output_polarity[c] = 1;
      output_delay_ms[c] = 0.0f;
    }
    // The fixed minimums matter at small blocks: for N = 512 the long buffer would otherwise get
    // 16 * 512 = 8192 floats instead of 268000.
    common.assign(std::max(COMMON_WINDOW_CLEAR_FLOATS, 32 * N), 0.0f);
    long_buffer.assign(std::max(268000, 16 * N), 0.0f);
    work.assign(32 * N, 0.0f);
    window_buffer = common.data();
    long_fft_buffer = long_buffer.data();
    fir_work_buffer = work.data();
    for (Output_Window& w : windows) w = Output_Window{DEFAULT_IR_WINDOW_LENGTH, DEFAULT_IR_WINDOW_TYPE, {}};
    // Starts as a minimum-phase build at 48 kHz (spl_only_eq = 1) with the narrow window and
    // method 0; tests override single fields.
    settings = FIR_Bank_Settings{N, N == 512 ? 0 : N == 1024 ? 1 : N == 2048 ? 2 : 3, 48000.0, 1, 0, 0, windows};
  }

  void SetUp() override { Use_Block(512); }

  // Every bin of every port (and of the final responses) = value.
  void Flat_Targets(std::complex<float> value) {
    for (int c = 0; c < FIR_OUTPUTS; ++c)
      for (int j = 0; j <= 4 * N; ++j) {
        target[c][2 * j] = value.real();
        target[c][2 * j + 1] = value.imag();
        reference[c][2 * j] = 1.0f;
        reference[c][2 * j + 1] = 0.0f;
      }
  }
  // A band-pass-like response with a phase of its own, different per port.
  void Shaped_Targets() {
    for (int c = 0; c < FIR_OUTPUTS; ++c)
      for (int j = 0; j <= 4 * N; ++j) {
        // For port 1, bin 39 gives s = i, so h = i / (1 + i - 1) = 1, the top of the band. Later
        // ports peak at a higher bin and are up to 10 % per port louder.
        const std::complex<double> s(0.0, (j + 1.0) / (40.0 + 10 * c));
        const std::complex<double> h = s / (1.0 + s + s * s) * (1.0 + 0.1 * c);
        target[c][2 * j] = static_cast<float>(h.real());
        target[c][2 * j + 1] = static_cast<float>(h.imag());
        // The final response is the conjugate of the target: same magnitude, opposite phase.
        reference[c][2 * j] = static_cast<float>(h.real());
        reference[c][2 * j + 1] = static_cast<float>(-h.imag());
      }
  }

  // The FIR of a port read back from a bank: the real taps of every partition.
  struct Readback {
    std::vector<float> taps;
    double worst_padding = 0;  // largest |sample| in the zero-padded halves
    double worst_imag = 0;     // largest |imaginary part| of the taps
  };
  // Transforms the partitions back one by one and joins their first N samples, so taps[p * N + k]
  // is tap k of partition p. No scaling is applied here; a unit target comes back with a peak
  // close to 1.
  Readback Read(std::vector<float> (&bank)[FIR_PARTITIONS]) const {
    Readback r;
    for (int p = 0; p < FIR_PARTITIONS; ++p) {
      // A copy, since the transform works in place and the bank must stay as built.
      std::vector<float> x = bank[p];
      Compute_Complex_FFT(x.data(), 4 * N, +1);
      for (int k = 0; k < N; ++k) {
        r.taps.push_back(x[2 * k]);
        r.worst_imag = std::max(r.worst_imag, std::fabs(double(x[2 * k + 1])));
      }
      // Samples N to 2N - 1 are floats 2N to 4N - 1, real and imaginary parts alike.
      for (int i = 2 * N; i < 4 * N; ++i) r.worst_padding = std::max(r.worst_padding, std::fabs(double(x[i])));
    }
    return r;
  }
  // Index of the tap with the largest magnitude, whatever its sign; the first one wins a tie.
  static int Peak(const std::vector<float>& taps) {
    return static_cast<int>(std::max_element(taps.begin(), taps.end(),
                                             [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                            taps.begin());
  }
  // Copies the bank in port order, so partition p of port index c is element c * FIR_PARTITIONS +
  // p.
  std::vector<std::vector<float>> Snapshot(std::vector<float> (&bank)[FIR_OUTPUTS][FIR_PARTITIONS]) {
    std::vector<std::vector<float>> s;
    for (auto& port : bank)
      for (auto& part : port) s.push_back(part);
    return s;
  }

  int N = 0;
  std::vector<float> target[FIR_OUTPUTS], reference[FIR_OUTPUTS], out_window[FIR_OUTPUTS];
  std::vector<float> lin[FIR_OUTPUTS][FIR_PARTITIONS], min[FIR_OUTPUTS][FIR_PARTITIONS];
  std::vector<float> common, long_buffer, work;
  Output_Window windows[OUTPUT_WINDOW_COUNT];
  FIR_Bank_Settings settings{};

 private:
  // Last member, so the globals stop naming this fixture's buffers before they are freed.
  Scoped_Globals saved_{fir_target_spectra, final_reference_spectra, fir_output_windows,
                        fir_bank_lin,       fir_bank_min,            output_polarity,
                        output_delay_ms,    window_buffer,           long_fft_buffer,
                        fir_work_buffer};
};

TEST_F(BankBuild, PartitionsHoldTheTapsOfARealFIR) {
  Shaped_Targets();
  for (int spl : {0, 1}) {
    settings.spl_only_eq = spl;
    Build_FIR_Banks_With(settings);
    for (int c = 0; c < FIR_OUTPUTS; c += 5) {
      const Readback r = Read(lin[c]);
      double peak = 0;
      for (float t : r.taps) peak = std::max(peak, std::fabs(double(t)));
      // The bounds below are relative to the peak, so a silent filter must be ruled out first.
      EXPECT_GT(peak, 1e-3) << "spl=" << spl << " port " << c + 1;
      EXPECT_LT(r.worst_padding, 1e-5 * peak) << "spl=" << spl << " port " << c + 1;
      EXPECT_LT(r.worst_imag, 1e-5 * peak) << "spl=" << spl << " port " << c + 1;
    }
  }
}

TEST_F(BankBuild, UnitTargetMinimumPhaseIsOneTapAt128) {
  Flat_Targets(1.0f);
  Build_FIR_Banks_With(settings);
  // The common window at tap 128. Its angle step 2 pi / (8N - 1) is rounded to float before the
  // multiplication, and the expected value repeats that rounding.
  const float expected = static_cast<float>(Common_Taper(double(static_cast<float>(2 * M_PI / (8 * N - 1))) * 128));
  for (int c : {0, 15}) {
    const Readback r = Read(lin[c]);
    EXPECT_NEAR(r.taps[128], expected, 1e-5) << c;
    for (int n = 0; n < 8 * N; ++n) {
      if (n == 128) continue;
      ASSERT_NEAR(r.taps[n], 0.0f, 1e-6) << "tap " << n;
    }
    for (int p = 1; p < FIR_PARTITIONS; ++p)
      for (float f : lin[c][p]) ASSERT_NEAR(f, 0.0f, 1e-5) << "partition " << p;
  }
  // "SPL Only EQ" on fills both banks with the same filter.
  EXPECT_EQ(Snapshot(lin), Snapshot(min));
}

TEST_F(BankBuild, UnitTargetLinearPhaseIsCentredWithTheRotationsQuadrature) {
  Flat_Targets(1.0f);
  settings.spl_only_eq = 0;
  // Taken before the build, so the last check can prove that the bank wasn't written.
  const auto min_before = Snapshot(min);
  Build_FIR_Banks_With(settings);
  const Readback r = Read(lin[3]);
  const int centre = 4 * N;
  EXPECT_EQ(Peak(r.taps), centre);
  // The expected taps are those of a constant phase rotation by 0.001 rad: cos(0.001) at the
  // centre and sin(0.001) * 2 / (pi * d) at odd distances d, about 0.00064 for d = 1, with
  // opposite signs on the two sides. Even distances get nothing. The factor 0.99994 is the window
  // at 4N.
  EXPECT_NEAR(r.taps[centre], 0.99994 * std::cos(0.001), 2e-5);
  EXPECT_NEAR(r.taps[centre - 1], 0.00064, 2e-5);
  EXPECT_NEAR(r.taps[centre + 1], -0.00064, 2e-5);
  for (int d : {2, 4, 6, 100})
    EXPECT_NEAR(r.taps[centre + d], 0.0f, 1e-6) << d;
  EXPECT_EQ(Snapshot(min), min_before) << "the linear-phase build must leave the Min-PH bank";
}

TEST_F(BankBuild, ReversedPolarityNegatesEveryBit) {
  Shaped_Targets();
  for (int spl : {0, 1}) {
    settings.spl_only_eq = spl;
    output_polarity[2] = 1;
    // 0.37 ms is 17.76 samples at 48 kHz, so the negation is also checked with a fractional delay.
    output_delay_ms[2] = 0.37f;
    Build_FIR_Banks_With(settings);
    const auto plus = Snapshot(lin);
    output_polarity[2] = -1;
    Build_FIR_Banks_With(settings);
    const auto minus = Snapshot(lin);
    for (int p = 0; p < FIR_PARTITIONS; ++p) {
      const auto& a = plus[2 * FIR_PARTITIONS + p];
      const auto& b = minus[2 * FIR_PARTITIONS + p];
      for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(-a[i], b[i]) << "spl=" << spl << " p=" << p << " i=" << i;
    }
    // The other ports are untouched by port 3's polarity.
    EXPECT_EQ(plus[0], minus[0]);
  }
}

TEST_F(BankBuild, UnusedPortIsSilent) {
  Shaped_Targets();
  // NaN times 0 is still NaN, so the exact zeros expected below can't come from merely scaling
  // this port's spectrum by its polarity.
  target[5][10] = NAN;  // whatever the spectra hold
  output_polarity[5] = 0;
  for (int spl : {0, 1}) {
    settings.spl_only_eq = spl;
    Build_FIR_Banks_With(settings);
    for (int p = 0; p < FIR_PARTITIONS; ++p)
      for (float f : lin[5][p]) ASSERT_EQ(f, 0.0f) << p;
  }
}

TEST_F(BankBuild, OneMillisecondMovesThePeakBy48Samples) {
  Flat_Targets(1.0f);
  // 1 ms at 48000 Hz is 48 samples. Port 1 keeps a delay of 0 and serves as the control.
  output_delay_ms[7] = 1.0f;
  Build_FIR_Banks_With(settings);
  EXPECT_EQ(Peak(Read(lin[0]).taps), 128);
  EXPECT_EQ(Peak(Read(lin[7]).taps), 128 + 48);
}

TEST_F(BankBuild, MinimumPhaseUpperPartitionsAreZero) {
  Shaped_Targets();
  settings.wide_window = 1;
  Build_FIR_Banks_With(settings);
  for (int c = 0; c < FIR_OUTPUTS; ++c)
    for (int p = 4; p < FIR_PARTITIONS; ++p)
      for (float f : min[c][p]) ASSERT_EQ(f, 0.0f) << "port " << c + 1 << " partition " << p;
}

TEST_F(BankBuild, RepeatedBuildIsBitIdentical) {
  Shaped_Targets();
  for (int spl : {0, 1}) {
    settings.spl_only_eq = spl;
    Build_FIR_Banks_With(settings);
    const auto first = Snapshot(lin);
    // The second build starts with the working buffers as the first one left them, so a dependence
    // on old contents would show here.
    Build_FIR_Banks_With(settings);
    EXPECT_EQ(first, Snapshot(lin)) << spl;
  }
}

TEST_F(BankBuild, MethodTwoAtTheLargestBlockPeaksAtN4) {
  // Has to come before Flat_Targets: it clears the spectra, and the number of bins filled follows
  // N.
  Use_Block(4096);
  Flat_Targets(1.0f);
  settings.method = 1;
  Build_FIR_Banks_With(settings);
  // The minimum-phase peak is at 4096 / 4 = 1024 here, not at tap 128 as with method 0 at N = 512.
  // The linear-phase peak below is at 4N = 16384.
  EXPECT_EQ(FIR_Peak_Delay(settings), 1024);
  EXPECT_EQ(Peak(Read(lin[0]).taps), 1024);
  settings.spl_only_eq = 0;
  EXPECT_EQ(FIR_Peak_Delay(settings), 16384);
}

TEST_F(BankBuild, StoredWindowOutOfRangeIsBroughtIntoRange) {
  Flat_Targets(1.0f);
  windows[4] = Output_Window{1 << 30, 6, {}};  // would run far past the window array
  windows[6] = Output_Window{256, 99, {}};     // unknown type: no fade-in
  Build_FIR_Banks_With(settings);
  // Use_Block left this window at zero, so the ones prove that it was filled. A length of 256
  // would fade 256 / 8 = 32 samples, and with a bad type those stay flat.
  for (int k = 0; k < 32; ++k) ASSERT_EQ(out_window[6][2 * k], 1.0f) << k;
  EXPECT_LT(out_window[4][2 * 128], 1.0f);  // faded up to the longest window, no further
  EXPECT_EQ(out_window[4][2 * (MAX_IR_WINDOW_LENGTH / 8)], 1.0f);
  for (float f : Read(lin[4]).taps) ASSERT_TRUE(std::isfinite(f));
}

}  // namespace
