#include "engine/input_fft_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine_test_buffers.h"

namespace {

constexpr int kN = 16;

struct Lines {
  Float_Arrays blocks{9, 4 * kN};
  Float_Arrays storage{72, 4 * kN};
  Spectrum_Line lines[9];
  Lines() {
    for (int k = 0; k < 9; ++k)
      for (int s = 0; s < 8; ++s) lines[k].arrays[s] = storage[8 * k + s];
  }
};

TEST(InputFFTStep, ImpulseGivesOneInEveryBinAndIgnoresStaleExtension) {
  Lines t;
  float* block = t.blocks[0];
  for (int i = 0; i < 4 * kN; ++i) block[i] = 99.0f;  // stale data, also in the extension
  for (int i = 0; i < 2 * kN; ++i) block[i] = 0.0f;
  block[0] = 1.0f;
  for (int i = 0; i < 4 * kN; ++i) t.lines[0].arrays[1][i] = 77.0f;  // stale newest slot
  Run_Input_FFT_Step(INPUT_FFT_PORTS_A, 5, t.blocks.get(), t.lines, kN);
  const float* newest = t.lines[0].Slot(7);
  for (int k = 0; k <= kN; ++k) {
    EXPECT_NEAR(newest[2 * k], 1.0f, 1e-6f) << k;
    EXPECT_NEAR(newest[2 * k + 1], 0.0f, 1e-6f) << k;
  }
}

// Bins 0..N of the zero-padded block's 2N-point transform, for a signal in every bin.
TEST(InputFFTStep, SlotHoldsTheLowerHalfOfTheZeroPaddedSpectrum) {
  Lines t;
  std::vector<double> x(kN);
  for (int j = 0; j < kN; ++j) {
    x[j] = 1000.0 * std::sin(0.7 * j * j + 0.3);
    t.blocks[5][2 * j] = static_cast<float>(x[j]);
    t.blocks[5][2 * j + 1] = 0.0f;
  }
  Run_Input_FFT_Step(INPUT_FFT_PORTS_B, 4, t.blocks.get(), t.lines, kN);
  const float* newest = t.lines[5].Slot(7);
  for (int k = 0; k <= kN; ++k) {
    std::complex<double> want = 0;
    for (int j = 0; j < kN; ++j) want += x[j] * std::polar(1.0, -M_PI * j * k / kN);
    EXPECT_NEAR(newest[2 * k], want.real(), 2e-3) << k;
    EXPECT_NEAR(newest[2 * k + 1], want.imag(), 2e-3) << k;
  }
}

TEST(InputFFTStep, LineKeepsEightNewestBlocksOldestFirst) {
  Lines t;
  // Block b carries DC value b + 1 on port 4 (worker B's ports): bin 0 = N * (b + 1).
  for (int b = 0; b < 10; ++b) {
    for (int j = 0; j < kN; ++j) {
      t.blocks[3][2 * j] = static_cast<float>(b + 1);
      t.blocks[3][2 * j + 1] = 0.0f;
    }
    Run_Input_FFT_Step(INPUT_FFT_PORTS_B, 4, t.blocks.get(), t.lines, kN);
    for (int s = 0; s < 8; ++s) {
      const int block_in_slot = b - (7 - s);
      const float want = block_in_slot < 0 ? 0.0f : static_cast<float>(kN * (block_in_slot + 1));
      EXPECT_NEAR(t.lines[3].Slot(s)[0], want, 1e-3f) << "after block " << b << " slot " << s;
    }
  }
  // Worker B never touches worker A's ports.
  for (int s = 0; s < 8; ++s) EXPECT_EQ(t.lines[0].Slot(s)[0], 0.0f);
}

// Only lines that some output reads are transformed; the others are left as they were.
TEST(InputFFTStep, LinesNoOutputReadsAreLeftAlone) {
  Lines t;
  std::int32_t route[10][16] = {};
  route[1][2] = 1;  // input 2 -> output 3, but input 4 is also routed there and wins
  route[3][2] = 1;
  route[4][9] = 1;  // input 5 -> output 10
  for (int k = 0; k < 9; ++k) {
    t.blocks[k][0] = 1.0f;
    for (int s = 0; s < 8; ++s) t.lines[k].arrays[s][0] = 5.0f;  // stale
  }
  Run_Input_FFT_Step(INPUT_FFT_PORTS_A, 5, t.blocks.get(), t.lines, kN, route);
  Run_Input_FFT_Step(INPUT_FFT_PORTS_B, 4, t.blocks.get(), t.lines, kN, route);
  for (int port = 1; port <= 9; ++port) {
    const bool read = port == 4 || port == 5;
    EXPECT_EQ(t.lines[port - 1].Slot(7)[0], read ? 1.0f : 5.0f) << port;
    EXPECT_EQ(t.lines[port - 1].oldest, read ? 1 : 0) << port;
  }
}

TEST(InputFFTStep, ClearRestartsTheLine) {
  Lines t;
  t.blocks[0][0] = 1.0f;
  Run_Input_FFT_Step(INPUT_FFT_PORTS_A, 5, t.blocks.get(), t.lines, kN);
  Clear_Spectrum_Line(t.lines[0], 4 * kN);
  for (int s = 0; s < 8; ++s)
    for (int i = 0; i < 4 * kN; ++i) ASSERT_EQ(t.lines[0].Slot(s)[i], 0.0f);
}

}  // namespace
