// A drawing canvas that passes the mouse to its dialog, as a plain static does, and the
// mouse pointer put where the program wants it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

std::vector<std::string> g_clicks;

LResult Clicked_Proc(Window, Message_Id m, WParam, LParam lp) {
  if (m == MSG_LBUTTONDOWN)
    g_clicks.push_back(std::to_string(Low_Signed(lp)) + "," + std::to_string(High_Signed(lp)));
  return 0;
}

const Control_Template canvas_controls[] = {
    {Control_Kind::Static_Canvas, 11, nullptr, 10, 10, 40, 40, STATIC_MOUSE_TRANSPARENT},
    {Control_Kind::Static_Canvas, 12, nullptr, 60, 10, 40, 40},
};
const Dialog_Template canvas_dialog{"Canvas", "Canvas", "Sans Serif", 8, 0, 0, 120, 60,
                                    STYLE_CAPTION | STYLE_VISIBLE, canvas_controls};

TEST(Canvas_Mouse, A_Transparent_Canvas_Passes_Clicks_To_Its_Dialog) {
  Window dialog = Create_Dialog(canvas_dialog, nullptr, Clicked_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  Show_Window(dialog, SHOW_SHOW);
  Pump_Messages();
  g_clicks.clear();
  QWidget* surface = Client_Widget(dialog);
  for (int id : {11, 12}) {
    QWidget* canvas = Client_Widget(Get_Dialog_Item(dialog, id));
    ASSERT_NE(canvas, nullptr);
    const QPoint in_dialog = canvas->mapTo(surface, QPoint(5, 6));
    QWindow* handle = surface->window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier,
                      surface->mapTo(surface->window(), in_dialog));
    Pump_Messages();
    if (id == 11) {
      ASSERT_EQ(g_clicks.size(), 1u);
      EXPECT_EQ(g_clicks[0], std::to_string(in_dialog.x()) + "," + std::to_string(in_dialog.y()));
    }
  }
  EXPECT_EQ(g_clicks.size(), 1u);  // the plain canvas keeps its clicks
  Destroy_Window(dialog);
}

TEST(Cursor_Position, Goes_Where_It_Is_Put) {
  for (Point p : {Point{40, 50}, Point{300, 7}}) {
    Set_Cursor_Position(p);
    EXPECT_EQ(Get_Cursor_Position().x, p.x);
    EXPECT_EQ(Get_Cursor_Position().y, p.y);
  }
}

}  // namespace
