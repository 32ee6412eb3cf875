// Windows open at their slots, write their slots by the rules, and the close routines are
// harmless to repeat; the menu resource and the frame's drawing objects as tabled.
#include "records/gdi_objects.h"
#include "records/window_placement.h"
#include "app/frame_dialogs.h"
#include "measure/mls_pen_colours_slot.h"
#include "records/frame_handles.h"
#include "platform/windows.h"
#include "frame_fixture.h"
#include "platform/clipboard.h"
#include "platform/menus.h"
#include "resources/main_menu.h"
#include "support/scoped_global.h"

namespace frame_test {
namespace {

// Starts the frame and then checks that windows open at the rectangle held in their
// window_placement slot and write moves and sizes back to it. The placement tests open a window,
// move or destroy it, and compare the slot, the shared handle and the reopened window. Closing,
// screen copies and the pen window button go through the same fixture, which records message boxes
// and beeps. The menu and drawing-object tests need no started frame and build what they check
// themselves.
class Placement_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    Stand_In_Class("szChild_IR");
    Stand_In_Class("szChild_IR_SPL");
    Write_Preferences(0, 1);  // player mode: no design window at start
    ASSERT_EQ(Start(), 0);
    // Boxes shown during start-up must not count in tests that expect none or exactly one.
    modals.boxes.clear();
  }
};

TEST_F(Placement_Test, ChildOpensAtItsSlotAndStoresItsMovesAndSizes) {
  window_placement[SLOT_IR] = {30, 40, 320, 260};
  Open_szChild_IR();
  ASSERT_NE(ir_window, nullptr);
  EXPECT_EQ(Get_Window_Text(ir_window), "Impulse Response Window");
  const Rect r = Get_Window_Rect(ir_window);
  // A slot holds width and height, a Rect right and bottom: 30 + 320 = 350 and 40 + 260 = 300.
  EXPECT_EQ(r, (Rect{30, 40, 350, 300}));

  // What the window's own procedure does on its move and size messages.
  Store_Child_Move(SLOT_IR, Make_LParam(100, 120));
  Store_Child_Size(SLOT_IR, Make_LParam(200, 150));
  // The expected values use the live metrics, as Store_Child_Move and Store_Child_Size take none
  // as arguments.
  const int fx = Get_System_Metric(METRIC_CX_FRAME);
  const int fy = Get_System_Metric(METRIC_CY_FRAME);
  const int cy = Get_System_Metric(METRIC_CY_CAPTION);
  // The message carries the client area's origin, so the outer corner lies one frame further left,
  // and one caption and one frame further up.
  EXPECT_EQ(window_placement[SLOT_IR].X, 100 - fx);
  EXPECT_EQ(window_placement[SLOT_IR].Y, 120 - cy - fy);
  EXPECT_EQ(window_placement[SLOT_IR].Width, 200 + 2 * fx);
  EXPECT_EQ(window_placement[SLOT_IR].Height, 150 + cy + 2 * fy);
}

TEST_F(Placement_Test, MovedAndResizedChildReopensWhereItWasLeft) {
  window_placement[SLOT_IR] = {30, 40, 320, 260};
  Open_szChild_IR();
  ASSERT_NE(ir_window, nullptr);
  Move_Window(ir_window, 60, 70, 400, 300);
  Pump_Messages();
  // The window's own procedure stored its new outer rectangle by the placement rule.
  EXPECT_EQ(window_placement[SLOT_IR].X, 60);
  EXPECT_EQ(window_placement[SLOT_IR].Y, 70);
  EXPECT_EQ(window_placement[SLOT_IR].Width, 400);
  EXPECT_EQ(window_placement[SLOT_IR].Height, 300);
  Mdi_Destroy(&ir_window);
  Open_szChild_IR();
  ASSERT_NE(ir_window, nullptr);
  // The slot {60, 70, 400, 300} read as edges: 60 + 400 = 460 and 70 + 300 = 370.
  EXPECT_EQ(Get_Window_Rect(ir_window), (Rect{60, 70, 460, 370}));
}

TEST_F(Placement_Test, NegativeMoveCoordinatesAreCarriedSigned) {
  Store_Dialog_Move(SLOT_CAD_DIALOG, Make_LParam(-50, -60));
  // Read as an unsigned 16-bit half, -50 would become 65486 and fail here. The signed value ends
  // below -50 because the rule also subtracts the border.
  EXPECT_LT(window_placement[SLOT_CAD_DIALOG].X, -50);
  EXPECT_LT(window_placement[SLOT_CAD_DIALOG].Y, -60);
  Store_Child_Move(PLACEMENT_SLOTS, Make_LParam(1, 1));  // out of the table: ignored
  Store_Child_Move(-1, Make_LParam(1, 1));
}

