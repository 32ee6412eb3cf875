// The room equaliser's panels, recorded: which curves and legend entries appear, where the
// curves are held, and the location squares.
#include <algorithm>
#include <string>

#include "measure/room_eq_plots.h"
#include "platform/recording_drawing.h"
#include "records/gdi_objects.h"
#include "room_eq_dialog_fixture.h"

namespace {

class Room_EQ_Plots : public Room_EQ_Dialog_Test {
 protected:
  void SetUp() override {
    Room_EQ_Dialog_Test::SetUp();
    Create_Frame_GDI_Objects();
    room_eq_fmin_index = 3;
    room_eq_fmax_index = 6;
    Build_Room_EQ_Plot_Freqs();
  }
  // Gives the whole curve one value, so each point of it belongs on a single row, and marks it
  // visible.
  static void Show_Curve(int entry, float value) {
    Curve_Buffer& c = *room_eq_curves[entry];
    std::fill(c.values, c.values + CURVE_BINS, value);
    c.Visible = 1.0f;
    c.Thickness = 1.0f;
    c.Type = 1.0f;
  }
  static bool Has(const Recording_Drawing_Context& dc, const std::string& call) {
    return std::find(dc.calls.begin(), dc.calls.end(), call) != dc.calls.end();
  }
  // Every y of a move or line call.
  static std::pair<int, int> Y_Range(const Recording_Drawing_Context& dc) {
    // The limits start crossed over, so the first y replaces both. A recording without move or
    // line calls returns them still crossed, which no expected row can match.
    int low = 1 << 30, high = -(1 << 30);
    for (const std::string& c : dc.calls) {
      int x = 0, y = 0;
      if (std::sscanf(c.c_str(), "line %d %d", &x, &y) == 2 || std::sscanf(c.c_str(), "move %d %d", &x, &y) == 2) {
        low = std::min(low, y);
        high = std::max(high, y);
      }
    }
    return {low, high};
  }
  // Members are constructed before SetUp runs, so these are in place before it changes the two
  // indices.
  Scoped_Global<int> keep_phase_flag{show_room_eq_phase}, keep_spl_flag{show_room_eq_spl},
      keep_equalized{show_equalized_room}, keep_fmin{room_eq_fmin_index}, keep_fmax{room_eq_fmax_index};
};

TEST_F(Room_EQ_Plots, WithEveryShowFlagOffOnlyTheAverageLevelAndThresholdAreDrawn) {
  // All five curves are made visible, so one missing from the drawing was left out by its flag and
  // not for want of data.
  for (int e : {RQ_AVERAGE_LEVEL, RQ_AVERAGE_PHASE, RQ_EQ_LEVEL, RQ_EQ_PHASE, RQ_EQUALISED_LEVEL}) Show_Curve(e, 0.0f);
  show_measured_phase = show_room_eq_phase = show_room_eq_spl = show_equalized_room = 0;
  Recording_Drawing_Context dc;
  Paint_Room_EQ_Spl_Frame(dc);
  EXPECT_EQ(dc.Calls_Starting("text 670 "), std::vector<std::string>{"text 670 20 Measured SPL"});
  // The zero-phase line, the average level and the threshold line start at the axis.
  EXPECT_EQ(dc.Count("move 60 "), 3);
}

TEST_F(Room_EQ_Plots, TheFrequencyAxisIsLabelledFromTenHzToTwoHundred) {
  Recording_Drawing_Context dc;
  Paint_Room_EQ_Group_Delay_Frame(dc);
  std::string labels;
  for (const std::string& c : dc.Calls_Starting("text "))
    if (c.find(" 180 ") != std::string::npos) labels += c.substr(c.rfind(' ') + 1) + ",";
  // Only text on row 180 counts, and the part after its last space is the label, so the string
  // also fixes the order in which labels are drawn.
  EXPECT_EQ(labels, "10,20,30,40,60,80,100,200,Hz,");
}

TEST_F(Room_EQ_Plots, CurvesBeyondTheFrameAreHeldOnItsEdgeRows) {
  Show_Curve(RQ_GROUP_DELAY, 1e6f);
  Recording_Drawing_Context high;
  Paint_Room_EQ_Group_Delay_Curve(high);
  // Rows count downwards, so a huge positive value must stop at the smallest y and a huge negative
  // one at the largest.
  EXPECT_EQ(Y_Range(high).first, 19);
  Show_Curve(RQ_GROUP_DELAY, -1e6f);
  Recording_Drawing_Context low;
  Paint_Room_EQ_Group_Delay_Curve(low);
  EXPECT_EQ(Y_Range(low).second, room_eq_gd_panel_height - 21);
}

TEST_F(Room_EQ_Plots, TheZoomScalesTheMeasuredResponseOnly) {
  Curve_Buffer& in = *room_eq_curves[RQ_IN_IMPULSE];
  in[100] = 10.0f;
  in[3100] = 1.0f;
  in[3104] = 1.0f;
  const auto y_at_100 = [] {
    Recording_Drawing_Context dc;
    Paint_Room_EQ_IR_Curves(dc);
    // Sample 100 falls at x = 60 + 100 * 720 * 0.0005 = 96.
    const int x = static_cast<int>(60 + 100 * 720 * 0.0005);
    // The search at position 0 is a prefix test, and stoi skips the leading space before the y. No
    // line to that column gives -1.
    for (const std::string& c : dc.calls)
      if (c.rfind("line " + std::to_string(x) + " ", 0) == 0) return std::stoi(c.substr(c.rfind(' ')));
    return -1;
  };
  ir_zoom_index = 0;
  const int plain = y_at_100();
  ir_zoom_index = 3;
  const int zoomed = y_at_100();
  // The zero line is at 20 + 9 * (160 / 18) = row 100, and heights are measured from there.
  const int zero = static_cast<int>(20 + 9 * (160 / 18.0f));
  // Zoom index 3 magnifies 8 times. Rows are whole pixels, so an error of one pixel in the plain
  // height grows to 8, hence the tolerance.
  EXPECT_NEAR(zero - zoomed, 8 * (zero - plain), 8);
}

TEST_F(Room_EQ_Plots, ASquareIsRedExactlyWhenItsLocationHoldsData) {
  Measure_Location(1, [](int) { return 0.0f; }, [](int) { return 0.0f; });
  Recording_Drawing_Context dc;
  Paint_Location_Indicators(dc);
  const std::vector<std::string> brushes = dc.Calls_Starting("brush ");
  ASSERT_EQ(brushes.size(), 6u);
  // Only location 1 was measured, so of the six brushes just the second is red and the others are
  // green.
  EXPECT_EQ(brushes[1], "brush e40000");
  for (int k : {0, 2, 3, 4, 5}) EXPECT_EQ(brushes[k], "brush 00e400") << k;
  EXPECT_TRUE(Has(dc, "rect 0 32 10 42"));
}

}  // namespace
