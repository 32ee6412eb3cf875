// Where dialogs open: a dialog's procedure hears of its place only when it is moved after
// creation (its opener places it from a slot the move handler writes), and a template
// that asks to be centred is centred in the work area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/windows.h"

namespace {

std::vector<std::string> g_geometry_notes;

LResult Geometry_Logging_Proc(Window, Message_Id m, WParam, LParam lp) {
  switch (m) {
    case MSG_INITDIALOG: return 1;
    case MSG_MOVE:
      g_geometry_notes.push_back("move " + std::to_string(Low_Signed(lp)) + "," +
                                 std::to_string(High_Signed(lp)));
      return 1;
    case MSG_SIZE: g_geometry_notes.push_back("size"); return 1;
    default: return 0;
  }
}

const Dialog_Template plain_dialog{"Plain", "Plain", "Sans Serif", 8, 10, 10, 120, 80,
                                   STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU, {}};
const Dialog_Template centred_dialog{"Centred", "Centred", "Sans Serif", 8, 0, 0, 140, 100,
                                     STYLE_POPUP | STYLE_CAPTION | DIALOG_CENTER, {}};

TEST(Dialog_Placement, CreationAndShowingReportNoPlaceTheOpenerHasNotChosen) {
  g_geometry_notes.clear();
  Window d = Create_Dialog(plain_dialog, nullptr, Geometry_Logging_Proc, 0);
  ASSERT_NE(d, nullptr);
  Show_Window(d, SHOW_SHOW);
  Pump_Messages();
  EXPECT_TRUE(g_geometry_notes.empty()) << g_geometry_notes.front();

  ASSERT_TRUE(Move_Window(d, 300, 200, 280, 445, true));
  Pump_Messages();
  const Rect outer = Get_Window_Rect(d);
  EXPECT_EQ(outer.left, 300);
  EXPECT_EQ(outer.top, 200);
  // The client origin, as the slot's move handler expects it.
  const Point client = Client_To_Screen(d, {0, 0});
  ASSERT_FALSE(g_geometry_notes.empty());
  EXPECT_EQ(g_geometry_notes.front(),
            "move " + std::to_string(client.x) + "," + std::to_string(client.y));
  EXPECT_GT(client.x, 300);
  EXPECT_GT(client.y, 200);
  Destroy_Window(d);
}

void End_At_Once(Window dialog, void* seen) {
  *static_cast<Rect*>(seen) = Get_Window_Rect(dialog);
  End_Dialog(dialog, 1);
}

Rect Centred_In_Work_Area(const Rect& outer) {
  const Rect work = Get_Work_Area();
  const int left = work.left + (work.Width() - outer.Width()) / 2;
  const int top = work.top + (work.Height() - outer.Height()) / 2;
  return {left, top, left + outer.Width(), top + outer.Height()};
}

TEST(Dialog_Placement, ACentredTemplateOpensInTheMiddleOfTheWorkArea) {
  Window modeless = Create_Dialog(centred_dialog, nullptr, Geometry_Logging_Proc, 0);
  ASSERT_NE(modeless, nullptr);
  const Rect modeless_rect = Get_Window_Rect(modeless);
  EXPECT_EQ(modeless_rect, Centred_In_Work_Area(modeless_rect));
  Destroy_Window(modeless);

  Rect modal_rect;
  EXPECT_EQ(Run_Modal_Dialog(centred_dialog, nullptr, Geometry_Logging_Proc, 0, End_At_Once,
                             &modal_rect),
            1);
  EXPECT_EQ(modal_rect, Centred_In_Work_Area(modal_rect));
  EXPECT_EQ(modal_rect.Width(), modeless_rect.Width());
}

}  // namespace