TEST_F(Placement_Test, ClosingAGroupTwiceIsHarmless) {
  Open_szChild_IR();
  Open_szChild_IR_SPL();
  ASSERT_NE(ir_window, nullptr);
  // Kept because closing sets the shared handle to null, and the test must still ask whether the
  // old window is gone.
  const Window closed = ir_window;
  Close_Settings_Windows();
  EXPECT_EQ(ir_window, nullptr);
  EXPECT_EQ(ir_spl_window, nullptr);
  EXPECT_FALSE(Is_Window(closed));
  // From here the calls meet windows that are already closed or were never opened; the test passes
  // if they return.
  Close_Settings_Windows();
  Close_Tool_Windows();
  Close_Design_Windows();
  Close_Design_Windows();
}

TEST_F(Placement_Test, WindowWhoseClassIsMissingStaysClosed) {
  ASSERT_TRUE(Unregister_Window_Class("Diffraction_Child"));  // start-up registered it
  Open_Diffraction_Child();
  EXPECT_EQ(diffraction_window, nullptr);
  // A failed opening is silent: the handle stays null and no box appears.
  EXPECT_TRUE(modals.boxes.empty());
  Open_szChild_IR();  // the other slots still open
  EXPECT_NE(ir_window, nullptr);
}

TEST_F(Placement_Test, ScreenCopyReportsOnlyWhatTheClipboardTook) {
  Copy_Screen_To_Clipboard(frame_window);
  const std::optional<Bitmap> copied = Get_Clipboard_Bitmap();
  // Either outcome is accepted, since the clipboard may refuse the bitmap; what is checked is that
  // the report agrees with it.
  if (copied) {
    EXPECT_EQ(copied->width, usable_width);
    EXPECT_EQ(copied->height, usable_height);
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, "Screen Copied");
    EXPECT_EQ(modals.boxes[0].style, static_cast<std::uint32_t>(MB_ICONINFORMATION));
  } else {
    EXPECT_TRUE(modals.boxes.empty());
    EXPECT_EQ(modals.beeps, 1);
  }
}

TEST_F(Placement_Test, ScreenCopyOfNoAreaOnlyBeeps) {
  {
    // The block ends before the checks, so the width is zero only during the copy.
    Scoped_Global no_area(usable_width, 0);
    Copy_Screen_To_Clipboard(frame_window);
  }
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(modals.beeps, 1);
}

