/*
 * Pins down how holes in response curves are filled and when the repair is refused. A level of 1
 * dB or less, a phase of 0 and a value that is not finite count as missing; a hole at the start
 * takes the first good value, one at the end the last, and one inside a straight line between its
 * neighbours. The curve tests call Repair_Response_Curve on plain arrays, while the fixture tests
 * run Repair_Driver_Response on the bound record, which first requires an efficiency above 50.
 * There 0 means repaired and 1 refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "records/driver_record.h"
#include "support/shown.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "platform/scripted_modals.h"
#include "tools/driver_response_repair.h"

using namespace records_test;

namespace {

std::vector<float> Filled(int n, float value) { return std::vector<float>(n, value); }

// Clearing the field and copying at most one character less than its size keeps a terminating NUL,
// however long the text is.
void Set_Efficiency(Driver_Record& d, const char* text) {
  std::memset(d.Efficiency, 0, sizeof d.Efficiency);
  std::strncpy(d.Efficiency, text, sizeof d.Efficiency - 1);
}

// A record whose four curves each have one hole at the start (indices 0..4).
void Fill_Holed_Record(Driver_Record& d) {
  for (int k = 0; k < DRIVER_LOG_POINTS; ++k) {
    d.Log_SPL[k] = k < 5 ? 0.0f : 80.0f;
    d.Log_Phase[k] = k < 5 ? 0.0f : -45.0f;
  }
  for (int k = 0; k < DRIVER_BINS; ++k) {
    d.Lin_SPL[k] = k < 5 ? 0.5f : 85.0f;
    d.Lin_Phase[k] = k < 5 ? 0.0f : 30.0f;
  }
}

}  // namespace

TEST(Repair_Curve, Level_Holes_At_Start_Inside_And_End) {
  std::vector<float> v(400);
  for (int k = 0; k < 400; ++k) v[k] = 60.0f + 0.1f * k;
  for (int k = 0; k < 10; ++k) v[k] = 0.0f;
  for (int k = 200; k < 210; ++k) v[k] = 1.0f;  // 1.0 dB counts as missing too
  for (int k = 390; k < 400; ++k) v[k] = -3.0f;
  const std::vector<float> before = v;
  Repair_Response_Curve(v.data(), 400, false);

  for (int k = 0; k < 10; ++k) EXPECT_EQ(v[k], before[10]) << k;
  // Ten missing values make 11 steps between index 199 and 210: from 79.9 to 81.0 in steps of 0.1,
  // which gives 80.0 at index 200.
  const float a = before[199], b = before[210];
  for (int k = 200; k < 210; ++k)
    EXPECT_NEAR(v[k], a + (k - 199) * (b - a) / 11.0f, 1e-4f) << k;
  for (int k = 390; k < 400; ++k) EXPECT_EQ(v[k], before[389]) << k;
  for (int k = 10; k < 200; ++k) EXPECT_EQ(v[k], before[k]) << k;
}

TEST(Repair_Curve, Curves_Without_Enough_Good_Values) {
  struct Case {
    const char* name;
    bool phase;
    std::vector<float> in, out;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"no good level", false, {0, 1, 0.5f, -2}, {0, 1, 0.5f, -2}},
      {"no good phase", true, {0, 0, 0, 0}, {0, 0, 0, 0}},
      // The trailing scan stops at index 1, so the missing tail stays.
      {"only index 0 good", false, {70, 0, 0, 0}, {70, 0, 0, 0}},
      {"only last good", false, {0, 0, 0, 70}, {70, 70, 70, 70}},
      // A value that is no number is a hole like any other, never spread.
      {"NaN level filled", false, {70, nan, 80, 90}, {70, 75, 80, 90}},
      {"infinite phase filled", true,
       {10, std::numeric_limits<float>::infinity(), 30, 40}, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    std::vector<float> v = c.in;
    Repair_Response_Curve(v.data(), static_cast<int>(v.size()), c.phase);
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (std::isnan(c.out[k]))
        EXPECT_TRUE(std::isnan(v[k])) << c.name << " " << k;
      else
        EXPECT_FLOAT_EQ(v[k], c.out[k]) << c.name << " " << k;
    }
  }
}

// The phase falls through -180 inside the hole 10..19, from -170 to +170. A straight line would
// run the long way through 0, so the jump is placed at the hole's start: index 9, though good,
// becomes -179, index 10 becomes 179, and the rest falls by (179 - 170) / 10 = 0.9 per step.
TEST(Repair_Curve, Phase_Wrap_Across_A_Hole_Sits_At_Its_Start) {
  std::vector<float> v = Filled(40, 0.0f);
  for (int k = 0; k < 10; ++k) v[k] = -160.0f - k;  // ... -169
  v[9] = -170.0f;
  for (int k = 20; k < 40; ++k) v[k] = 170.0f - (k - 20);
  Repair_Response_Curve(v.data(), 40, true);
  EXPECT_FLOAT_EQ(v[9], -179.0f);
  EXPECT_FLOAT_EQ(v[10], 179.0f);
  EXPECT_NEAR(v[11], 178.1f, 1e-4f);
  EXPECT_NEAR(v[19], 170.9f, 1e-4f);
  EXPECT_FLOAT_EQ(v[20], 170.0f);
  for (int k = 11; k < 20; ++k) EXPECT_NEAR(v[k] - v[k + 1], 0.9f, 1e-4f) << k;
}

// The rise from 20 to 150 is taken as a wrap, but no value before it is low enough to carry the
// jump, so indices 0 and 1 are overwritten although they were good.
TEST(Repair_Curve, Phase_Rising_Past_130_Without_A_Low_Value_Marks_Index_0) {
  std::vector<float> v = {10, 20, 0, 0, 150, 160};
  Repair_Response_Curve(v.data(), 6, true);
  EXPECT_FLOAT_EQ(v[0], -179.0f);
  EXPECT_FLOAT_EQ(v[1], 179.0f);
  // The hole 2..3 then runs from +179 to 150.
  EXPECT_FLOAT_EQ(v[2], 179.0f + (150.0f - 179.0f) / 3.0f);
  EXPECT_FLOAT_EQ(v[4], 150.0f);
}

class Repair_Driver_Response_Test : public ::testing::Test {
 protected:
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Scripted_Modals modals_;
};

TEST_F(Repair_Driver_Response_Test, Efficiency_Gate) {
  struct Case {
    const char* efficiency;
    int result;
  };
  // 50.0 itself is refused, so the limit is exclusive; an empty text and one without digits are
  // refused too, as neither yields a value above 50.
  const Case cases[] = {{"50.0", 1}, {"12", 1}, {"", 1}, {"dB", 1}, {"50.1", 0}, {"90.0", 0}};
  for (const Case& c : cases) {
    Fill_Holed_Record(*driver_);
    Set_Efficiency(*driver_, c.efficiency);
    modals_.boxes.clear();
    EXPECT_EQ(Shown(Repair_Driver_Response(), editor_window), c.result) << c.efficiency;
    if (c.result == 1) {
      ASSERT_EQ(modals_.boxes.size(), 1u) << c.efficiency;
      EXPECT_EQ(modals_.boxes[0].text, "Efficiency Error");
      EXPECT_EQ(modals_.boxes[0].caption, "TQ MEssage");
      // 0xF0 selects the icon bits of a message box style, so the choice of buttons does not
      // matter here.
      EXPECT_EQ(modals_.boxes[0].style & 0xF0u, static_cast<unsigned>(MB_ICONWARNING));
      EXPECT_EQ(driver_->Log_SPL[0], 0.0f) << c.efficiency;
      EXPECT_EQ(driver_->Lin_SPL[0], 0.5f) << c.efficiency;
    } else {
      EXPECT_TRUE(modals_.boxes.empty()) << c.efficiency;
    }
  }
}

TEST_F(Repair_Driver_Response_Test, Repairs_All_Four_Curves) {
  Fill_Holed_Record(*driver_);
  Set_Efficiency(*driver_, "90.0");
  ASSERT_EQ(Shown(Repair_Driver_Response(), editor_window), 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(driver_->Log_SPL[k], 80.0f);
    EXPECT_EQ(driver_->Log_Phase[k], -45.0f);
    EXPECT_EQ(driver_->Lin_SPL[k], 85.0f);
    EXPECT_EQ(driver_->Lin_Phase[k], 30.0f);
  }
  EXPECT_EQ(driver_->Lin_Phase[DRIVER_BINS - 1], 30.0f);
}

TEST_F(Repair_Driver_Response_Test, Efficiency_Without_Terminator_Is_Read_Within_Its_Field) {
  Fill_Holed_Record(*driver_);
  // "00000000000" with no NUL, followed by "99": reading past the field would pass the gate.
  std::memset(driver_->Efficiency, '0', sizeof driver_->Efficiency);
  // The zeroed neighbour ends the text after "99", so a read past the field would yield 99 and
  // pass, whereas the field alone reads as 0 and is refused.
  std::memset(driver_->Reserved_Texts_1112, 0, sizeof driver_->Reserved_Texts_1112);
  std::memcpy(driver_->Reserved_Texts_1112[0], "99", 2);
  EXPECT_EQ(Shown(Repair_Driver_Response(), editor_window), 1);
  EXPECT_EQ(driver_->Log_SPL[0], 0.0f);
}
