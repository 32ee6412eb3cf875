/*
 * Checks how the level and phase curves, the grid and its labels are drawn, and how curve data are
 * filled from an impulse response. The tests write levels straight into the fixture's curve
 * buffers, paint onto a recording context, and compare the recorded text and line calls with
 * expected pixels. The analysis and gap tests skip painting and look at the numbers instead. Mode
 * globals and curve slots have to be set before painting, because the result depends on them.
 */
#include "fir/ir_spl_plot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fir/ir_curve_analysis.h"
#include "fir/ir_views_fixture.h"

using namespace ir_test;

namespace {

class IR_SPL_Plot : public IR_Views {
 protected:
  // A slot keeps its levels and its display settings in one float array. Only red is set here;
  // green and blue stay 0 from the fixture, so the curve's pen is ff0000.
  void Visible(int slot, float level) {
    std::fill(curves_[slot].begin(), curves_[slot].begin() + IR_SPL_VALUES, level);
    curves_[slot][IR_SPL_VISIBLE] = 1.0f;
    curves_[slot][IR_SPL_RED] = 255;
    curves_[slot][IR_SPL_THICKNESS] = 1;
    curves_[slot][IR_SPL_TYPE] = 1;
  }
  Recording_Drawing_Context Curve(int slot) {
    Recording_Drawing_Context dc({ir_spl_window_width, ir_spl_window_height});
    Paint_IR_SPL_Curve(dc, slot, 0);
    return dc;
  }
};

TEST_F(IR_SPL_Plot, GridLabelsTheFixedFrequencyAxis) {
  Recording_Drawing_Context dc({800, 400});
  Paint_IR_SPL_Grid(dc);
  for (const char* label : {"0.5", "8.0", "10", "80", "600", "1k", "8k", "50k", "200k"})
    EXPECT_EQ(dc.Calls_Starting("text ").end() !=
                  std::find_if(dc.calls.begin(), dc.calls.end(),
                               [&](const std::string& c) {
                                 // The last word of the text call is compared as a whole, so "50k"
                                 // does not count as the label "50".
                                 return c.rfind("text ", 0) == 0 &&
                                        c.substr(c.rfind(' ') + 1) == label;
                               }),
              true)
        << label;
  for (const char* unlabelled : {"7.0", "9.0", "50", "700", "5k", "90k"})
    EXPECT_TRUE(std::none_of(dc.calls.begin(), dc.calls.end(), [&](const std::string& c) {
      return c.rfind("text ", 0) == 0 && c.substr(c.rfind(' ') + 1) == unlabelled;
    })) << unlabelled;
  EXPECT_EQ(dc.Count("text 320 2 SPL / Phase vs. Frequency"), 1);
  EXPECT_EQ(dc.background_mode, Background_Mode::Opaque);
  EXPECT_EQ(dc.Count("text 3 10 20"), 1);
  EXPECT_EQ(dc.Count("text 30 10 180"), 1);
}

TEST_F(IR_SPL_Plot, CandidateLegendsStackAndShowTheirLengths) {
  // The legend's y is 25 + 11 * slot, so slot 48 gives 25 + 528 = 553 and is written although the
  // window is only 400 high. For that slot the length shown depends on the method: 1024 under 0,
  // 8192 under 1.
  struct Case {
    int method, block, slot, y;
    const char* text;
  } cases[] = {{0, 512, 0, 25, "Opt = 256 "},
               {0, 4096, 48, 553, "Opt = 1024 "},
               {1, 4096, 48, 553, "Opt = 8192 "},
               {1, 512, 16, 201, "Opt = 512 "}};
  for (const Case& c : cases) {
    ir_method = c.method;
    block_size = c.block;
    Visible(c.slot, -50.0f);
    const Recording_Drawing_Context dc = Curve(c.slot);
    EXPECT_EQ(dc.Count("text 690 " + std::to_string(c.y) + " " + c.text), 1) << c.text;
  }
}

TEST_F(IR_SPL_Plot, AnInvisibleCurveDrawsNoLegendButItsPhaseStillFollowsTheLevels) {
  // Index 1 means -70 dB, and the levels of -50 dB hide no phase. The slot's visible entry is
  // still 0 from the fixture.
  ir_hide_phase_index = 1;
  std::fill(curves_[3].begin(), curves_[3].begin() + IR_SPL_VALUES, -50.0f);
  const Recording_Drawing_Context dc = Curve(3);
  EXPECT_EQ(dc.Count("text "), 0);
  const auto phase = Curves_In_Pen(dc, "pen solid 1 0000c0");
  ASSERT_EQ(phase.size(), 1u);
  EXPECT_EQ(std::count_if(phase[0].begin(), phase[0].end(), [](const Point_XY& p) { return !p.move; }),
            3099);
}

TEST_F(IR_SPL_Plot, PhaseIsHiddenWhereTheNextLevelIsAtOrBelowTheThreshold) {
  ir_hide_phase_index = 1;  // -70 dB
  Visible(0, -60.0f);
  curves_[0][11] = -70.0f;   // exactly the threshold hides the point before it
  const auto phase = Curves_In_Pen(Curve(0), "pen solid 1 0000c0");
  ASSERT_EQ(phase.size(), 1u);
  // Entry 0 is the opening move, so point k is entry k + 1. Point 11 is still joined, because the
  // level that decides for it is the -60 dB of point 12.
  EXPECT_TRUE(phase[0][11].move) << "point 10 is moved to, not joined";
  EXPECT_FALSE(phase[0][12].move);
  ir_hide_phase_index = 0;
  EXPECT_TRUE(Curves_In_Pen(Curve(0), "pen solid 1 0000c0").empty()) << "NONE: no phase";
}

TEST(Hide_Phase, ThresholdsOfTheList) {
  // Each index lowers the threshold by 10 dB: index 3 gives -60 - 30 = -90.
  const double expected[9] = {-60, -70, -80, -90, -100, -110, -120, -130, -140};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Hide_Phase_Threshold(i), expected[i]) << i;
}