TEST(Frame_Menu, HoldsEveryPopupAndItemAsTabled) {
  // Fatal on a mismatch, because the loop below indexes seven popups.
  ASSERT_EQ(main_menu_resource.popups.size(), 7u);
  const char* popups[] = {"   File   ", "Import/Export Data", "Driver Files",
                          "  System Design  ", "Playback", "Measurements", "Help"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(main_menu_resource.popups[i].text, popups[i]);
  Menu menu = Load_Menu(main_menu_resource);
  ASSERT_NE(menu, nullptr);
  struct Item {
    int id;
    const char* text;
  };
  const Item items[] = {{CMD_NEW, "  New   "},
                        {CMD_OPEN_PROJECT, "Open Project File "},
                        {CMD_SAVE_PROJECT_AS, "Save Project As  "},
                        {CMD_EXIT, "  Exit   "},
                        {CMD_PREFERENCES, "  Preferences "},
                        {CMD_LAST_DRIVER, "Last Driver File"},
                        {CMD_IMPORT_MLSSA, "Import MLSSA SPL, Z"},
                        {CMD_POSITION_IR_WINDOWS, "Position IR Windows"},
                        {CMD_PEN_COLOURS, "Pen Colours"},
                        {CMD_CURRENT_SYSTEM, "Current System"},
                        {CMD_HOME_THEATRE_1, "Home Theatre 1: FL2-C1-FR2-RR1-SUB1-RL1 (Delta1010LT)"},
                        {CMD_BLANK_5_2_BBM, "Blank 5.2 BBM"},
                        {CMD_ASSIGN_PROFILES, "Assign Profiles Remote"},
                        {CMD_WAVE_PLAYER_MODE, "Wave Player Mode"},
                        {CMD_DIGITAL_MLS, "Digital - MLS"},
                        {CMD_HELP, "TQ Help"}};
  for (const Item& item : items) EXPECT_EQ(Get_Menu_Item_Text(menu, item.id), item.text);
  Menu file = Get_Sub_Menu(menu, 0);
  EXPECT_EQ(Get_Menu_Item_Id(file, 0), CMD_NEW);
  EXPECT_EQ(Get_Menu_Item_Count(file), 13);
  Destroy_Menu(menu);
}

// The system designs in menu order, with separators (0) between their groups.
TEST(Frame_Menu, SystemDesignsAreListedInGroups) {
  Menu menu = Load_Menu(main_menu_resource);
  ASSERT_NE(menu, nullptr);
  const int expected[] = {CMD_CURRENT_SYSTEM, 0,
                          CMD_STEREO_2X2_WAY, CMD_STEREO_2X3_WAY, CMD_STEREO_2X4_WAY,
                          CMD_STEREO_2X2_WAY_SUBS, 0,
                          CMD_HOME_THEATRE_1, CMD_HOME_THEATRE_2, CMD_HOME_THEATRE_3,
                          CMD_HOME_THEATRE_4, CMD_HOME_THEATRE_5, CMD_HOME_THEATRE_6X1_WAY,
                          CMD_HOME_THEATRE_6X2_WAY, CMD_BBM_HOME_THEATRE_2, 0,
                          CMD_BLANK_STEREO, CMD_BLANK_HOME_THEATRE, CMD_BLANK_QUADRO,
                          CMD_BLANK_5_2_BBM, 0,
                          CMD_HOME_THEATRE_7_2_BBM, CMD_HOME_THEATRE_7_2_BBM_CABS, 0,
                          CMD_ASSIGN_PROFILES};
  // Position 3 is the System Design popup in the list of the test above.
  Menu designs = Get_Sub_Menu(menu, 3);
  // Separators count as items: 20 commands and 5 separators make 25. A wrong count stops the test
  // before the loop reads past either list.
  ASSERT_EQ(Get_Menu_Item_Count(designs), static_cast<int>(std::size(expected)));
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
    EXPECT_EQ(Get_Menu_Item_Id(designs, i), expected[i]) << i;
  Destroy_Menu(menu);
}

TEST(Frame_Drawing_Objects, AreMadeAsTabled) {
  Create_Frame_GDI_Objects();
  EXPECT_EQ(pen_red_5, Create_Pen(Line_Style::Solid, 5, Make_Colour(192, 0, 0)));
  EXPECT_EQ(pen_white_6, Create_Pen(Line_Style::Solid, 6, Make_Colour(255, 255, 255)));
  EXPECT_EQ(brush_pale_cyan.colour, Make_Colour(228, 255, 255));
  EXPECT_EQ(big_font.face, "Arial");
  EXPECT_EQ(big_font.weight, WEIGHT_BOLD);
  // The two meter ramps are not mirror images of each other.
  EXPECT_EQ(meter_brushes[8].colour, Make_Colour(255, 192, 0));
  EXPECT_EQ(meter_brushes[26].colour, Make_Colour(0, 196, 255));
  // Entries 17 and 35 lie 18 apart, as do 8 and 26; this pair matches while the other differs.
  EXPECT_EQ(meter_brushes[17].colour, Make_Colour(0, 228, 0));
  EXPECT_EQ(meter_brushes[35].colour, Make_Colour(0, 228, 0));
  EXPECT_EQ(background_brush.colour, Make_Colour(158, 194, 216));
}

TEST_F(Placement_Test, MLSDialogOpensWhereItsSlotSaysAndKeepsTheSlot) {
  // Puts the whole slot back at the end of the test, since the table is global.
  Scoped_Global<Window_Rect> keep(window_placement[SLOT_MLS_CONTROL]);
  window_placement[SLOT_MLS_CONTROL].X = 400;
  window_placement[SLOT_MLS_CONTROL].Y = 120;
  Open_MLS_Control_Dialog();
  ASSERT_NE(mls_control_dialog, nullptr);
  const Rect r = Get_Window_Rect(mls_control_dialog);
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 120);
  // Opening may send a move of its own; if that were stored without the border correction, the
  // window would drift a little at each opening.
  EXPECT_EQ(window_placement[SLOT_MLS_CONTROL].X, 400);
  EXPECT_EQ(window_placement[SLOT_MLS_CONTROL].Y, 120);

  // Moved by the user, closed and opened again: it comes back where it was left.
  Move_Window(mls_control_dialog, 520, 90, r.Width(), r.Height(), true);
  Destroy_Window(mls_control_dialog);
  ASSERT_EQ(mls_control_dialog, nullptr);
  Open_MLS_Control_Dialog();
  ASSERT_NE(mls_control_dialog, nullptr);
  // Move_Window took outer coordinates, and the slot returns the same ones because the border is
  // taken off the client origin.
  EXPECT_EQ(Get_Window_Rect(mls_control_dialog).left, 520);
  EXPECT_EQ(Get_Window_Rect(mls_control_dialog).top, 90);
}

TEST_F(Placement_Test, MLSPenColoursButtonOpensThePenWindowOnceAndThenRaisesIt) {
  ASSERT_NE(mls_pen_colours_opener, nullptr) << "filled at start-up";
  ASSERT_EQ(pen_colour_window, nullptr);
  mls_pen_colours_opener();
  // Copied so that the second call can be compared with it: a second window would replace the
  // shared handle.
  const Window opened = pen_colour_window;
  ASSERT_NE(opened, nullptr);
  mls_pen_colours_opener();
  EXPECT_EQ(pen_colour_window, opened) << "raised, not opened twice";
}

}  // namespace
}  // namespace frame_test
