// Drawing canvases pass the mouse to their dialog, as plain statics do, and the mouse pointer
// goes where the program puts it.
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

// Builds small dialogs from static templates, plays clicks and focus changes on them and checks
// which messages reach the dialog procedure. The procedures append what they hear to vectors at
// file level, and the tests clear these once the dialog is up, so that only messages from their
// own steps count. Pump_Messages runs after each step, before the vectors are read. The pointer
// test stands apart and needs no window.
std::vector<std::string> g_clicks;

// Keeps the position of each left press as text such as "75,26", in the coordinates the message
// carries.
LResult Clicked_Proc(Window, Message_Id m, WParam, LParam lp) {
  if (m == MSG_LBUTTONDOWN)
    g_clicks.push_back(std::to_string(Low_Signed(lp)) + "," + std::to_string(High_Signed(lp)));
  return 0;
}

const Control_Template canvas_controls[] = {
    {Control_Kind::Static_Canvas, 11, nullptr, 10, 10, 40, 40},
    {Control_Kind::Static_Canvas, 12, nullptr, 60, 10, 40, 40},
};
const Dialog_Template canvas_dialog{"Canvas", "Canvas", "Sans Serif", 8, 0, 0, 120, 60,
                                    STYLE_CAPTION | STYLE_VISIBLE, canvas_controls};

TEST(Canvas_Mouse, Canvases_Pass_Clicks_To_Their_Dialog) {
  Window dialog = Create_Dialog(canvas_dialog, nullptr, Clicked_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  Show_Window(dialog, SHOW_SHOW);
  Pump_Messages();
  g_clicks.clear();
  QWidget* surface = Client_Widget(dialog);
  for (int id : {11, 12}) {
    QWidget* canvas = Client_Widget(Get_Dialog_Item(dialog, id));
    ASSERT_NE(canvas, nullptr);
    // A point inside the canvas, expressed in the dialog's coordinates, which the message must
    // carry. For a canvas at (70, 20) the dialog has to hear 75,26 and not 5,6.
    const QPoint in_dialog = canvas->mapTo(surface, QPoint(5, 6));
    QWindow* handle = surface->window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    // The click goes to the native window, so Qt itself picks the widget under the point. That
    // window has its own origin, hence the second mapping.
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier,
                      surface->mapTo(surface->window(), in_dialog));
    Pump_Messages();
    ASSERT_FALSE(g_clicks.empty()) << id;
    EXPECT_EQ(g_clicks.back(), std::to_string(in_dialog.x()) + "," + std::to_string(in_dialog.y()));
  }
  // One press for each canvas: a click delivered twice would pass the checks in the loop but fail
  // here.
  EXPECT_EQ(g_clicks.size(), 2u);
  Destroy_Window(dialog);
}

TEST(Cursor_Position, Goes_Where_It_Is_Put) {
  // Two different points, so a pointer that happens to rest on one of them cannot pass the test
  // unmoved.
  for (Point p : {Point{40, 50}, Point{300, 7}}) {
    Set_Cursor_Position(p);
    EXPECT_EQ(Get_Cursor_Position().x, p.x);
    EXPECT_EQ(Get_Cursor_Position().y, p.y);
  }
}

// A dialog on its way out hears nothing more from its controls: the focus they lose then
// would otherwise read stale texts back into the records.
std::vector<int> g_commands;
LResult Command_Proc(Window, Message_Id m, WParam wp, LParam) {
  if (m == MSG_COMMAND) g_commands.push_back(static_cast<int>(Low_Word(wp)));
  return 0;
}
// Control ids of the test's template.
enum : int {
  ID_FIRST_EDIT = 21,
  ID_SECOND_EDIT = 22,
};
const Control_Template edit_controls[] = {
    {Control_Kind::Edit, ID_FIRST_EDIT, "", 10, 10, 60, 12, STYLE_BORDER | STYLE_TABSTOP},
    {Control_Kind::Edit, ID_SECOND_EDIT, "", 10, 30, 60, 12, STYLE_BORDER | STYLE_TABSTOP},
};
const Dialog_Template edit_dialog{"Edits", "Edits", "Sans Serif", 8, 0, 0, 120, 60,
                                  STYLE_CAPTION | STYLE_VISIBLE, edit_controls};

TEST(Dialog_Notifications, None_Reach_A_Dialog_Being_Destroyed) {
  Window dialog = Create_Dialog(edit_dialog, nullptr, Command_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  Show_Window(dialog, SHOW_SHOW);
  // Focus starts on the second edit so that moving it to the first is a real change. The first
  // edit then still has the focus when the dialog is destroyed, and has it to lose.
  Set_Focus(Get_Dialog_Item(dialog, ID_SECOND_EDIT));
  Pump_Messages();
  g_commands.clear();
  Set_Focus(Get_Dialog_Item(dialog, ID_FIRST_EDIT));  // a live dialog hears its edits
  Pump_Messages();
  EXPECT_FALSE(g_commands.empty());
  g_commands.clear();
  Destroy_Window(dialog);
  // Pumped again so that a notification posted during the destruction, and not only one sent
  // directly, would be caught.
  Pump_Messages();
  EXPECT_TRUE(g_commands.empty());
}

}  // namespace
