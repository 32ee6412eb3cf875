/*
 * Checks the time windows that weight the Ref and In impulse responses by generating them into
 * prefilled buffers and probing values, slopes and the last non-zero index. Most tests go through
 * the Windows helper, which calls Fill_Time_Windows on vectors of its own; one sets the shared
 * globals and calls Build_Time_Windows instead. Types 0 to 4 are half windows, identical for both
 * responses. Types 5 to 9 keep a half window for Ref but give In a symmetric one, about twice as
 * long, centred on the width b.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "measure/mls_order.h"
#include "measure/time_windows.h"
#include "support/scoped_global.h"

namespace {

// Windows of order 18 (M = 262,144) over buffers of the cleared length, prefilled with a
// marker so that clearing shows.
struct Windows {
  std::vector<float> ref = std::vector<float>(TIME_WINDOW_CLEARED, 7.0f);
  std::vector<float> in = std::vector<float>(TIME_WINDOW_CLEARED, 7.0f);
  // The width goes in as text with its size counting the terminating zero, so the parsing of the
  // number is under test too.
  Windows(const char* width, int type, int order = 18) {
    Fill_Time_Windows(order, width, std::strlen(width) + 1, type, ref.data(), in.data());
  }
};

// Scans down from the end. An all-zero window gives -1, while a leftover marker or a NaN counts as
// non-zero, so a tail that was not cleared shows up as a large index.
int Last_Non_Zero(const std::vector<float>& w) {
  for (int i = static_cast<int>(w.size()) - 1; i >= 0; --i)
    if (w[i] != 0.0f) return i;
  return -1;
}

// Every entry from `start` on is 0 (values just below the width may round to 0 as well).
bool Zero_From(const std::vector<float>& w, int start) { return Last_Non_Zero(w) < start; }

}  // namespace

TEST(Time_Windows, HalfWindowShapesAtTheirEdges) {
  struct Case {
    int type;
    // The third shape family starts at 1.242, so a window's peak is not necessarily 1.
    float first, middle_15000, last_29999;
    float tolerance;
  };
  const Case cases[] = {
      {0, 0.99994f, 0.64125f + 0.14128f, 0.0f, 1e-3f},
      {1, 1.0f, 0.5f, 0.0f, 1e-3f},
      {2, 1.0f, 1.0f, 1.0f, 0.0f},
      {3, 1.242f, 0.5f * (1.0f - 0.244f), 0.002f, 1e-3f},
  };
  for (const Case& k : cases) {
    Windows w("30000", k.type);
    EXPECT_NEAR(w.ref[0], k.first, k.tolerance) << k.type;
    EXPECT_NEAR(w.ref[15000], k.middle_15000, 2e-3f) << k.type;
    EXPECT_NEAR(w.ref[29999], k.last_29999, 2e-3f) << k.type;
    EXPECT_TRUE(Zero_From(w.ref, 30000)) << k.type;
    // Zero_From only sets an upper bound; this lower bound catches a window that ends early.
    // Together they place the last non-zero sample between 29991 and 29999.
    EXPECT_GT(Last_Non_Zero(w.ref), 29990) << k.type;
    // Types 0..4 give the In response the same window.
    EXPECT_TRUE(w.in == w.ref) << k.type;
  }
  // The Blackmann-Harris shape falls monotonically from its start.
  Windows bh("30000", 0);
  for (int i = 1; i < 30000; ++i) ASSERT_LE(bh.ref[i], bh.ref[i - 1] + 1e-6f) << i;
}

TEST(Time_Windows, SemiRectangularTapersOverTheLastEighth) {
  Windows w("30000", 4);
  // An eighth of 30000 is 3750, so the flat part ends at 30000 - 3750 = 26250 and the taper is
  // half way down at 28125.
  for (int i = 0; i < 26250; ++i) ASSERT_EQ(w.ref[i], 1.0f) << i;
  EXPECT_NEAR(w.ref[26250], 1.0f, 1e-4f);
  EXPECT_NEAR(w.ref[28125], 0.5f, 2e-3f);
  EXPECT_NEAR(w.ref[29999], 0.0f, 1e-4f);
  for (int i = 26251; i < 30000; ++i) ASSERT_LE(w.ref[i], w.ref[i - 1] + 1e-6f) << i;
  EXPECT_EQ(Last_Non_Zero(w.ref), 29999);
}

TEST(Time_Windows, WidthsAreLimitedToTheTransform) {
  // W stops at M - 1, b at M/4 - 1.
  Windows rect("300000", 2);
  // With M = 262,144 the width 300000 is cut to 262143, which makes 262142 the last index inside.
  EXPECT_EQ(rect.ref[262142], 1.0f);
  EXPECT_EQ(Last_Non_Zero(rect.ref), 262142);

  Windows symm("100000", 6);
  EXPECT_TRUE(Zero_From(symm.ref, 100000));     // half window keeps W = 100000
  EXPECT_GT(Last_Non_Zero(symm.ref), 99900);
  EXPECT_NEAR(symm.in[65535], 1.0f, 1e-6f);      // maximum at b = 65535
  EXPECT_NEAR(symm.in[0], 0.0f, 1e-3f);
  EXPECT_NEAR(symm.in[131069], 0.0f, 1e-3f);
  EXPECT_LE(Last_Non_Zero(symm.in), 131069);     // spans 2b = 131,070 samples
  EXPECT_GT(Last_Non_Zero(symm.in), 131000);
}

TEST(Time_Windows, SymmetricCosineWindowsPeakInTheMiddle) {
  struct Case {
    int type;
    float peak;
  };
  for (const Case& k : {Case{5, 0.99994f}, Case{6, 1.0f}, Case{7, 1.242f}}) {
    Windows w("1000", k.type);
    // Subtracting 5 leads from a symmetric type to its half window except for 7, where it would
    // give 2, the rectangular one; the matching half window is 3.
    Windows half("1000", k.type - 5 == 2 ? 3 : k.type - 5);  // its family's half window
    EXPECT_TRUE(w.ref == half.ref) << k.type;
    EXPECT_NEAR(w.in[1000], k.peak, 1e-3f) << k.type;
    for (int i = 1; i <= 1000; ++i) ASSERT_GE(w.in[i], w.in[i - 1] - 1e-6f) << k.type << " " << i;
    for (int i = 1001; i < 2000; ++i) ASSERT_LE(w.in[i], w.in[i - 1] + 1e-6f) << k.type << " " << i;
    EXPECT_LT(w.in[0], 0.01f) << k.type;
    // Samples 500 and 1500 lie equally far from the centre at 1000, so this checks the symmetry.
    EXPECT_NEAR(w.in[500], w.in[1500], 2e-3f) << k.type;
    EXPECT_LE(Last_Non_Zero(w.in), 1999) << k.type;
  }
}

TEST(Time_Windows, RectangularAndSemiRectangularSymmetricWindows) {
  Windows rect("30000", 9);
  // Here b = 30000 is under the 65535 limit, so In holds 2b = 60000 ones.
  EXPECT_EQ(Last_Non_Zero(rect.in), 59999);
  for (int i = 0; i < 60000; ++i) ASSERT_EQ(rect.in[i], 1.0f) << i;
  EXPECT_EQ(Last_Non_Zero(rect.ref), 29999);
  for (int i = 0; i < 30000; ++i) ASSERT_EQ(rect.ref[i], 1.0f) << i;

  // b = 30000, q = 3750: rises over [0, 3750), flat to 52500, falls, 0 from 56250.
  Windows semi("30000", 8);
  EXPECT_EQ(semi.in[0], 0.0f);
  EXPECT_NEAR(semi.in[1875], 0.5f, 2e-3f);
  for (int i = 1; i < 3750; ++i) ASSERT_GE(semi.in[i], semi.in[i - 1] - 1e-6f) << i;
  for (int i = 3750; i < 52500; ++i) ASSERT_EQ(semi.in[i], 1.0f) << i;
  EXPECT_NEAR(semi.in[56249], 0.0f, 1e-3f);
  // The fall takes another 3750 samples from 52500, so this window ends at 56250, short of the
  // 60000 of the rectangular one.
  EXPECT_TRUE(Zero_From(semi.in, 56250));
  EXPECT_GT(Last_Non_Zero(semi.in), 56200);
  Windows semi_half("30000", 4);
  EXPECT_TRUE(semi.ref == semi_half.ref);
}

TEST(Time_Windows, WidthWithoutAPositiveNumberGivesEmptyWindows) {
  for (const char* width : {"0", "-500", "abc", "", "nan"}) {
    for (int type : {1, 4, 6, 8, 9}) {
      Windows w(width, type);
      // Since the buffers start at 7, -1 also proves that they were cleared.
      EXPECT_EQ(Last_Non_Zero(w.ref), -1) << width << " " << type;
      EXPECT_EQ(Last_Non_Zero(w.in), -1) << width << " " << type;
    }
  }
}

// A width of 0.5 leaves one sample inside the half window; its value is the shape's limit at
// 0, never the NaN of a zero divisor.
TEST(Time_Windows, HalfSampleWidthGivesAFiniteFirstSample) {
  for (int type = 0; type < TIME_WINDOW_TYPES; ++type) {
    // Order 10 makes the transform 1024 samples long, and only index 0 lies below the width of
    // 0.5.
    Windows w("0.5", type, 10);
    EXPECT_TRUE(std::isfinite(w.ref[0])) << type;
    EXPECT_TRUE(std::isfinite(w.in[0])) << type;
    EXPECT_TRUE(Zero_From(w.ref, 1)) << type;
  }
}

TEST(Time_Windows, TypeOrOrderOutOfRangeChangesNothing) {
  // These are the nearest values outside the valid types 0 to 9. The surviving marker shows that
  // the arguments are rejected before the buffers are cleared.
  for (int type : {-1, 10}) {
    Windows w("1000", type);
    EXPECT_EQ(w.ref[0], 7.0f);
    EXPECT_EQ(w.in[TIME_WINDOW_CLEARED - 1], 7.0f);
  }
  Windows w("1000", 1, 21);
  EXPECT_EQ(w.ref[0], 7.0f);
}

TEST(Time_Windows, BuildReadsTheSettingsIntoTheSharedBuffers) {
  Scoped_Globals saved{window_buffer, in_window_buffer, mls_order, window_type, window_width_text};
  std::vector<float> ref(TIME_WINDOW_CLEARED, 3.0f), in(TIME_WINDOW_CLEARED, 3.0f);
  window_buffer = ref.data();
  in_window_buffer = in.data();
  mls_order = 13;  // M = 8192, b limited to 2047
  window_type = 9;
  std::snprintf(window_width_text, MLS_TEXT_SIZE, "%s", "5000");
  EXPECT_EQ(Build_Time_Windows(), 0);
  EXPECT_EQ(Last_Non_Zero(ref), 4999);
  // Ref keeps its width of 5000, below M - 1 = 8191, but In spans 2 * 2047 = 4094 samples and so
  // ends at 4093.
  EXPECT_EQ(Last_Non_Zero(in), 4093);
  EXPECT_EQ(in[4093], 1.0f);
}

TEST(Time_Windows, NamesOfTheTypes) {
  // The table is indexed by the window type, so its order must follow the type numbers used in the
  // tests above.
  EXPECT_STREQ(MLS_WINDOW_NAMES[0], "Blackmann-Harris");
  EXPECT_STREQ(MLS_WINDOW_NAMES[7], "Kaiser-Bessel Symm");
  EXPECT_STREQ(MLS_WINDOW_NAMES[9], "Rectangular Symm");
}
