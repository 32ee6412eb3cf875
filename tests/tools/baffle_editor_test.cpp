/*
 * Drives the baffle editor dialog as a user would, by sending it commands, mouse positions and
 * control texts, then reads back the bound records, the globals, the caption and the recorded
 * message boxes. The first fixture fills the records before it opens the dialog and destroys the
 * dialog while they are still bound. The second adds a virtual clock and curve buffers of its own,
 * because a plot runs on worker threads and its curves are written from a dialog timer. There a
 * test decides when the timer may fire by moving the clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "support/eventually.h"
#include "tools/diffraction_plot.h"
#include "support/scoped_global.h"
#include "tools/baffle_editor_dialog.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/baffle_presets.h"

using records_test::Bound_Record;


namespace {

// Each test gets a newly opened dialog on the default record, a closed square with nodes (0,0),
// (80,0), (80,80) and (0,80). GoogleTest destroys the members only after TearDown, so the records
// outlive the dialog that uses them.
class Baffle_Editor_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Create_Frame_GDI_Objects();
    Default_Diffraction_Record();
    std::strcpy(driver_->Diameter, "20");
    // The distance is kept in hundredths of the metres shown: 100 reads as "1.00m" and 250 as
    // "2.50m".
    driver_->dr.Mike_Distance = 100;
    // Opened after the records are filled, since the opening test expects their values in the
    // controls without any further command.
    dialog_ = Create_Dialog(diffraction_calculator_template, nullptr,
                            &Diffraction_Calculator_Dialog_Proc, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // A test that ends the dialog itself sets dialog_ to nullptr, which skips this call.
    if (dialog_) Destroy_Window(dialog_);
  }

  void Command(int id) { Send_Message(dialog_, MSG_COMMAND, Make_WParam(id, BUTTON_CLICKED), 0); }
  // The mouse on raster point (x, y), where the program itself would put it.
  void Mouse(Message_Id message, int x, int y) {
    // One raster point is 4 pixels, and pixel rows count downwards while raster Y counts upwards.
    // So (0, 0) goes to pixel (6, 470) and (80, 80) to pixel (326, 150).
    Send_Message(dialog_, message, 0, Make_LParam(4 * x + 6, 470 - 4 * y));
  }
  void Click(int x, int y) { Mouse(MSG_LBUTTONDOWN, x, y); }
  std::string Caption() const { return Get_Window_Text(dialog_); }
  // Texts in the order the boxes were shown, since the test began or last cleared modals_.boxes.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : modals_.boxes) texts.push_back(b.text);
    return texts;
  }

  Bound_Record<Diffraction_Record> record_{diffraction_record};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  // These are the globals the dialog writes while a test runs; a test that changes another one
  // needs it kept here too.
  Scoped_Globals saved_{element_count, edge_point_count, baffle_points, edge_type, piston_model,
                       directivity, show_phase, dipole, moving_node, moving_driver, moving_mike};
  Scripted_Modals modals_;
  Window dialog_ = nullptr;
};

TEST_F(Baffle_Editor_Test, Opening_Is_In_Move_Mode_With_The_Settings_Shown) {
  EXPECT_EQ(record_->Edit_Mode, EDIT_MODE_MOVE);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, IDC_BAFFLE_MOVE), 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, IDC_BAFFLE_SQUARE), 1);
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_RASTER), "1.0");
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_MIKE_DISTANCE), "1.00m");
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_BEVEL_A), "10.00");
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_DRIVER_1_TEXT), "Driver 1 X=40.0, Y=40.0 [cm]");
  // Thirteen entries give the indices 0 to 12; a later test picks 12, the last one.
  EXPECT_EQ(List_Get_Count(Get_Dialog_Item(dialog_, IDC_BAFFLE_PISTON_LIST)), 13);
}

// Four clicks make four nodes without a box. The fifth falls on node 0, so it closes the outline:
// slot 4 receives a copy of node 0, and the count stays at 4 because the copy is not a node of its
// own.
TEST_F(Baffle_Editor_Test, Adding_The_First_Node_Again_Closes_The_Outline) {
  Command(IDC_BAFFLE_EXAMPLE_2);  // empty, open outline
  Command(IDC_BAFFLE_ADD);
  EXPECT_EQ(Caption(), "ADDING NODE");
  for (auto [x, y] : {std::pair{0, 0}, {80, 0}, {80, 80}, {0, 80}}) Click(x, y);
  EXPECT_TRUE(Boxes().empty());
  Click(0, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"SLPG Closed"});
  EXPECT_EQ(record_->Baffle_Node_Count, 4);
  EXPECT_EQ(record_->Closed_State, CLOSED_STATE_CLOSED);
  EXPECT_EQ(record_->Nodes[4].X, 0);
  EXPECT_EQ(record_->Nodes[4].Y, 0);
  EXPECT_TRUE(Build_Baffle_Elements().ok());
}

// The fourth click falls on node 1 at (30, 10). Only node 0 may be hit again to close the outline,
// so the click is refused and the three nodes stay as they were.
TEST_F(Baffle_Editor_Test, Adding_On_Another_Node_Is_Refused) {
  Command(IDC_BAFFLE_EXAMPLE_2);
  Command(IDC_BAFFLE_ADD);
  for (auto [x, y] : {std::pair{10, 10}, {30, 10}, {30, 30}, {30, 10}}) Click(x, y);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"SLPG Closed Incorrectly"});
  EXPECT_EQ(record_->Baffle_Node_Count, 3);
  EXPECT_EQ(record_->Nodes[3].X, 0);  // the tentative slot is cleared
  EXPECT_EQ(record_->Closed_State, CLOSED_STATE_OPEN);
}

// The new node takes slot 2, after node 1, and slots 2 to 4 move to 3 to 5. Slot 4 held the
// closing copy of node 0, so the copy has to move as well or the outline would no longer end where
// it starts.
TEST_F(Baffle_Editor_Test, Insert_Within_The_Outline_Only) {
  Command(IDC_BAFFLE_INSERT);
  Set_Dialog_Item_Text(dialog_, IDC_BAFFLE_INSERT_AFTER, "1");
  Click(90, 40);
  EXPECT_EQ(record_->Baffle_Node_Count, 5);
  EXPECT_EQ(record_->Nodes[2].X, 90);
  EXPECT_EQ(record_->Nodes[3].X, 80);  // (80,80) moved up
  EXPECT_EQ(record_->Nodes[5].X, 0);   // and the closing copy with it
  // With five nodes the numbers run from 0 to 4: 5 is the first one past the end and -1 lies
  // before the start.
  for (const char* after : {"5", "-1"}) {
    // Cleared so that each pass sees its own box alone.
    modals_.boxes.clear();
    Set_Dialog_Item_Text(dialog_, IDC_BAFFLE_INSERT_AFTER, after);
    Click(60, 60);
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point"})
        << after;
    EXPECT_EQ(record_->Baffle_Node_Count, 5);
  }
}

TEST_F(Baffle_Editor_Test, A_Full_Outline_Takes_No_Insertion) {
  record_->Baffle_Node_Count = MAX_BAFFLE_NODES;
  // Each slot's X is its own index, so a list shifted by even one place shows in the checks below.
  for (int i = 0; i < BAFFLE_NODE_SLOTS; ++i) record_->Nodes[i] = {i, 1, 0, 0};
  Command(IDC_BAFFLE_INSERT);
  Set_Dialog_Item_Text(dialog_, IDC_BAFFLE_INSERT_AFTER, "10");
  Click(50, 90);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"SLPG Size Exceeded"});
  EXPECT_EQ(record_->Baffle_Node_Count, MAX_BAFFLE_NODES);
  // An insertion after node 10 would put 50 into slot 11 and push 62 into slot 63.
  EXPECT_EQ(record_->Nodes[11].X, 11);
  EXPECT_EQ(record_->Nodes[63].X, 63);
}

// Deleting (80, 0) leaves three nodes, still enough for a closed outline, and (80, 80) moves down
// to slot 1. Two more deletions leave one node and an open outline; which of the two opened it is
// not checked.
TEST_F(Baffle_Editor_Test, Delete_Removes_The_Node_And_Opens_A_Too_Small_Outline) {
  Command(IDC_BAFFLE_DELETE);
  Click(80, 0);
  EXPECT_EQ(record_->Baffle_Node_Count, 3);
  EXPECT_EQ(record_->Nodes[1].X, 80);
  EXPECT_EQ(record_->Nodes[1].Y, 80);
  EXPECT_EQ(record_->Closed_State, CLOSED_STATE_CLOSED);
  Click(80, 80);
  Click(0, 80);
  EXPECT_EQ(record_->Baffle_Node_Count, 1);
  EXPECT_EQ(record_->Closed_State, CLOSED_STATE_OPEN);
}

// The click at (5, 0) is 5 from node 0 and 5 from the driver at (10, 0), and the tie goes to the
// node. Releasing at (3, 4) drops the node there and sets its index back to -1, which stands for
// nothing held.
TEST_F(Baffle_Editor_Test, Move_Picks_The_Node_When_A_Driver_Is_As_Near) {
  record_->Drivers[0].X = 10;
  record_->Drivers[0].Y = 0;
  Click(5, 0);
  EXPECT_EQ(moving_node, 0);
  EXPECT_EQ(moving_driver, -1);
  EXPECT_EQ(Caption(), "ClOSEST DISTANCE IS N 0  X=0.00, Y=0.00");
  Mouse(MSG_LBUTTONUP, 3, 4);
  EXPECT_EQ(record_->Nodes[0].X, 3);
  EXPECT_EQ(record_->Nodes[0].Y, 4);
  EXPECT_EQ(moving_node, -1);
}

TEST_F(Baffle_Editor_Test, A_Dragged_Driver_Stops_At_The_Border_Each_Way_On_Its_Own) {
  // The microphone starts on the driver's own spot, (40, 40), where the click would find both at
  // distance 0.
  record_->Mike.X = 90;  // out of the way
  Click(40, 40);
  ASSERT_EQ(moving_driver, 0);
  Mouse(MSG_MOUSEMOVE, 14, 30);  // d = 11: 14 - 11 > 2
  EXPECT_EQ(record_->Drivers[0].X, 14);
  Mouse(MSG_MOUSEMOVE, 13, 20);  // 13 - 11 is not above 2: X stays, Y follows
  EXPECT_EQ(record_->Drivers[0].X, 14);
  EXPECT_EQ(record_->Drivers[0].Y, 20);
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_DRIVER_1_TEXT), "Driver 1 X=14.0, Y=20.0 [cm]");
  // The release also moves the driver before letting it go: 30 - 11 = 19 is above 2, so X is taken
  // this time.
  Mouse(MSG_LBUTTONUP, 30, 30);
  EXPECT_EQ(moving_driver, -1);
  EXPECT_EQ(record_->Drivers[0].X, 30);
  Send_Message(dialog_, MSG_LBUTTONUP, 0, Make_LParam(500, 10));  // off the canvas: nothing
  EXPECT_EQ(record_->Drivers[0].X, 30);
}

// Setting the text is enough to make the dialog read it; no command follows. For "0" the record
// gets 0.01, so lengths never scale to nothing, while the field keeps what was typed.
TEST_F(Baffle_Editor_Test, Raster_Of_Zero_Keeps_A_Usable_Scale) {
  Set_Dialog_Item_Text(dialog_, IDC_BAFFLE_RASTER, "0");
  EXPECT_STREQ(record_->Raster, "0.01");
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_RASTER), "0");
  Set_Dialog_Item_Text(dialog_, IDC_BAFFLE_RASTER, "2.0");
  // The driver stays at raster point 40, and 40 * 2.0 gives 80.0 cm.
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_DRIVER_1_TEXT), "Driver 1 X=80.0, Y=80.0 [cm]");
}

TEST_F(Baffle_Editor_Test, Microphone_Distance_Bar) {
  Window bar = Get_Dialog_Item(dialog_, IDC_BAFFLE_MIKE_BAR);
  struct Case {
    std::uint32_t code;
    int thumb;
    const char* text;
  };
  // The rows build on each other: a page down at the bottom stays at 20.00m and a line up at the
  // top stays at 0.01m. Only the thumb row uses its position, where 250 means 2.50m.
  for (const Case& c : {Case{SCROLL_BOTTOM, 0, "20.00m"}, Case{SCROLL_PAGEDOWN, 0, "20.00m"},
                        Case{SCROLL_TOP, 0, "0.01m"}, Case{SCROLL_LINEUP, 0, "0.01m"},
                        Case{SCROLL_THUMBTRACK, 250, "2.50m"}}) {
    Send_Message(dialog_, MSG_HSCROLL, Make_WParam(c.code, c.thumb), reinterpret_cast<LParam>(bar));
    EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_MIKE_DISTANCE), c.text) << c.code;
  }
  EXPECT_EQ(driver_->dr.Mike_Distance, 250.0f);
}

// The first command switches the second driver on and places it at (45, 50); the second switches
// it off and overwrites its label with three blanks.
TEST_F(Baffle_Editor_Test, Two_Drivers_Toggle_Places_Both) {
  Command(IDC_BAFFLE_TWO_DRIVERS);
  EXPECT_EQ(driver_->dr.Driver_Configuration(), 1);
  EXPECT_EQ(Caption(), "PLACING DRIVER 1 and 2");
  EXPECT_EQ(record_->Drivers[1].Enabled, 1);
  EXPECT_EQ(record_->Drivers[1].X, 45);
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_DRIVER_2_TEXT), "Driver 2 X=45.0, Y=50.0 [cm]");
  Command(IDC_BAFFLE_TWO_DRIVERS);
  EXPECT_EQ(driver_->dr.Driver_Configuration(), 0);
  EXPECT_EQ(record_->Drivers[1].Enabled, 0);
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, IDC_BAFFLE_DRIVER_2_TEXT), "   ");
}

TEST_F(Baffle_Editor_Test, Settings_Follow_Their_Controls) {
  Command(IDC_BAFFLE_ROUND);
  EXPECT_EQ(edge_type, EDGE_TYPE_ROUND);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, IDC_BAFFLE_SQUARE), 0);
  Set_Dialog_Item_Text(dialog_, IDC_BAFFLE_ROUND_R, "12.345678");
  // The text is cut to "12.34" before it is read; rounding would have given 12.35.
  EXPECT_FLOAT_EQ(round_r, 12.34f);  // five characters
  Command(IDC_BAFFLE_SHOW_PHASE);
  EXPECT_EQ(show_phase, 1);
  // The command carries no index, so the selection has to be in the list before it is sent.
  List_Set_Selection(Get_Dialog_Item(dialog_, IDC_BAFFLE_PISTON_LIST), 12);
  Command(IDC_BAFFLE_PISTON_LIST);
  EXPECT_EQ(piston_model, 12);
}

TEST_F(Baffle_Editor_Test, Done_Forgets_The_Dialog) {
  // The fixture opened the dialog directly, so the global handle is set here to give Done
  // something to clear.
  Scoped_Global<Window> handle(diffraction_dialog, dialog_);
  Command(IDC_BAFFLE_DONE);
  EXPECT_EQ(diffraction_dialog, nullptr);
  // Done has ended this dialog, and TearDown must not destroy it a second time.
  dialog_ = nullptr;
}

// Plot sweeps on worker threads: the command returns at once and the dialog's timer writes
// the curves; Done or Clear meanwhile stop it and nothing is written.
class Baffle_Plot_Test : public Baffle_Editor_Test {
 protected:
  void SetUp() override {
    // Switched on before the base SetUp opens the dialog, so the dialog never runs on real time.
    Use_Virtual_Clock(true);
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 48000.0 / 32768.0);
    // Bin 0 would be 0 Hz; 0.01 keeps every frequency above zero. Bin 1 is about 1.46 Hz.
    bin_freq_grid[0] = 0.01f;
    for (int i = 0; i < DIFFRACTION_CURVE_COUNT; ++i) {
      curves_[i] = std::make_unique<Curve_Buffer>();
      // The global table only borrows the buffers; curves_ owns them, and keep_curves_ holds the
      // table's earlier pointers.
      diffraction_curves[i] = curves_[i].get();
    }
    spl_curve_slot = phase_curve_slot = coupling_curve_slot = 0;
    Baffle_Editor_Test::SetUp();
    std::strcpy(driver_->dr.Enclosure_Width, "80");
    std::strcpy(driver_->dr.Enclosure_Height, "80");
    driver_->dr.Driver_Configuration() = 1;
  }
  void TearDown() override {
    // The dialog goes first, while the virtual clock it was opened under is still in use.
    Baffle_Editor_Test::TearDown();
    Use_Virtual_Clock(false);
  }
  // The workers need real time but the timer needs virtual time, so each try moves the clock by 50
  // and then asks again. False means the plot did not end within the wait.
  bool Run_Timers_Until_Done() {
    return Eventually_Holds([] {
      Advance_Virtual_Clock(50);
      return !Diffraction_Plot_Running();
    });
  }
  // Looks at the first SPL curve alone, which a finished plot marks with 1.0.
  bool Written() const { return curves_[DIFFRACTION_SPL_FIRST]->Visible == 1.0f; }

  Scoped_Globals plot_saved_{bin_freq_grid, spl_curve_slot, phase_curve_slot, coupling_curve_slot,
                             edge_points, edge_elements, edge_point_count, edge_build_generation};
  Scoped_Global<Curve_Buffer* [DIFFRACTION_CURVE_COUNT]> keep_curves_{diffraction_curves};
  std::unique_ptr<Curve_Buffer> curves_[DIFFRACTION_CURVE_COUNT];
};

TEST_F(Baffle_Plot_Test, Plot_Runs_In_The_Background_And_Writes_What_The_Blocking_Sweep_Writes) {
  Command(IDC_BAFFLE_PLOT);
  EXPECT_TRUE(Diffraction_Plot_Running());
  // The clock has not moved since the command, so the timer has written nothing, however far the
  // workers are.
  EXPECT_FALSE(Written());
  ASSERT_TRUE(Run_Timers_Until_Done());
  ASSERT_TRUE(Written());
  EXPECT_EQ(spl_curve_slot, 1);
  // The background plot filled slot 0 and moved the slot on to 1, so the blocking sweep lands
  // beside it and both results can be compared value by value, without a tolerance.
  Compute_Diffraction_Curves();  // into slot 1
  for (int first : {DIFFRACTION_SPL_FIRST, DIFFRACTION_PHASE_FIRST, DIFFRACTION_COUPLING_FIRST})
    for (int k = 0; k < FFT_BINS; k += 97)
      ASSERT_EQ(curves_[first]->values[k], curves_[first + 1]->values[k]) << first << " " << k;
}

TEST_F(Baffle_Plot_Test, Done_Or_Clear_While_It_Runs_Stop_It_And_Write_Nothing) {
  Command(IDC_BAFFLE_PLOT);
  Command(IDC_BAFFLE_CLEAR);
  EXPECT_FALSE(Diffraction_Plot_Running());
  // Time for a timer left running to fire; a late write would show in the curve or in the slot
  // number.
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Written());
  EXPECT_EQ(spl_curve_slot, 0);

  Scoped_Global<Window> handle(diffraction_dialog, dialog_);
  // Plotting again in the same dialog also shows that Clear leaves it usable.
  Command(IDC_BAFFLE_PLOT);
  Command(IDC_BAFFLE_DONE);
  EXPECT_EQ(diffraction_dialog, nullptr);
  dialog_ = nullptr;
  EXPECT_FALSE(Diffraction_Plot_Running());
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Written());
}

}  // namespace
