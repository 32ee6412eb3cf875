// Where dialogs open: a dialog's procedure hears of its place only when it is moved after
// creation (its opener places it from a slot the move handler writes), and a template
// that asks to be centred is centred in the work area.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/controls.h"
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

// A dialog placed from its owner's client origin (a template at x, y beside its owner)
// is kept inside the work area when its owner stands near an edge, and keeps its place
// beside the owner otherwise.
const Dialog_Template beside_dialog{"Beside", "Beside", "Sans Serif", 8, 20, 10, 160, 120,
                                    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU, {}};

TEST(Dialog_Placement, ADialogBesideItsOwnerStaysInsideTheWorkArea) {
  const Rect work = Get_Work_Area();
  Window owner = Create_Dialog(plain_dialog, nullptr, Geometry_Logging_Proc, 0);
  ASSERT_NE(owner, nullptr);
  const struct { const char* name; int x, y; bool inside_as_placed; } places[] = {
      {"top left", work.left, work.top, true},
      {"right edge", work.right - 60, work.top + 40, false},
      {"bottom edge", work.left + 40, work.bottom - 40, false},
      {"bottom right corner", work.right - 30, work.bottom - 30, false},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(Move_Window(owner, p.x, p.y, 200, 150, true));
    Window d = Create_Dialog(beside_dialog, owner, Geometry_Logging_Proc, 0);
    ASSERT_NE(d, nullptr);
    const Rect r = Get_Window_Rect(d);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    const Rect at = Map_Dialog_Rect(beside_dialog, {20, 10, 180, 130});
    const Point origin = Client_To_Screen(owner, {at.left, at.top});
    if (p.inside_as_placed) {
      EXPECT_EQ(Client_To_Screen(d, {0, 0}), origin);
    }
    Destroy_Window(d);
  }
  Destroy_Window(owner);
}

// A list box shows whole rows: it shrinks to the rows that fit (at least one) unless its
// style says otherwise, as the templates expect of lists placed above a label.
TEST(Dialog_Placement, ListBoxesShowWholeRowsUnlessToldOtherwise) {
  Window d = Create_Dialog(plain_dialog, nullptr, Geometry_Logging_Proc, 0);
  ASSERT_NE(d, nullptr);
  std::set<int> heights;
  int previous = 0;
  for (int asked = 30; asked <= 90; ++asked) {
    Window list = Create_Control(Control_Kind::List_Box, nullptr, STYLE_VISIBLE | STYLE_BORDER,
                                 0, 0, 80, asked, d, 100 + asked);
    Window free = Create_Control(Control_Kind::List_Box, nullptr,
                                 STYLE_VISIBLE | STYLE_BORDER | LIST_NO_INTEGRAL_HEIGHT, 90, 0,
                                 80, asked, d, 200 + asked);
    ASSERT_NE(list, nullptr);
    const int height = Get_Window_Rect(list).Height();
    EXPECT_LE(height, asked);
    EXPECT_GE(height, previous);
    EXPECT_EQ(Get_Window_Rect(free).Height(), asked);
    heights.insert(height);
    previous = height;
  }
  // Whole rows: sixty heights asked come out as a few steps, one per row count.
  EXPECT_GE(heights.size(), 2u);
  EXPECT_LE(heights.size(), 8u);
  Destroy_Window(d);
}

}  // namespace
