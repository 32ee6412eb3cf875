/*
 * Checks the two window shapes used on the filters sample by sample: the fade-in of an output
 * window and the common window over the whole FIR. The fade-in tests start from an array of ones,
 * because the fill only changes the faded samples and leaves the others as they were. The
 * common-window tests start from a filler of 7 instead, because there the fill has to overwrite a
 * fixed prefix whatever the block size.
 */
#include "fir/fir_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<float> Ones(int floats) { return std::vector<float>(floats, 1.0f); }

// Both floats of a sample carry its value.
float Sample(const std::vector<float>& w, int k) {
  EXPECT_EQ(w[2 * k], w[2 * k + 1]) << "sample " << k;
  return w[2 * k];
}

TEST(FadeIn, DefaultHanningCoversThirtyTwoSamples) {
  std::vector<float> w = Ones(1024);
  Fill_Output_Fade_In(w.data(), 256, 6, 1024);
  EXPECT_FLOAT_EQ(Sample(w, 0), 0.0f);
  // Length 256 fades 256 / 8 = 32 samples, the rising half of a 64-point Hanning window, hence the
  // period 2 * 32 - 1 = 63.
  for (int k = 1; k < 32; ++k)
    EXPECT_NEAR(Sample(w, k), (1 - std::cos(2 * M_PI * k / 63)) / 2, 1e-6) << k;
  EXPECT_NEAR(Sample(w, 31), 0.99938f, 1e-5);
  for (int k = 32; k < 512; ++k) ASSERT_EQ(Sample(w, k), 1.0f) << k;
}

TEST(FadeIn, LongestMethodOneWindowHasPeriod255) {
  std::vector<float> w = Ones(1024);
  Fill_Output_Fade_In(w.data(), 1024, 6, 1024);
  for (int k = 0; k < 128; ++k) EXPECT_NEAR(Sample(w, k), (1 - std::cos(2 * M_PI * k / 255)) / 2, 1e-6);
  EXPECT_EQ(Sample(w, 128), 1.0f);
}

TEST(FadeIn, ModifiedTypesEqualTheirPlainTwins) {
  // Types 0 and 1 give the same curve, and so do types 2 and 3.
  for (int pair : {0, 2}) {
    std::vector<float> a = Ones(512), b = Ones(512);
    Fill_Output_Fade_In(a.data(), 1000, pair, 512);
    Fill_Output_Fade_In(b.data(), 1000, pair + 1, 512);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << pair;
  }
}

