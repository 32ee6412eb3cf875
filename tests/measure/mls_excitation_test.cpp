/*
 * Tests the generator that turns a maximum-length sequence into interleaved left and right samples
 * in the render buffer. Each test sets the delay, pre-emphasis, level and sample width as globals,
 * calls Generate_MLS_Excitation, and reads the result back through Element. Expected samples come
 * from the sequence bits for the plain signal and from ref_channel for the filtered one, while
 * Reference_Pre_Emphasis checks the filter itself by direct summation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/record_settings.h"
#include "measure/mls_excitation.h"
#include "measure/mls_sequence.h"
#include "mls_buffers_fixture.h"
#include "support/scoped_global.h"

namespace {

// Saves and restores the MLS settings the generator reads.
class Mls_Excitation_Test : public Mls_Buffers_Test {
 protected:
  void SetUp() override {
    Mls_Buffers_Test::SetUp();
    mls_imp_window = nullptr;
    Set("200", "0.0", 100, 1);
    pre_emphasis_both_channels = 1;
    mls_sampling_index = 1;
  }
  static void Set(const char* delay, const char* tau, int level, int wide) {
    std::snprintf(mls_output_delay_text, MLS_TEXT_SIZE, "%s", delay);
    std::snprintf(pre_emphasis_text, MLS_TEXT_SIZE, "%s", tau);
    mls_output_level = level;
    capture_24_bit = wide;
  }
  // Reads one sample, left or right, at the width currently set in capture_24_bit. The width must
  // therefore not change between generating and reading. The memcpy avoids reading a byte buffer
  // through a wider pointer type.
  static std::int32_t Element(std::size_t e) {
    std::int32_t v;
    if (capture_24_bit) {
      std::memcpy(&v, mls_render_buffer + 4 * e, 4);
    } else {
      std::int16_t s;
      std::memcpy(&s, mls_render_buffer + 2 * e, 2);
      v = s;
    }
    return v;
  }
  static std::size_t Elements() { return MLS_RENDER_BYTES / (capture_24_bit ? 4 : 2); }
  static std::vector<std::uint8_t> Render() {
    return std::vector<std::uint8_t>(mls_render_buffer, mls_render_buffer + MLS_RENDER_BYTES);
  }

 private:
  Scoped_Globals saved_{mls_output_delay_text, pre_emphasis_text,          mls_output_level,
                        mls_sampling_index,    capture_24_bit,             pre_emphasis_both_channels,
                        mls_imp_window};
};

// The ±1 sequence filtered by the pre-emphasis, computed directly in double.
std::vector<double> Reference_Pre_Emphasis(int order, double tau_ms, double fs) {
  // A sequence of order n has 2^n - 1 samples, while the transform behind the filter has 2^n
  // points: 127 and 128 for order 7.
  const int points = 1 << order, length = points - 1;
  std::vector<double> g(points, 0.0);
  for (int c = 0; c < points; ++c) {
    std::complex<double> sum = 0.0;
    for (int k = 0; k < points / 2; ++k) {
      // x is the angular frequency times the time constant, and h equals jx / (1 + jx), a
      // first-order high-pass. At k = 0 it is zero, so no DC gets through.
      const double x = 2.0 * std::numbers::pi * k * (fs / points) * tau_ms * 0.001;
      const std::complex<double> h(x * x / (1 + x * x), x / (1 + x * x));
      sum += 40.0 * h * std::polar(1.0, 2.0 * std::numbers::pi * k * c / points);
    }
    // The sum runs over the lower half of the spectrum and its real part is taken without
    // doubling, so the gain of 40 acts as 20 on a real signal.
    g[c] = sum.real() / points;
  }
  // Circular convolution with the sequence's own period, where a set bit counts as -1. In C++ a
  // negative remainder stays negative, so length is added: c = 0 and u = 1 give -1, then 126. The
  // last of the filter's 2^n values is not used.
  std::vector<double> p(length, 0.0);
  for (int c = 0; c < length; ++c)
    for (int u = 0; u < length; ++u)
      p[c] += g[u] * (MLS_Bit(mls_bits, ((c - u) % length + length) % length) ? -1.0 : 1.0);
  return p;
}

}  // namespace

TEST_F(Mls_Excitation_Test, PlainSamplesInBothWidths) {
  struct Case {
    int wide, level;
    std::int32_t amplitude;
    int silent_tail;
  };
  // One level step is 21346816 in the wide format and 320 in 16 bits, so level 100 gives
  // 2134681600, just below the 32-bit limit, and 32000. The 16-bit signal ends in 1500 silent
  // frames: of 2047 frames, those from 547 on are zero.
  const Case cases[] = {{1, 100, 2134681600, 0}, {1, 37, 21346816 * 37, 0},
                        {0, 100, 32000, 1500},   {0, 50, 16000, 1500}};
  const int order = 11, length = 2047;
  for (const Case& k : cases) {
    Set("200", "0.0", k.level, k.wide);
    Generate_MLS_Excitation(order);
    for (std::size_t e = 0; e < 200; ++e) ASSERT_EQ(Element(e), 0) << e;
    for (int c = 0; c < length; ++c) {
      const std::int32_t expected =
          c >= length - k.silent_tail ? 0 : (MLS_Bit(mls_bits, c) ? -k.amplitude : k.amplitude);
      ASSERT_EQ(Element(2 * c + 200), expected) << "wide " << k.wide << " frame " << c;
      ASSERT_EQ(Element(2 * c + 201), expected) << "wide " << k.wide << " frame " << c;
    }
    // Spot checks the rest of the buffer. The odd stride lands on left and right slots in turn.
    for (std::size_t e = 2 * length + 200; e < Elements(); e += 997) ASSERT_EQ(Element(e), 0);
  }
}

TEST_F(Mls_Excitation_Test, NoPositivePreEmphasisGivesThePlainExcitation) {
  Set("200", "0.0", 80, 1);
  Generate_MLS_Excitation(9);
  const std::vector<std::uint8_t> plain = Render();
  for (const char* tau : {"0", "-2.5", "abc", "", "nan", "  -0.1"}) {
    // Fills the buffer with a pattern first, so any byte the generator fails to rewrite, including
    // the silent parts, shows up as a difference.
    std::memset(mls_render_buffer, 0x55, MLS_RENDER_BYTES);
    Set("200", tau, 80, 1);
    Generate_MLS_Excitation(9);
    EXPECT_TRUE(Render() == plain) << "'" << tau << "'";
  }
}

TEST_F(Mls_Excitation_Test, OddOffsetShiftsTheInterleaveByOneElement) {
  // Distinct channels (pre-emphasis on the right only) show where each value lands.
  pre_emphasis_both_channels = 0;
  Set("200", "0.5", 100, 1);
  Generate_MLS_Excitation(8);
  const std::vector<std::uint8_t> even = Render();
  Set("201", "0.5", 100, 1);
  Generate_MLS_Excitation(8);
  auto element_of = [](const std::vector<std::uint8_t>& buffer, std::size_t e) {
    std::int32_t v;
    std::memcpy(&v, buffer.data() + 4 * e, 4);
    return v;
  };
  const int length = 255;
  // With offset 201 the first left sample moves to element 201, the right slot of frame 100, and
  // element 200 falls silent.
  EXPECT_EQ(Element(200), 0);
  for (int c = 0; c < length; ++c) {
    const std::int32_t left = element_of(even, 2 * c + 200), right = element_of(even, 2 * c + 201);
    // Left of sequence frame c: right slot of frame c + 100; right: left slot of frame c + 101.
    ASSERT_EQ(Element(2 * (c + 100) + 1), left) << c;
    ASSERT_EQ(Element(2 * (c + 101)), right) << c;
  }
}

TEST_F(Mls_Excitation_Test, OutputDelayTextNeverPlacesSamplesOutsideTheBuffer) {
  const int order = 11, length = 2047;
  struct Case {
    const char* text;
    int wide;
    int offset;
  };
  // Leading blanks are skipped, reading stops at the first non-digit, and negative or unreadable
  // texts give 0. Large values are cut so that the whole sequence fits: for order 11 in the wide
  // format that is 1072000 - 4094 = 1067906, which also cuts "1071000". The 16-bit buffer holds
  // twice as many elements.
  const Case cases[] = {
      {"200", 1, 200},     {"  37", 0, 37},       {"-5", 1, 0},       {"-2147483648", 0, 0},
      {"junk", 1, 0},      {"", 0, 0},            {"12abc", 1, 12},
      {"9999999999", 1, 1072000 - 2 * length},    {"9999999999", 0, 2144000 - 2 * length},
      {"1071000", 1, 1072000 - 2 * length},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(MLS_Output_Offset(k.text, std::strlen(k.text) + 1, order, k.wide), k.offset)
        << "'" << k.text << "' wide " << k.wide;
  }
  // At the largest offset the last right sample is the buffer's last element.
  Set("9999999999", "0.0", 100, 1);
  Generate_MLS_Excitation(order);
  EXPECT_NE(Element(Elements() - 1), 0);
  EXPECT_EQ(Element(Elements() - 2 * length - 1), 0);
  EXPECT_NE(Element(Elements() - 2 * length), 0);
  // The order 18 offset limit leaves room for all 262,143 frames.
  EXPECT_EQ(MLS_Output_Offset("9999999", 11, 18, 1), 1072000 - 2 * 262143);
}

TEST_F(Mls_Excitation_Test, PreEmphasisFiltersTheSequenceIndependentOfLevel) {
  const int order = 7, length = 127;
  Set("200", "0.2", 0, 1);
  // Index 1 has to agree with the 48000 Hz handed to the reference, because the filter depends on
  // the product of rate and time constant.
  mls_sampling_index = 1;
  Generate_MLS_Excitation(order);
  const std::vector<double> p = Reference_Pre_Emphasis(order, 0.2, 48000.0);
  double peak = 0.0;
  for (int c = 0; c < length; ++c) {
    ASSERT_NEAR(ref_channel[c], p[c], 1e-3) << c;
    peak = std::max(peak, std::abs(p[c]));
    // ref_channel keeps the filtered signal before scaling. The product is formed in float and cut
    // toward zero by the cast, so the samples can be compared exactly.
    const std::int32_t expected = static_cast<std::int32_t>(ref_channel[c] * 21346816.0f);
    ASSERT_EQ(Element(2 * c + 200), expected) << c;
    ASSERT_EQ(Element(2 * c + 201), expected) << c;
  }
  // Level 0 silences only the plain excitation.
  EXPECT_GT(peak, 1.0);

  // 16-bit: p x 320 on both channels, every sample played (no silent tail).
  Set("200", "0.2", 0, 0);
  Generate_MLS_Excitation(order);
  for (int c = 0; c < length; ++c) {
    const std::int32_t expected = static_cast<std::int32_t>(ref_channel[c] * 320.0f);
    ASSERT_EQ(Element(2 * c + 200), expected) << c;
    ASSERT_EQ(Element(2 * c + 201), expected) << c;
  }
}

TEST_F(Mls_Excitation_Test, PreEmphasisOnTheRightOnlyKeepsThePlainLeftWithoutTail) {
  const int order = 11, length = 2047;
  pre_emphasis_both_channels = 0;
  Set("200", "1.0", 100, 0);
  mls_sampling_index = 0;
  Generate_MLS_Excitation(order);
  int shaped_differs = 0;
  for (int c = 0; c < length; ++c) {
    const std::int32_t plain = MLS_Bit(mls_bits, c) ? -32000 : 32000;
    ASSERT_EQ(Element(2 * c + 200), plain) << c;  // including the last 1500 frames
    const std::int32_t shaped = static_cast<std::int32_t>(ref_channel[c] * 320.0f);
    ASSERT_EQ(Element(2 * c + 201), shaped) << c;
    // Counts the frames where the channels differ, so the test cannot pass with an unfiltered
    // right channel.
    shaped_differs += shaped != plain;
  }
  EXPECT_GT(shaped_differs, length / 2);
}

TEST_F(Mls_Excitation_Test, OrderTheBuffersCannotHoldLeavesTheExcitation) {
  Generate_MLS_Excitation(10);
  const std::vector<std::uint8_t> before = Render();
  // Orders 19 and 1 are both turned away before anything is written, so the samples and the
  // recorded order of the last good call remain.
  Generate_MLS_Excitation(19);
  Generate_MLS_Excitation(1);
  EXPECT_TRUE(Render() == before);
  EXPECT_EQ(mls_sequence_order, 10);
}

TEST_F(Mls_Excitation_Test, FullOrderPreEmphasisIsAHighPassWithinRange) {
  const int length = 262143;
  Set("200", "0.1", 100, 1);
  mls_sampling_index = 2;
  Generate_MLS_Excitation(18);
  // The sum is judged against sqrt(energy * length), the largest value it could reach for this
  // energy, which a constant signal would attain. The limit of 1e-3 thus bounds the share of DC
  // regardless of level.
  double sum = 0.0, energy = 0.0, peak = 0.0;
  for (int c = 0; c < length; ++c) {
    ASSERT_TRUE(std::isfinite(ref_channel[c])) << c;
    sum += ref_channel[c];
    energy += double(ref_channel[c]) * ref_channel[c];
    peak = std::max(peak, double(std::abs(ref_channel[c])));
  }
  // No DC passes the high-pass; the samples stay far from the 32-bit limit.
  EXPECT_LT(std::abs(sum), 1e-3 * std::sqrt(energy * length));
  // The scaled peak has to fit in 32 bits, which holds for filtered values below about 100.6.
  EXPECT_LT(peak * 21346816.0, 2147483647.0);
  EXPECT_EQ(Element(199), 0);
  EXPECT_NE(Element(200), 0);
  // The last right sample is element 524485, and element 524486 right after it must be silent
  // again.
  EXPECT_EQ(Element(2 * (length - 1) + 201),
            static_cast<std::int32_t>(ref_channel[length - 1] * 21346816.0f));
  EXPECT_EQ(Element(2 * length + 200), 0);
}
