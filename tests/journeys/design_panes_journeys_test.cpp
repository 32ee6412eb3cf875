// A user draws in a channel pane with the mouse and solves the channel from the toolbox.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/edit_tool.h"
#include "design/pane_state.h"
#include "records/engine_globals.h"
#include "journey_steps.h"
#include "records/design_curves.h"
#include "records/frame_handles.h"
#include "records/shared_buffers.h"
#include "resources/toolbox_template.h"

namespace journey {
namespace {

// Front-left of the stereo 2-way design: the low-pass filter ends at (290, 130), the
// woofer (output port 2) starts at (330, 130) and the wire between them runs along y = 130.
constexpr QPoint kLowPassEnd(290, 130);
constexpr QPoint kWooferTop(330, 130);
constexpr QPoint kOnThatWire(310, 130);
constexpr QPoint kNewFilter(250, 210);  // its second terminal is (290, 210)
// Counted from one, hence the - 1 wherever it indexes the curves.
constexpr int kWooferPort = 2;

// The conversion runs on the UI thread, since the script calls this from its own thread; the
// result is what xdotool expects, a position on the whole screen.
QPoint On_Screen(Journey& j, Window window, QPoint client) {
  const Point p = j.On_UI([=] { return Client_To_Screen(window, {client.x(), client.y()}); });
  return {p.x, p.y};
}

// Blocks until xdotool has finished. A non-zero status is recorded against the test, but the
// script goes on. The string passes through a shell, so callers build it from fixed words and
// numbers.
void Xdotool(const std::string& args) {
  const int status = std::system(("xdotool " + args).c_str());
  EXPECT_EQ(status, 0) << args;
}

// A press, a pointer move in steps and a release, as a hand drags.
void Drag(Journey& j, Window window, QPoint from, QPoint to) {
  // Both ends are worked out before the button goes down, so the whole drag fits into one xdotool
  // command with no query to the UI in between.
  const QPoint a = On_Screen(j, window, from);
  const QPoint b = On_Screen(j, window, to);
  std::string args = "mousemove --sync " + std::to_string(a.x()) + " " + std::to_string(a.y()) + " mousedown 1";
  // Multiplying before dividing makes the fourth step land exactly on the target. A drag of (-40,
  // +80) moves by (-10, +20), (-20, +40), (-30, +60) and (-40, +80).
  for (int step = 1; step <= 4; ++step)
    args += " mousemove --sync " + std::to_string(a.x() + (b.x() - a.x()) * step / 4) + " " +
            std::to_string(a.y() + (b.y() - a.y()) * step / 4);
  Xdotool(args + " mouseup 1");
}

// Both clicks come from one xdotool call, 60 ms apart; two separate calls would add the start of a
// process to the gap.
void Double_Click(Journey& j, Window window, QPoint client) {
  const QPoint a = On_Screen(j, window, client);
  Xdotool("mousemove --sync " + std::to_string(a.x()) + " " + std::to_string(a.y()) +
          " click --repeat 2 --delay 60 1");
}

// Samples four bins of the woofer's filter curve, enough to notice a new solution without copying
// it all. The result is empty while the curve does not exist. It reads shared program state, so
// call it on the UI thread, through On_UI or a Wait_Until condition.
std::vector<float> Woofer_Filter_SPL() {
  const Curve_Buffer* curve = spl_curves[CURVE_FILTER_SPL + kWooferPort - 1];
  std::vector<float> values;
  if (curve)
    for (int k : {100, 1000, 4000, 10000}) values.push_back(curve->values[k]);
  return values;
}

TEST(DesignPanesJourney, RewireTheWooferThroughANewFilterAndSolveFrontLeft) {
  Journey j;
  j.Run([&](Journey& j) {
    Window toolbox = nullptr, pane = nullptr;
    ASSERT_TRUE(Open_Stereo_Layout(j, toolbox, pane));

    j.Click_Control(toolbox, ID_CHANNEL_FRONT_LEFT);
    // The size is tested first, because an empty result has no element 1 to read. A non-zero value
    // at bin 1000 is taken as the sign that the curve has been filled.
    ASSERT_TRUE(j.Wait_Until("front left solved", [] { return active_channel == 1 && Woofer_Filter_SPL().size() == 4 &&
                                                             Woofer_Filter_SPL()[1] != 0.0f; }));
    const std::vector<float> before = j.On_UI([] { return Woofer_Filter_SPL(); });
    // The counts before any edit are the baseline for every later step: wires and elements are
    // captured by value and compared with the live record.
    const int wires = j.On_UI([] { return channel_records[0]->Wire_Count; });
    const int elements = j.On_UI([] { return channel_records[0]->Element_Count; });

    // The design plot came up over the layout window; a click on the pane's uncovered lower
    // part brings the layout forward (on empty grid it draws nothing).
    j.Click_Window(pane, QPoint(450, 700));
    ASSERT_TRUE(j.Wait_Until("the layout window in front", [] {
      return Journey::Find_Window_Of_Class("Splitter1") != nullptr;
    }));
    j.Click_Control(toolbox, ID_TOOL_WIPE_WIRE);
    ASSERT_TRUE(j.Wait_Until("the Wipe Wire tool", [] { return edit_tool == TOOL_WIPE_WIRE; }));
    Double_Click(j, pane, kOnThatWire);
    ASSERT_TRUE(j.Wait_Until("the wire wiped", [=] { return channel_records[0]->Wire_Count == wires - 1; }));

    j.Click_Window(toolbox, QPoint(20, 100));  // the filter row of the palette
    // Waiting for the armed state matters: a click in the pane before the palette has reacted
    // would not place a filter. Kind 3 is the Element_Kind checked at the end.
    ASSERT_TRUE(j.Wait_Until("a filter armed", [] { return drag_state.Armed == 1 && drag_state.Armed_Kind == 3; }));
    j.Click_Window(pane, kNewFilter);
    ASSERT_TRUE(j.Wait_Until("the filter placed", [=] { return channel_records[0]->Element_Count == elements + 1; }));

    // The new filter's first terminal is the point where it was placed, its second lies 40 pixels
    // to the right, so the two drags join low-pass to filter and filter to woofer.
    Drag(j, pane, kLowPassEnd, kNewFilter);
    Drag(j, pane, QPoint(kNewFilter.x() + 40, kNewFilter.y()), kWooferTop);
    // One wire was wiped and two were drawn, so the net change is plus one.
    ASSERT_TRUE(j.Wait_Until("two wires drawn", [=] { return channel_records[0]->Wire_Count == wires + 1; }));

    j.Click_Control(toolbox, ID_CHANNEL_FRONT_LEFT);
    // Any difference from the curve saved at the start ends the wait; the test does not check
    // which values the new filter gives.
    ASSERT_TRUE(j.Wait_Until("the woofer's filter curve to change",
                             [&] { return Woofer_Filter_SPL() != before; }));
    EXPECT_TRUE(j.On_UI([] { return QApplication::activeModalWidget() == nullptr; }))
        << "validation passed without a message";
    j.On_UI([=] {
      const Channel_Record& r = *channel_records[0];
      // The old element count is the index of the added element, as new elements go to the end of
      // the table.
      const Element_Geometry& added = r.Geometry[elements];
      EXPECT_EQ(added.Element_Kind, 3);
      EXPECT_EQ(added.X1, kNewFilter.x());
      EXPECT_EQ(added.Y1, kNewFilter.y());
      // Finds the two old elements by the coordinates of the terminals the drags touched, since
      // their indices are not known here; -1 means not found.
      int low_pass = -1, woofer = -1;
      for (int i = 0; i < elements; ++i) {
        if (r.Geometry[i].X2 == kLowPassEnd.x() && r.Geometry[i].Y2 == kLowPassEnd.y()) low_pass = i;
        if (r.Geometry[i].X1 == kWooferTop.x() && r.Geometry[i].Y1 == kWooferTop.y()) woofer = i;
      }
      EXPECT_GE(low_pass, 0);
      EXPECT_GE(woofer, 0);
      if (low_pass >= 0) {
        // Terminals joined by a wire carry the same node number, which is how the drawn wires show
        // up in the solved record.
        EXPECT_EQ(added.Node1, r.Geometry[low_pass].Node2);
      }
      if (woofer >= 0) {
        EXPECT_EQ(added.Node2, r.Geometry[woofer].Node1);
        EXPECT_NE(r.Geometry[low_pass].Node2, r.Geometry[woofer].Node1);  // no longer wired directly
      }
      return 0;
    });
    j.Screenshot(pane, Journey::Shots_Dir() / "front_left_rewired.png");
    j.Screenshot(toolbox, Journey::Shots_Dir() / "toolbox.png");
    Exit_Through_Menu(j);
  });
}

}  // namespace
}  // namespace journey