TEST_F(IR_SPL_Plot, LevelCurveIsHeldWithinThePlot) {
  Visible(0, -160.0f);
  curves_[0][5] = 100.0f;
  const auto level = Curves_In_Pen(Curve(0), "pen solid 1 ff0000");
  ASSERT_FALSE(level.empty());
  // After the legend's line: a move to point 0, then a line to every point.
  EXPECT_EQ(level[0][2].y, 400 - 21) << "-160 dB lies on the bottom edge";
  // The legend's line takes entries 0 and 1 and the move to point 0 entry 2, so the line to point
  // k is entry 3 + k. 100 dB lies above the scale and is held at y 19.
  EXPECT_EQ(level[0][3 + 5].y, 19);
}

TEST_F(IR_SPL_Plot, AnalysisFillsTheGridBelowHalfTheRateOnly) {
  // A unit impulse at sample 4N: flat level, zero phase once the delay is taken out.
  work_[2 * 4 * N] = 1.0f;
  // These starting values show which points the analysis writes. Slot 50 receives the phase here.
  for (int k = 0; k < IR_SPL_VALUES; ++k) curves_[0][k] = IR_SPL_EMPTY, curves_[50][k] = 0.0f;
  const IR_Analysis a = Current_IR_Analysis();
  EXPECT_EQ(a.points, 131072);
  // With N = 512 the impulse sits at sample 2048, so tau is -2048 / 48000 s, about -42.7 ms.
  // Without taking that delay out, the phase would turn with frequency.
  EXPECT_DOUBLE_EQ(a.tau, -4.0 * N / 48000.0);
  Analyse_IR_Curve(work_.data(), N, a, curves_[0].data(), curves_[50].data());
  EXPECT_NEAR(curves_[0][0], 0.0f, 1e-3f) << "the first grid point always gets bin 0";
  for (int k = 0; k < IR_SPL_VALUES; ++k) {
    if (log_freq_grid[k] < 24000.0f) {
      ASSERT_NEAR(curves_[0][k], 0.0f, 1e-3f) << k;
      ASSERT_NEAR(curves_[50][k], 0.0f, 0.5f) << k;
    } else {
      ASSERT_EQ(curves_[0][k], IR_SPL_EMPTY) << k;
      ASSERT_EQ(curves_[50][k], 0.0f) << k;
    }
  }
}

TEST(IR_Gaps, LevelAndPhaseGapsAreJoinedLinearly) {
  // The gap marks differ: a missing level is IR_SPL_EMPTY, a missing phase is 0.
  std::vector<float> level(3100, IR_SPL_EMPTY), phase(3100, 0.0f);
  level[0] = -10.0f;
  level[4] = -30.0f;
  phase[2] = 20.0f;
  phase[6] = 60.0f;
  Fill_Level_Gaps(level.data());
  // Halfway between points 0 and 4: -10 + 2/4 * (-20) = -20.
  EXPECT_FLOAT_EQ(level[2], -20.0f);
  EXPECT_EQ(level[5], IR_SPL_EMPTY) << "after the last value";
  Fill_Phase_Gaps(phase.data());
  EXPECT_FLOAT_EQ(phase[1], 10.0f) << "the walk starts from 0 at point 0";
  // From 20 at point 2 to 60 at point 6: 20 + 2/4 * 40 = 40.
  EXPECT_FLOAT_EQ(phase[4], 40.0f);
  EXPECT_EQ(phase[7], 0.0f);
}

}  // namespace
