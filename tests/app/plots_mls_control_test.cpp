// The MLS dialog's tabs and the MLS frequency-domain window they drive, inside a small MDI
// frame of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "records/driver_record.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "app/plot_children.h"
#include "app/frame_window.h"
#include "records/shared_buffers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "resources/dialog_templates.h"
#include "app/frame_dialogs.h"
#include "records/window_placement.h"
#include "support/scoped_global.h"

namespace {

// Builds a frame window and an MDI client by hand and runs the MLS dialog in them, so the dialog
// is tested without the program's own start-up. Opening the dialog also opens the two measurement
// windows, and its tabs then choose the page of the frequency window; the tests follow this
// through the shared handles. The frame's procedure passes every message to the MDI default
// handler, which needs the client's handle to manage the children.
LResult Test_Frame_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Def_Frame_Proc(w, mdi_client, m, wp, lp);
}

class MLS_Control : public ::testing::Test {
 protected:
  void SetUp() override {
    usable_width = 1600;
    usable_height = 1000;
    // Zeroed, so the impedance flag starts at 0.
    TQ_Driver_Data = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
    ASSERT_GT(Register_Window_Classes(), 0);
    Window_Class frame_class{};
    frame_class.name = "Plots_Test_Frame";
    frame_class.procedure = Test_Frame_Proc;
    ASSERT_TRUE(Register_Window_Class(frame_class));
    frame_window = Create_Window("Plots_Test_Frame", "frame", STYLE_OVERLAPPED_WINDOW, 0, 0,
                                 1200, 900, nullptr);
    ASSERT_NE(frame_window, nullptr);
    Mdi_Client_Params params{nullptr, 40};
    mdi_client = Create_Window(MDI_CLIENT_CLASS, "", STYLE_CHILD | STYLE_VISIBLE, 0, 0, 1200,
                               880, frame_window, nullptr, 0, reinterpret_cast<LParam>(&params));
    ASSERT_NE(mdi_client, nullptr);
  }
  void TearDown() override {
    // The dialog goes first, while the frame and the driver record still exist, because closing it
    // can write the impedance flag.
    if (mls_control_dialog) Destroy_Window(mls_control_dialog);
    Destroy_Window(frame_window);
    // Destroying the frame takes the MDI children with it, and each must clear its shared handle.
    EXPECT_EQ(mls_spl_window, nullptr);
    EXPECT_EQ(mls_imp_window, nullptr);
    std::free(TQ_Driver_Data);
    // Not among the saved globals, so it is reset by hand.
    fresh_capture = 0;
  }
  void Choose_Tab(int tab) {
    Tab_Set_Selection(mls_control_tab, tab);
    // Setting the selection from code sends no change notification, so the one a click would cause
    // is sent to the dialog here.
    Notify_Header header{mls_control_tab, 0, NOTIFY_TAB_SELCHANGE};
    Send_Message(mls_control_dialog, MSG_NOTIFY, 0, reinterpret_cast<LParam>(&header));
  }
  // Built before SetUp changes these globals and destroyed after TearDown, so the old values
  // return even when a test fails.
  Scoped_Globals saved_{frame_window, mdi_client, TQ_Driver_Data, usable_width, usable_height};
};

TEST_F(MLS_Control, OpeningShowsBothMeasurementWindows) {
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_dialog, nullptr);
  ASSERT_NE(mls_spl_window, nullptr);
  ASSERT_NE(mls_imp_window, nullptr);
  EXPECT_EQ(Tab_Get_Count(mls_control_tab), 2);
  ASSERT_NE(mls_spl_tab, nullptr);
  EXPECT_EQ(Tab_Get_Count(mls_spl_tab), 4);
  // Tests for a prefix only; the rest of the title is left open.
  EXPECT_EQ(Get_Window_Text(mls_spl_window).rfind("MLS Frequency Domain  ", 0), 0u);
}

TEST_F(MLS_Control, TabsAreDrawnInTheSmallFont) {
  // The font must be in place before the dialog is created, as the tab control is given its font
  // while the dialog opens.
  Scoped_Global<Font> font(small_font, Create_Font("Helv", 6, 4, WEIGHT_THIN));
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_tab, nullptr);
  EXPECT_EQ(Get_Control_Font(mls_control_tab), small_font);
}

TEST_F(MLS_Control, ProcessingReopensTheWindowsAndSwitchesThePage) {
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_dialog, nullptr);
  // MDI children are closed through a message to their client, which keeps the list of them.
  Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(mls_spl_window), 0);
  Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(mls_imp_window), 0);
  ASSERT_EQ(mls_spl_window, nullptr);
  Choose_Tab(1);
  ASSERT_NE(mls_spl_window, nullptr);
  ASSERT_NE(mls_imp_window, nullptr);
  // Dialog tab 1 maps to page 2, so the two tab indexes are not interchangeable; tab 0 maps to
  // page 0.
  EXPECT_EQ(Tab_Get_Selection(mls_spl_tab), 2);  // "Post Processing"
  Choose_Tab(0);
  EXPECT_EQ(Tab_Get_Selection(mls_spl_tab), 0);  // "SPL + Phase"
}

TEST_F(MLS_Control, ClosingAfterAMeasurementClearsTheImpedanceFlag) {
  TQ_Driver_Data->dr.Impedance_Data() = 1;
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_dialog, nullptr);
  Destroy_Window(mls_control_dialog);
  EXPECT_EQ(mls_control_dialog, nullptr);
  EXPECT_EQ(TQ_Driver_Data->dr.Impedance_Data(), 1) << "no measurement since start-up";

  // Stands for a finished measurement, the condition under which closing clears the flag.
  fresh_capture = 1;
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  Send_Message(mls_control_dialog, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);  // the close box
  EXPECT_EQ(mls_control_dialog, nullptr);
  EXPECT_EQ(TQ_Driver_Data->dr.Impedance_Data(), 0);
}

TEST_F(MLS_Control, OpensWhereItsPlacementSlotSaysAndKeepsTheSlot) {
  Scoped_Global<Window_Rect> keep(window_placement[SLOT_MLS_CONTROL]);
  window_placement[SLOT_MLS_CONTROL].X = 400;
  window_placement[SLOT_MLS_CONTROL].Y = 120;
  Open_MLS_Control_Dialog();
  ASSERT_NE(mls_control_dialog, nullptr);
  const Rect r = Get_Window_Rect(mls_control_dialog);
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 120);
  // Opening must leave the slot as set, or the position would drift with each opening.
  EXPECT_EQ(window_placement[SLOT_MLS_CONTROL].X, 400);
  EXPECT_EQ(window_placement[SLOT_MLS_CONTROL].Y, 120);

  // Moved by the user, closed and opened again: it comes back where it was left.
  Move_Window(mls_control_dialog, 520, 90, r.Width(), r.Height(), true);
  Destroy_Window(mls_control_dialog);
  ASSERT_EQ(mls_control_dialog, nullptr);
  Open_MLS_Control_Dialog();
  ASSERT_NE(mls_control_dialog, nullptr);
  EXPECT_EQ(Get_Window_Rect(mls_control_dialog).left, 520);
  EXPECT_EQ(Get_Window_Rect(mls_control_dialog).top, 90);
}

}  // namespace
