// Mouse capture: the window that loses it is told, and canvases let clicks through to the
// window under them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

struct Capture_Note {
  Window window;
  Window new_holder;
};
std::vector<Capture_Note> g_capture_notes;

LResult Capture_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_CAPTURECHANGED) g_capture_notes.push_back({w, reinterpret_cast<Window>(lp)});
  return Def_Window_Proc(w, m, wp, lp);
}

TEST(Capture, TheWindowThatLosesTheCaptureIsToldWhoHoldsItNow) {
  ASSERT_TRUE(Register_Window_Class({"Capture_Test", Capture_Proc}));
  Window a = Create_Window("Capture_Test", "a", 0, 0, 0, 100, 100, nullptr);
  Window b = Create_Window("Capture_Test", "b", 0, 0, 0, 100, 100, nullptr);
  g_capture_notes.clear();
  Set_Capture(a);
  Set_Capture(a);  // the same holder again: nothing is lost
  EXPECT_TRUE(g_capture_notes.empty());
  Set_Capture(b);
  ASSERT_EQ(g_capture_notes.size(), 1u);
  EXPECT_EQ(g_capture_notes[0].window, a);
  EXPECT_EQ(g_capture_notes[0].new_holder, b);
  Release_Capture();
  ASSERT_EQ(g_capture_notes.size(), 2u);
  EXPECT_EQ(g_capture_notes[1].window, b);
  EXPECT_EQ(g_capture_notes[1].new_holder, nullptr);
  Release_Capture();  // nobody holds it: nobody is told
  EXPECT_EQ(g_capture_notes.size(), 2u);
  Destroy_Window(a);
  Destroy_Window(b);
}

std::vector<Point> g_dialog_releases;
LResult Canvas_Host_Proc(Window, Message_Id m, WParam, LParam lp) {
  if (m == MSG_LBUTTONUP) g_dialog_releases.push_back({Low_Signed(lp), High_Signed(lp)});
  return 0;
}

// Control ids of the test's template.
enum : int {
  ID_CAPTURED_CANVAS = 1024,
};
const Control_Template canvas_controls[] = {{Control_Kind::Static_Canvas, ID_CAPTURED_CANVAS, nullptr, 0, 0, 40, 40}};
const Dialog_Template canvas_dialog{"Canvas_Host", "canvas", "Sans Serif", 8, 0, 0, 120, 100,
                                    STYLE_CAPTION | STYLE_VISIBLE, canvas_controls};

TEST(Capture, AClickOnACanvasReachesTheDialogUnderIt) {
  Window d = Create_Dialog(canvas_dialog, nullptr, Canvas_Host_Proc, 0);
  ASSERT_NE(d, nullptr);
  Window canvas = Get_Dialog_Item(d, ID_CAPTURED_CANVAS);
  Move_Window(canvas, 0, 0, 40, 240, true);
  Pump_Messages();
  QWidget* surface = Client_Widget(d);
  ASSERT_NE(surface, nullptr);
  // Qt routes a click on the dialog's surface to the child under the point unless that
  // child lets mouse events through.
  QWidget* target = surface->childAt(QPoint(20, 100));
  EXPECT_EQ(target, nullptr);
  g_dialog_releases.clear();
  const QPoint at(20, 100);
  QMouseEvent release(QEvent::MouseButtonRelease, at, surface->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target ? target : surface, &release);
  ASSERT_EQ(g_dialog_releases.size(), 1u);
  EXPECT_EQ(g_dialog_releases[0], (Point{20, 100}));
  Destroy_Window(d);
}

}  // namespace
