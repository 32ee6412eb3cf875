/*
 * Checks the twiddle factors and bit-reversal seeds of the FFT against values worked out directly
 * from cos and sin. The layout tests build a private table through Stored_Tables, so they don't
 * depend on transforms run earlier. The last test runs real transforms instead, which grow the
 * tables shared by the whole process, and then compares the start of those with a private table.
 */
#include "fir/fft_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "records/shared_buffers.h"
#include "fir/complex_fft.h"

namespace {

// Moves the lowest bit of v to the top of a bits-wide number and so on down: Reverse(1, 3) is 4
// and Reverse(3, 3) is 6.
unsigned Reverse(unsigned v, int bits) {
  unsigned r = 0;
  for (int b = 0; b < bits; ++b, v >>= 1) r = (r << 1) | (v & 1u);
  return r;
}

struct Stored_Tables {
  // Eight zero floats follow the nw asked for, so a write past the end shows up in twiddles[nw].
  explicit Stored_Tables(int nw) : index(2 + 1024, 0), twiddles(nw + 8, 0.0f) {
    Make_FFT_Tables(nw, index.data(), twiddles.data());
  }
  std::vector<std::int32_t> index;
  std::vector<float> twiddles;
};

// Sizes that are not powers of two round up: a caller sizing a table from a point count
// must get room for all of them.
TEST(FFTTables, Log2IsTheExponentOfTheNextPowerOfTwo) {
  static_assert(Log2(1) == 0 && Log2(2) == 1 && Log2(1024) == 10);
  EXPECT_EQ(Log2(0), 0);
  EXPECT_EQ(Log2(3), 2);
  EXPECT_EQ(Log2(1025), 11);
  EXPECT_EQ(Log2(FFT_LARGEST_FLOATS), 27);
}

TEST(FFTTables, PairLayoutInBitReversedGroupOrder) {
  for (int nw : {4, 8, 16, 64, 1024, 32768}) {
    const Stored_Tables t(nw);
    EXPECT_EQ(t.index[0], nw);
    EXPECT_EQ(t.index[1], 1);
    const float c45 = static_cast<float>(std::cos(M_PI / 4));
    EXPECT_FLOAT_EQ(t.twiddles[2], c45) << nw;
    EXPECT_FLOAT_EQ(t.twiddles[3], c45) << nw;
    const int groups = nw / 4, bits = static_cast<int>(std::log2(groups));
    for (int g = 0; g < groups; ++g) {
      // With nw = 16 there are 4 groups and 2 bits; group 1 reverses to 2, which gives the angle
      // pi * 2 / 16 = pi / 8.
      const double r = Reverse(static_cast<unsigned>(g), bits);
      const double a1 = M_PI * r / nw;
      ASSERT_NEAR(t.twiddles[4 * g], std::cos(a1), 2e-7) << nw << " g=" << g;
      ASSERT_NEAR(t.twiddles[4 * g + 1], std::sin(a1), 2e-7) << nw << " g=" << g;
      if (g == 0) continue;  // entry 1 holds cos(pi/4) twice instead of W^2 = 1
      ASSERT_NEAR(t.twiddles[4 * g + 2], std::cos(2 * a1), 2e-7) << nw << " g=" << g;
      ASSERT_NEAR(t.twiddles[4 * g + 3], std::sin(2 * a1), 2e-7) << nw << " g=" << g;
    }
    EXPECT_EQ(t.twiddles[nw], 0.0f) << "wrote past nw floats";
  }
}

TEST(FFTTables, SmallerTableIsAPrefixOfALargerOne) {
  const Stored_Tables big(1 << 16);
  for (int nw = 4; nw < (1 << 16); nw *= 2) {
    const Stored_Tables small(nw);
    // The angle of a group doesn't depend on the table size: group 1 is at pi / 8 for nw = 8 and
    // for nw = 16. The comparison covers the first nw / 2 floats.
    EXPECT_EQ(0, std::memcmp(small.twiddles.data(), big.twiddles.data(), sizeof(float) * nw / 2))
        << "nw=" << nw;
  }
}

TEST(FFTTables, TinyTransformsNeedNoTwiddles) {
  for (int nw : {1, 2}) {
    std::vector<std::int32_t> index(4, 0);
    std::vector<float> tw(8, -5.0f);
    Make_FFT_Tables(nw, index.data(), tw.data());
    EXPECT_EQ(index[0], nw);
    EXPECT_EQ(index[1], 1);
    for (float f : tw) EXPECT_EQ(f, -5.0f);
  }
}

TEST(FFTTables, SeedCountsOfTheBitReversal) {
  const struct {
    int n, m;
  } cases[] = {{2048, 16}, {32768, 64}, {262144, 256}, {524288, 256}};
  for (const auto& c : cases) {
    // The -1 filler can't be a seed, so the entry after the last expected one shows whether too
    // many were written.
    std::vector<std::int32_t> seeds(1024, -1);
    EXPECT_EQ(Write_Bit_Reversal_Seeds(c.n, seeds.data()), c.m) << c.n;
    EXPECT_EQ(seeds[0], 0);
    EXPECT_EQ(seeds[1], c.n / 2);
    EXPECT_EQ(seeds[c.m], -1) << "wrote more than m seeds";
  }
}

TEST(FFTTables, SharedTablesGrowToTheLargestTransformAndNeverShrink) {
  std::vector<float> small(2048), again(2048), large(524288, 0.25f);
  for (int i = 0; i < 2048; ++i) small[i] = again[i] = std::sin(0.37 * i);
  Compute_Complex_FFT(small.data(), 2048, -1);
  Compute_Complex_FFT(large.data(), 524288, -1);
  EXPECT_GE(FFT_Table_Twiddle_Floats(), 131072);
  const int grown = FFT_Table_Twiddle_Floats();
  // Same input as the first call, now with the larger tables in place; the result must match bit
  // for bit.
  Compute_Complex_FFT(again.data(), 2048, -1);
  EXPECT_EQ(FFT_Table_Twiddle_Floats(), grown);
  EXPECT_EQ(0, std::memcmp(small.data(), again.data(), sizeof(float) * 2048));
  // The shared pointers show the stored layout: it starts with the fresh table of any size.
  ASSERT_NE(fft_bitrev_table, nullptr);
  ASSERT_NE(fft_twiddles, nullptr);
  EXPECT_EQ(fft_bitrev_table[0], grown);
  EXPECT_EQ(fft_bitrev_table[1], 1);
  const Stored_Tables fresh(512);
  EXPECT_EQ(0, std::memcmp(fresh.twiddles.data(), fft_twiddles, sizeof(float) * 256));
}

}  // namespace
