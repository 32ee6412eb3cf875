/*
 * Checks the MLS bits, the two permutations built from them and the Hadamard-based correlation
 * against slow direct arithmetic. The first tests work on local vectors: bits come first, both
 * permutations are derived from them, and the correlation takes the permutations with a work
 * vector. The fixture tests repeat this on the shared buffers, where generating a sequence also
 * sets the order that later correlations rely on. Small orders are compared with brute force,
 * order 18 with known exact results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "records/frame_handles.h"
#include "measure/mls_sequence.h"
#include "mls_buffers_fixture.h"
#include "platform/windows.h"
#include "support/scoped_global.h"

namespace {

struct Sequence {
  int order;
  std::vector<std::uint8_t> bits;
  std::vector<std::int32_t> p_in, p_out;
  // The bits must be built first, since both permutations are read from them. The byte count
  // rounds L + 1 bits up: order 5 gives (31 + 8) / 8 = 4 bytes.
  explicit Sequence(int n)
      : order(n), bits((MLS_Length(n) + 8) / 8), p_in(MLS_Length(n)), p_out(MLS_Length(n)) {
    Build_MLS_Bits(n, bits.data());
    Build_MLS_Input_Permutation(n, bits.data(), p_in.data());
    Build_MLS_Output_Permutation(n, bits.data(), p_out.data());
  }
  int Length() const { return MLS_Length(order); }
  bool Bit(int c) const { return MLS_Bit(bits.data(), c); }
  // A set bit becomes -1, so XOR of bits turns into multiplication of signs. With one more set bit
  // than clear ones, a full period sums to -1.
  float M(int c) const { return Bit(c) ? -1.0f : 1.0f; }
};

// The range is tested before the value is used as an index. Length values within 1 to length and
// without a repeat must include each one, so no second pass is needed.
bool Is_Permutation_Of_1_To_L(const std::vector<std::int32_t>& p, int length) {
  std::vector<bool> seen(length + 1, false);
  for (int i = 0; i < length; ++i) {
    if (p[i] < 1 || p[i] > length || seen[p[i]]) return false;
    seen[p[i]] = true;
  }
  return true;
}

}  // namespace

// Steps a shift register from state 1 until that state returns. Bit t of h is the output of t + 1
// steps ago. The bound on period ends the loop if the taps lead into a cycle without state 1; the
// count then stands at L + 1 and the comparison fails.
TEST(Mls_Taps, EveryOrderOfTheTableHasFullPeriod) {
  for (int order = 2; order <= 24; ++order) {
    const std::uint32_t mask = (1u << order) - 1u;
    const int taps = MLS_Tap_Count(order);
    std::uint32_t h = 1;
    long long period = 0;
    do {
      std::uint32_t b = 0;
      for (int t = 0; t < taps; ++t) b ^= (h >> MLS_TAPS[order - 1][t]) & 1u;
      h = ((h << 1) | b) & mask;
      ++period;
    } while (h != 1u && period <= MLS_Length(order));
    EXPECT_EQ(period, MLS_Length(order)) << "order " << order;
  }
  // Order 1 has no taps, and row 24, the one after order 24, holds only the -1 filler.
  EXPECT_EQ(MLS_Tap_Count(1), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(MLS_TAPS[24][k], -1);
}

TEST(Mls_Sequence, OrderFiveWindowsAndOnes) {
  Sequence s(5);
  ASSERT_EQ(s.Length(), 31);
  int ones = 0;
  for (int c = 0; c < 31; ++c) ones += s.Bit(c);
  EXPECT_EQ(ones, 16);
  // Every non-zero 5-bit window occurs exactly once: the input permutation is a permutation.
  EXPECT_TRUE(Is_Permutation_Of_1_To_L(s.p_in, 31));
  EXPECT_TRUE(Is_Permutation_Of_1_To_L(s.p_out, 31));
  // Window i reads s[i] as the most significant bit, s[i-4] as the least.
  for (int i = 0; i < 31; ++i) {
    int expected = 0;
    // Adding 31 before the second remainder keeps the index positive, as -1 % 31 is -1 in C++.
    // Window 0 therefore reads bits 0, 30, 29, 28 and 27, from weight 16 down to 1.
    for (int f = 0; f < 5; ++f) expected |= s.Bit(((i - f) % 31 + 31) % 31) << (4 - f);
    EXPECT_EQ(s.p_in[i], expected) << i;
  }
  EXPECT_EQ(MLS_Status_Text(5), "MLS 4,  Taps [ 0,1,3,4 ],  Length = 31   ");
}

TEST(Mls_Sequence, FollowsTheRecurrenceFromItsStartingState) {
  for (int order : {2, 5, 8, 13}) {
    Sequence s(order);
    const int taps = MLS_Tap_Count(order);
    // s[-1] = 1, earlier ones 0.
    auto past = [&](int c) { return c >= 0 ? int(s.Bit(c)) : (c == -1 ? 1 : 0); };
    for (int c = 0; c < s.Length(); ++c) {
      int b = 0;
      // Tap t looks t + 1 bits back. For order 5 with taps 0, 1, 3 and 4, bit 0 is s[-1] ^ s[-2] ^
      // s[-4] ^ s[-5] = 1.
      for (int t = 0; t < taps; ++t) b ^= past(c - 1 - MLS_TAPS[order - 1][t]);
      ASSERT_EQ(int(s.Bit(c)), b) << "order " << order << " bit " << c;
    }
  }
}

TEST(Mls_Correlation, MatchesTheDirectCircularCorrelation) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  for (int order = 2; order <= 10; ++order) {
    Sequence s(order);
    const int length = s.Length();
    ASSERT_TRUE(Is_Permutation_Of_1_To_L(s.p_in, length)) << order;
    ASSERT_TRUE(Is_Permutation_Of_1_To_L(s.p_out, length)) << order;
    // The work vector has one element more than the sequence because the transform needs a power
    // of two, L + 1.
    std::vector<float> y(length), r(length), work(length + 1);
    for (float& v : y) v = value(random);
    Correlate_MLS(order, s.p_in.data(), s.p_out.data(), y.data(), r.data(), work.data());
    for (int k = 0; k < length; ++k) {
      double direct = 0.0;
      for (int i = 0; i < length; ++i) direct += y[i] * s.M(((i - k) % length + length) % length);
      ASSERT_NEAR(r[k], direct, 1e-3 * (1 + order)) << "order " << order << " lag " << k;
    }
  }
}

TEST(Mls_Correlation, SystemOutputGivesScaledImpulseResponse) {
  // y = h circularly convolved with m correlates to (L + 1) h[k] - sum(h), in place.
  Sequence s(9);
  const int length = s.Length();
  std::vector<float> h(length, 0.0f);
  h[3] = 1.0f;
  h[4] = -0.5f;
  h[40] = 0.25f;
  std::vector<float> y(length, 0.0f), work(length + 1);
  for (int c = 0; c < length; ++c)
    for (int k : {3, 4, 40}) y[c] += h[k] * s.M(((c - k) % length + length) % length);
  // Input and output are the same array here, so the input must be fully read before results are
  // written over it.
  Correlate_MLS(9, s.p_in.data(), s.p_out.data(), y.data(), y.data(), work.data());
  // The taps sum to 0.75 and L + 1 is 512, so lag 3 gives 511.25, lag 4 gives -256.75 and lags
  // without a tap give -0.75.
  for (int k = 0; k < length; ++k) ASSERT_NEAR(y[k], (length + 1) * h[k] - 0.75f, 1e-3) << k;
}

TEST(Hadamard, MatchesTheSylvesterMatrixAndIgnoresBadSizes) {
  const int n = 16;
  std::vector<float> w(n);
  for (int i = 0; i < n; ++i) w[i] = static_cast<float>(i * i % 7) - 2.0f;
  std::vector<float> expected(n, 0.0f);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i) expected[k] += (__builtin_popcount(i & k) & 1 ? -1.0f : 1.0f) * w[i];
  Hadamard_Transform(w.data(), n);
  for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(w[k], expected[k]) << k;

  // A size that is no power of two would run past the data; it is left as it is.
  std::vector<float> six = {1, 2, 3, 4, 5, 6};
  Hadamard_Transform(six.data(), 6);
  EXPECT_EQ(six, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

using Mls_Shared_Sequence = Mls_Buffers_Test;

TEST_F(Mls_Shared_Sequence, OrderEighteenOnTheSharedBuffers) {
  mls_imp_window = nullptr;
  Generate_MLS_Sequence(18);
  const int length = 262143;
  EXPECT_EQ(mls_sequence_order, 18);
  EXPECT_EQ(MLS_Tap_Count(18), 2);
  // With taps 10 and 17, bit c is s[c-11] ^ s[c-18]. The starting 1 at s[-1] is first reached at c
  // = 10.
  for (int c = 0; c < 10; ++c) EXPECT_FALSE(MLS_Bit(mls_bits, c)) << c;
  EXPECT_TRUE(MLS_Bit(mls_bits, 10));
  // Word layout: bit c in bit (c mod 32) of little-endian word c / 32.
  const std::uint32_t word0 = mls_bits[0] | mls_bits[1] << 8 | mls_bits[2] << 16 |
                              static_cast<std::uint32_t>(mls_bits[3]) << 24;
  EXPECT_EQ(word0 & 0x7FFu, 0x400u);
  // Nothing past bit L - 1.
  EXPECT_EQ(mls_bits[length / 8] >> (length % 8), 0);
  EXPECT_EQ(mls_input_permutation[length], 0);
  EXPECT_EQ(mls_output_permutation[length], 0);
  std::vector<std::int32_t> p_in(mls_input_permutation, mls_input_permutation + length);
  std::vector<std::int32_t> p_out(mls_output_permutation, mls_output_permutation + length);
  EXPECT_TRUE(Is_Permutation_Of_1_To_L(p_in, length));
  EXPECT_TRUE(Is_Permutation_Of_1_To_L(p_out, length));
  EXPECT_EQ(MLS_Status_Text(18), "MLS 2,  Taps [ 10,17,-1,-1 ],  Length = 262143   ");

  // The plain sequence correlated with itself: L at lag 0, -1 everywhere else.
  std::vector<float> y(length), r(length);
  for (int c = 0; c < length; ++c) y[c] = MLS_Bit(mls_bits, c) ? -1.0f : 1.0f;
  Correlate_With_MLS(y.data(), r.data());
  // Exact comparison works because the sums are whole numbers no larger than 262143, which a float
  // holds without rounding.
  EXPECT_EQ(r[0], static_cast<float>(length));
  int wrong = 0;
  for (int k = 1; k < length; ++k) wrong += r[k] != -1.0f;
  EXPECT_EQ(wrong, 0);
}

TEST_F(Mls_Shared_Sequence, RegeneratingASmallerOrderClearsTheLargerOne) {
  Generate_MLS_Sequence(12);
  Generate_MLS_Sequence(4);
  EXPECT_EQ(mls_input_permutation[15], 0);
  EXPECT_EQ(mls_output_permutation[15], 0);
  // Order 4 has 15 bits, all in bytes 0 and 1. Order 12 filled 512 bytes, so a limit of 600 covers
  // everything it could have left behind.
  for (int byte = 2; byte < 600; ++byte) ASSERT_EQ(mls_bits[byte], 0) << byte;
  EXPECT_EQ(mls_sequence_order, 4);
}

TEST_F(Mls_Shared_Sequence, OrdersTheBuffersCannotHoldChangeNothing) {
  Generate_MLS_Sequence(6);
  const std::int32_t first = mls_input_permutation[0];
  // Orders 19 and 24 have valid taps but exceed the shared buffers; the earlier order 6 sequence
  // must survive the refused calls.
  for (int order : {-3, 0, 1, 19, 24}) {
    Generate_MLS_Sequence(order);
    EXPECT_EQ(mls_sequence_order, 6) << order;
    EXPECT_EQ(mls_input_permutation[0], first) << order;
  }
  EXPECT_EQ(MLS_Status_Text(0), "");
}

TEST_F(Mls_Shared_Sequence, FastHadamardTransformWorksOnTheSharedVector) {
  for (int i = 0; i < 8; ++i) hadamard_work[i] = i == 2 ? 1.0f : 0.0f;
  EXPECT_EQ(Fast_Hadamard_Transform(8), 1);
  // The transform of a unit at 2 is row 2 of the matrix: + + - - + + - -.
  const float row[8] = {1, 1, -1, -1, 1, 1, -1, -1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(hadamard_work[i], row[i]) << i;
}

TEST_F(Mls_Shared_Sequence, CorrelationBeforeAnySequenceDoesNothing) {
  float y[3] = {1, 2, 3};
  float r[3] = {9, 9, 9};
  Correlate_With_MLS(y, r);
  EXPECT_EQ(r[0], 9.0f);
}

namespace {
LResult Title_Window_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  return Def_Window_Proc(window, message, wparam, lparam);
}
}  // namespace

TEST_F(Mls_Shared_Sequence, StatusTextBecomesTheImpulseWindowTitle) {
  Window_Class window_class{};
  window_class.name = "MLS_Core_Test_Title";
  window_class.procedure = Title_Window_Proc;
  ASSERT_TRUE(Register_Window_Class(window_class));
  Window window = Create_Window("MLS_Core_Test_Title", "MLS Impulse Response", 0, 0, 0, 200, 100,
                                nullptr);
  ASSERT_NE(window, nullptr);
  {
    // The inner block ends this override before the window is destroyed, so the global does not go
    // on naming a dead window.
    Scoped_Global titled(mls_imp_window, window);
    Generate_MLS_Sequence(13);
    EXPECT_EQ(Get_Window_Text(window), "MLS 4,  Taps [ 8,9,11,12 ],  Length = 8191   ");
  }
  Destroy_Window(window);
}