TEST(FadeIn, TypeValuesAtTheEnds) {
  // Type 0 is the complement form: 0 at the start, about 0.995 at the last faded sample.
  std::vector<float> w = Ones(1024);
  Fill_Output_Fade_In(w.data(), 1024, 0, 1024);
  EXPECT_NEAR(Sample(w, 0), 0.0f, 1e-7);
  EXPECT_NEAR(Sample(w, 127), 0.995f, 1e-3);
  EXPECT_EQ(Sample(w, 128), 1.0f);
  const struct {
    int type;
    double at_zero;
  } starts[] = {{2, 0.00006}, {4, 0.000013}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
  for (const auto& s : starts) EXPECT_NEAR(Fade_In_Value(s.type, 0.0), s.at_zero, 1e-6) << s.type;
  // The cubed shapes use sin(x/2) rounded to float first.
  const float s = static_cast<float>(std::sin(0.5));
  // sin(0.5) is about 0.4794, so type 8 gives its cube, about 0.1102, and type 9 its ninth power,
  // about 0.00134.
  EXPECT_FLOAT_EQ(Fade_In_Value(8, 1.0), s * s * s);
  EXPECT_NEAR(Fade_In_Value(9, 1.0), std::pow(double(s), 9), 1e-7);
}

TEST(FadeIn, OutOfRangeInputsLeaveTheWindowAlone) {
  // Lengths below 8 leave no whole sample to fade (7 / 8 = 0), and the valid types are 0 to 9.
  const struct {
    int L, type;
  } cases[] = {{4, 6}, {7, 6}, {0, 6}, {-800, 6}, {256, -1}, {256, 10}, {256, 1000}};
  for (const auto& c : cases) {
    std::vector<float> w = Ones(256);
    Fill_Output_Fade_In(w.data(), c.L, c.type, 256);
    for (float f : w) ASSERT_EQ(f, 1.0f) << "L=" << c.L << " type=" << c.type;
  }
}

TEST(FadeIn, HugeStoredLengthStopsAtTheArrayEnd) {
  std::vector<float> w = Ones(64 + 16);
  // The limit counts floats, so 64 of them hold 32 samples. Float 62 is sample 31, the last that
  // fits, and must still be faded.
  Fill_Output_Fade_In(w.data(), 1 << 30, 6, 64);
  for (int i = 64; i < 80; ++i) EXPECT_EQ(w[i], 1.0f) << "wrote past the window at " << i;
  EXPECT_LT(w[62], 1.0f);
}

class CommonWindow : public ::testing::Test {
 protected:
  static constexpr int N = 512;
  std::vector<float> w = std::vector<float>(COMMON_WINDOW_CLEAR_FLOATS + 8, 7.0f);
  void Fill(bool spl, bool wide) { Fill_Common_FIR_Window_Into(w.data(), N, spl, wide); }
};

TEST_F(CommonWindow, ClearsTheSharedPrefixOnly) {
  Fill(true, false);
  // The window itself takes 16N samples, or 32N floats; from there to the end of the prefix
  // everything is zero.
  for (int i = 32 * N; i < COMMON_WINDOW_CLEAR_FLOATS; ++i) ASSERT_EQ(w[i], 0.0f);
  EXPECT_EQ(w[COMMON_WINDOW_CLEAR_FLOATS], 7.0f);
}

TEST_F(CommonWindow, LinearPhaseNarrowIsABellOverEightN) {
  Fill(false, false);
  EXPECT_NEAR(Sample(w, 0), 1.4e-6, 0.3e-6);
  // Samples 4N - 1 and 4N are the middle pair of the 8N, so they share the top value.
  EXPECT_NEAR(Sample(w, 4 * N - 1), 0.99994, 1e-5);
  EXPECT_NEAR(Sample(w, 4 * N), 0.99994, 1e-5);
  EXPECT_NEAR(Sample(w, 8 * N - 1), 0.0, 1e-7);
  EXPECT_EQ(Sample(w, 8 * N), 0.0f);
}

TEST_F(CommonWindow, LinearPhaseWideIsFlatWithMirroredTapers) {
  Fill(false, true);
  EXPECT_EQ(Sample(w, 0), 0.0f);
  EXPECT_NEAR(Sample(w, 1), 5.5e-6, 0.5e-6);
  EXPECT_NEAR(Sample(w, N), 0.99994, 1e-5);
  EXPECT_NEAR(Sample(w, 7 * N), 0.99994, 1e-5);
  for (int k = N + 1; k < 7 * N; ++k) ASSERT_EQ(Sample(w, k), 1.0f) << k;
  // The mirror axis is sample 4N. Sample 0 has no partner, as 8N lies outside the window, so d
  // stops at 4N - 1.
  for (int d = 1; d < 4 * N; ++d) ASSERT_EQ(Sample(w, 4 * N - d), Sample(w, 4 * N + d)) << d;
}

TEST_F(CommonWindow, MinimumPhaseShapesEndAtFourN) {
  Fill(true, false);
  EXPECT_NEAR(Sample(w, 0), 0.99994, 1e-5);
  EXPECT_NEAR(Sample(w, 4 * N - 1), 3.4e-7, 0.2e-7);
  for (int k = 4 * N; k < 16 * N; ++k) ASSERT_EQ(Sample(w, k), 0.0f) << k;
  // Fills over the narrow shape, so the zeros from 4N on are checked again. The wide one stays at
  // 1 for 3N samples and fades over the last N.
  Fill(true, true);
  for (int k = 0; k < 3 * N; ++k) ASSERT_EQ(Sample(w, k), 1.0f) << k;
  EXPECT_NEAR(Sample(w, 3 * N), 0.99994, 1e-5);
  EXPECT_LT(Sample(w, 4 * N - 1), 1e-4);
  for (int k = 4 * N; k < 16 * N; ++k) ASSERT_EQ(Sample(w, k), 0.0f) << k;
}

}  // namespace
