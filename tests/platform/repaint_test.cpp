// A window repaints what the user sees again when it is uncovered or raised, not only when
// the program marks it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QExposeEvent>
#include <QWindow>

#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

// Counts the paint messages of g_counted alone. SetUp sets it back to zero after the first
// showing, so a test sees only the paints it caused itself.
int g_paints = 0;
Window g_counted = nullptr;

LResult Counting_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_PAINT && w == g_counted) ++g_paints;
  return Def_Window_Proc(w, m, wp, lp);
}

// Marks itself whole before it paints, or again once it has painted, as full-repaint
// windows do.
enum class Mark_At { Before_Begin, Between_Begin_And_End, After_End };
Mark_At g_mark_at = Mark_At::Before_Begin;

// Handles its paint entirely by itself, with Begin_Paint and End_Paint as a pair. g_mark_at picks
// one of three places for the extra mark, and all three lie inside the handling of the same
// message, even the one after End_Paint.
LResult Self_Marking_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m != MSG_PAINT) return Def_Window_Proc(w, m, wp, lp);
  if (g_mark_at == Mark_At::Before_Begin) Invalidate_Window(w, nullptr, true);
  Drawing_Context* dc = Begin_Paint(w);
  if (g_mark_at == Mark_At::Between_Begin_And_End) Invalidate_Window(w, nullptr, true);
  End_Paint(w, dc);
  if (g_mark_at == Mark_At::After_End) Invalidate_Window(w, nullptr, true);
  return 0;
}

class Repaint : public ::testing::Test {
 protected:
  void SetUp() override {
    Window_Class c{"Repaint_Test", Counting_Proc};
    ASSERT_TRUE(Register_Window_Class(c));
    top = Create_Window("Repaint_Test", "top", STYLE_OVERLAPPED_WINDOW | STYLE_VISIBLE, 20, 20,
                        400, 300, nullptr);
    ASSERT_NE(top, nullptr);
    lower = Create_Window("Repaint_Test", "", STYLE_CHILD | STYLE_VISIBLE, 10, 10, 200, 150, top);
    // In the parent's coordinates lower spans 10,10 to 210,160 and upper spans 60,40 to 260,190.
    // Upper therefore hides the part of lower from 60,40 to 210,160, which the tests below bring
    // back into view.
    upper = Create_Window("Repaint_Test", "", STYLE_CHILD | STYLE_VISIBLE, 60, 40, 200, 150, top);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // Set before the pump, because the paints of the first showing are delivered there and the
    // check below needs them counted.
    g_counted = lower;
    Pump_Messages();
    ASSERT_GE(g_paints, 1) << "the first showing paints";
    g_paints = 0;
  }
  void TearDown() override {
    g_counted = nullptr;
    Destroy_Window(top);
    Pump_Messages();
  }
  Window top = nullptr, lower = nullptr, upper = nullptr;
};

TEST_F(Repaint, NothingRepaintsWhileNothingChanges) {
  Pump_Messages();
  EXPECT_EQ(g_paints, 0);
}

TEST_F(Repaint, AWindowUncoveredByAMovedNeighbourRepaints) {
  // Upper now starts at 250,160, beyond lower's right edge at 210, so the whole hidden part of
  // lower comes into view. Lower itself is neither moved nor marked.
  Move_Window(upper, 250, 160, 100, 80, true);
  Pump_Messages();
  EXPECT_GE(g_paints, 1);
}

TEST_F(Repaint, AWindowBroughtToTheTopRepaints) {
  // Nothing moves here. Only the stacking order changes, which shows the 150 by 120 part of lower
  // that upper was covering.
  Bring_Window_To_Top(lower);
  Pump_Messages();
  EXPECT_GE(g_paints, 1);
}

TEST_F(Repaint, AFrameShownAgainByTheWindowSystemRepaintsTheWindowsInIt) {
  // Another program's window moved off ours: the window system exposes it again.
  QWindow* handle = top->outer->windowHandle();
  ASSERT_NE(handle, nullptr);
  // No window changes its place, size or order, so this event is the only possible cause of a
  // repaint. sendEvent delivers at once and does not take ownership, which is why the event can
  // live on the stack.
  QExposeEvent exposed(QRegion(0, 0, 400, 300));
  QCoreApplication::sendEvent(handle, &exposed);
  Pump_Messages();
  EXPECT_GE(g_paints, 1);
}

struct Self_Marking_Case {
  const char* name;
  Mark_At mark_at;
};

// Names the case in test output.
void PrintTo(const Self_Marking_Case& c, std::ostream* os) { *os << c.name; }

class Self_Marking_Window : public ::testing::TestWithParam<Self_Marking_Case> {};

TEST_P(Self_Marking_Window, IsPaintedOnceAndThenLeftAlone) {
  // Has to be set before the window is created, as its first paint already reads it.
  g_mark_at = GetParam().mark_at;
  // The class stays registered from one case to the next within a process, so only the first case
  // registers it.
  if (!Is_Class_Registered("Self_Marking_Test")) {
    ASSERT_TRUE(Register_Window_Class({"Self_Marking_Test", Self_Marking_Proc}));
  }
  Window top = Create_Window("Self_Marking_Test", "self", STYLE_OVERLAPPED_WINDOW | STYLE_VISIBLE,
                             20, 20, 300, 200, nullptr);
  ASSERT_NE(top, nullptr);
  Pump_Messages();
  // The first showing may take more than one paint, so the later checks compare with this count
  // and not with 1.
  const std::uint64_t shown = Paint_Messages_Sent(top);
  EXPECT_GE(shown, 1u) << "the first showing paints";
  // A mark that outlived its own paint would ask for another paint in a later round. Twenty rounds
  // with an unchanged count show that the window has settled.
  for (int round = 0; round < 20; ++round) Pump_Messages();
  EXPECT_EQ(Paint_Messages_Sent(top), shown) << "a mark made inside a paint belongs to that paint";
  // This mark is made outside any paint and must cause exactly one more. Handling that paint marks
  // the window again, yet the count has to stop at shown + 1.
  Invalidate_Window(top, nullptr, true);
  for (int round = 0; round < 20; ++round) Pump_Messages();
  EXPECT_EQ(Paint_Messages_Sent(top), shown + 1) << "a mark made outside paints once";
  Destroy_Window(top);
  Pump_Messages();
}

INSTANTIATE_TEST_SUITE_P(
    MarkedInsideItsPaint, Self_Marking_Window,
    ::testing::Values(Self_Marking_Case{"BeforeBeginPaint", Mark_At::Before_Begin},
                      Self_Marking_Case{"BetweenBeginAndEnd", Mark_At::Between_Begin_And_End},
                      Self_Marking_Case{"AfterEndPaint", Mark_At::After_End}),
    [](const ::testing::TestParamInfo<Self_Marking_Case>& info) { return std::string(info.param.name); });

}  // namespace
