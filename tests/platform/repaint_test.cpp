// A window repaints what the user sees again when it is uncovered or raised, not only when
// the program marks it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QExposeEvent>
#include <QWindow>

#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

int g_paints = 0;
Window g_counted = nullptr;

LResult Counting_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_PAINT && w == g_counted) ++g_paints;
  return Def_Window_Proc(w, m, wp, lp);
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
    upper = Create_Window("Repaint_Test", "", STYLE_CHILD | STYLE_VISIBLE, 60, 40, 200, 150, top);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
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
  Move_Window(upper, 250, 160, 100, 80, true);
  Pump_Messages();
  EXPECT_GE(g_paints, 1);
}

TEST_F(Repaint, AWindowBroughtToTheTopRepaints) {
  Bring_Window_To_Top(lower);
  Pump_Messages();
  EXPECT_GE(g_paints, 1);
}

TEST_F(Repaint, AFrameShownAgainByTheWindowSystemRepaintsTheWindowsInIt) {
  // Another program's window moved off ours: the window system exposes it again.
  QWindow* handle = top->outer->windowHandle();
  ASSERT_NE(handle, nullptr);
  QExposeEvent exposed(QRegion(0, 0, 400, 300));
  QCoreApplication::sendEvent(handle, &exposed);
  Pump_Messages();
  EXPECT_GE(g_paints, 1);
}

}  // namespace
