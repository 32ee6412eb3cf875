/*
 * Drives the HBT editor's dialog by sending it window messages, and its plot by painting into a
 * context that records the drawing calls as text. The checks then read the driver record, the
 * global state, the dialog's texts and the recorded calls. The record has to be filled before the
 * dialog is created, because opening copies its texts into the controls. Background transforms run
 * on real threads but deliver through the dialog's timer, so those tests step a virtual clock
 * until the result arrives. Scoped members put the shared globals back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/recording_drawing.h"
#include "platform/scripted_modals.h"
#include "platform/shell.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "design/frequency_grids.h"
#include "support/eventually.h"
#include "tools/hbt_transform.h"
#include "support/scoped_global.h"
#include "tools/hbt_editor_dialog.h"
#include "tools/hbt_editor_plot.h"

using records_test::Bound_Record;


namespace {

// Opens a fresh dialog on a filled driver record for each test. TearDown runs before the members
// are destroyed, so the dialog goes while the record and the globals it uses are still bound. A
// test that closes the dialog itself must set dialog_ to null, or TearDown would destroy it a
// second time.
class HBT_Editor_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Create_Frame_GDI_Objects();
    std::strcpy(driver_->HP_Stop, "20");
    std::strcpy(driver_->HP_Slope, "12");
    std::strcpy(driver_->LP_Start, "20000");
    std::strcpy(driver_->LP_Slope, "24");
    std::strcpy(driver_->Pin, "1.0");
    std::strcpy(driver_->Efficiency, "88");
    driver_->dr.Distance = 1.0f;
    driver_->dr.Include_Distance_Phase() = 1;
    // Set to 1 so that the opening test can see the dialog clear it.
    driver_->dr.Impedance_Data() = 1;
    dialog_ = Create_Dialog(transfer_function_template, nullptr, &Transfer_Function_Dialog_Proc, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    if (dialog_) Destroy_Window(dialog_);
  }

  // Packs the control's id into the low word, as a click notification does. The edit fields are
  // driven through it too: their tests set the text first and then send the command that makes the
  // dialog read it.
  LResult Command(int id) {
    return Send_Message(dialog_, MSG_COMMAND, Make_WParam(id, BUTTON_CLICKED), 0);
  }
  // The scroll code travels in the low word and the thumb position in the high word; the bar's
  // handle goes along as the sender. The thumb value matters for SCROLL_THUMBTRACK and stays 0 for
  // the other codes used here.
  void Scroll(std::uint32_t code, int thumb = 0) {
    Send_Message(dialog_, MSG_HSCROLL, Make_WParam(code, thumb),
                 reinterpret_cast<LParam>(Get_Dialog_Item(dialog_, ID_HBT_DISTANCE_BAR)));
  }

  Scoped_Globals saved_{log_freq_grid, bin_freq_grid, hbt_distance_pos, show_reference_phase,
                       start_dir};
  Scoped_Global<Window> no_editor_{editor_window, nullptr};
  Scoped_Global<Window> no_dialog_{transfer_function_dialog, nullptr};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Scripted_Modals modals_;
  Window dialog_ = nullptr;
};

TEST_F(HBT_Editor_Test, Opening_Shows_The_Record_And_Clears_The_Impedance_Title) {
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, ID_HBT_HP_STOP), "20");
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, ID_HBT_LP_SLOPE), "24");
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, ID_HBT_PIN), "1.0");
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_HBT_DISTANCE_PHASE), 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_HBT_DISTANCE_AMPLITUDE), 0);
  // One step of the bar is a millimetre, so 1 m stands at 1000. The delay text is the distance
  // over a sound speed of 344 m/s: 1 / 344 s = 2.90698 ms.
  EXPECT_EQ(Scroll_Get_Position(Get_Dialog_Item(dialog_, ID_HBT_DISTANCE_BAR)), 1000);
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, ID_HBT_DISTANCE_TEXT),
            "Dist = 1.00000[m], Delay = 2.90698[ms]");
  EXPECT_EQ(driver_->dr.Impedance_Data(), 0);
}

TEST_F(HBT_Editor_Test, Edits_Go_Back_Into_The_Record_Cut_To_Their_Length) {
  // The field keeps nine characters: the 12 typed here lose "789". Pin below keeps 19 of its 22.
  // The excess is dropped without a message.
  Set_Dialog_Item_Text(dialog_, ID_HBT_EFFICIENCY, "91.123456789");
  Command(ID_HBT_EFFICIENCY);
  EXPECT_STREQ(driver_->Efficiency, "91.123456");
  Set_Dialog_Item_Text(dialog_, ID_HBT_PIN, "0.12345678901234567890");
  Command(ID_HBT_PIN);
  EXPECT_STREQ(driver_->Pin, "0.12345678901234567");
}

TEST_F(HBT_Editor_Test, Distance_Bar_Ends_And_Steps) {
  struct Case {
    std::uint32_t code;
    int thumb;
    int position;
    const char* text;
  };
  // The cases run in order on one bar, each starting where the last one left it. A line left at 0
  // stays at 0, a page adds 10, and a page from 9995 would reach 10005 but stops at 10000. The
  // end-scroll code moves nothing.
  const Case cases[] = {
      {SCROLL_LEFT, 0, 0, "Dist = 0.00000[m], Delay = 0.00000[ms]"},
      {SCROLL_LINELEFT, 0, 0, "Dist = 0.00000[m], Delay = 0.00000[ms]"},
      {SCROLL_PAGERIGHT, 0, 10, "Dist = 0.01000[m], Delay = 0.02907[ms]"},
      {SCROLL_THUMBTRACK, 9995, 9995, "Dist = 9.99500[m], Delay = 29.05524[ms]"},
      {SCROLL_PAGERIGHT, 0, 10000, "Dist = 10.00000[m], Delay = 29.06977[ms]"},
      {SCROLL_ENDSCROLL, 0, 10000, "Dist = 10.00000[m], Delay = 29.06977[ms]"},
  };
  for (const Case& c : cases) {
    Scroll(c.code, c.thumb);
    EXPECT_EQ(hbt_distance_pos, c.position) << c.code;
    EXPECT_EQ(Get_Dialog_Item_Text(dialog_, ID_HBT_DISTANCE_TEXT), c.text) << c.code;
  }
  // At the left end the text reads 0.00000 m while the record holds a millionth of a metre, which
  // five decimals round away.
  Scroll(SCROLL_LEFT);
  EXPECT_FLOAT_EQ(driver_->dr.Distance, 0.000001f);  // never 0: the transform divides by it
}

TEST_F(HBT_Editor_Test, Check_Boxes_Toggle_Their_Flags) {
  driver_->dr.Include_Distance_Amplitude() = 7;  // anything but 1 becomes 1
  Command(ID_HBT_DISTANCE_AMPLITUDE);
  EXPECT_EQ(driver_->dr.Include_Distance_Amplitude(), 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_HBT_DISTANCE_AMPLITUDE), 1);
  // SetUp left this flag at 1, so one click clears it.
  Command(ID_HBT_DISTANCE_PHASE);
  EXPECT_EQ(driver_->dr.Include_Distance_Phase(), 0);
  Command(ID_HBT_REFERENCE_PHASE);
  EXPECT_EQ(show_reference_phase, 0);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_HBT_REFERENCE_PHASE), 0);
}

TEST_F(HBT_Editor_Test, Help_Without_Its_File_Says_So) {
  // A launcher that always fails stands in for the missing help file. It is taken out again before
  // the assertions, since a failing ASSERT leaves the test at once and would keep it installed for
  // later tests.
  Set_Process_Launcher([](const std::vector<std::string>&) { return false; });
  Command(ID_HBT_HELP);
  Set_Process_Launcher(nullptr);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, "HILBERT.CHM File");
  EXPECT_EQ(modals_.boxes[0].caption, "TQ MEssage");
  EXPECT_EQ(modals_.boxes[0].owner, dialog_);
}

TEST_F(HBT_Editor_Test, Log_Transform_Refusal_Is_Shown) {
  // Written straight into the record and not into the edit field: the transform takes its power
  // from the record. The command still answers 1, because a refused transform is a handled
  // command.
  std::strcpy(driver_->Pin, "0");
  EXPECT_EQ(Command(ID_HBT_LOG), 1);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, "Input Power Error");
}

TEST_F(HBT_Editor_Test, Close_Forgets_The_Dialog) {
  // The fixture creates the dialog directly, so the global that closing must clear is set by hand.
  transfer_function_dialog = dialog_;
  Command(IDCANCEL);
  EXPECT_EQ(transfer_function_dialog, nullptr);
  dialog_ = nullptr;
}

// The linear transform runs on worker threads: the button returns at once, the dialog's timer
// shows the progress and writes the result, the same as the blocking transform's.
class HBT_Linear_Run_Test : public HBT_Editor_Test {
 protected:
  // Clock, block geometry, grid and levels are all in place before the base fixture opens the
  // dialog. The level is a first-order low-pass at 2 kHz, 3 dB down there (about 87 dB). Every
  // bin's result starts as 1 + 0j, which later shows whether a run has written to it.
  void SetUp() override {
    Use_Virtual_Clock(true);
    Set_Block_Geometry(0);
    Build_Bin_Grid(44100);
    for (int k = 0; k < DRIVER_BINS; ++k) {
      driver_->Lin_SPL[k] = static_cast<float>(90.0 - 10.0 * std::log10(1.0 + std::pow(bin_freq_grid[k] / 2000.0, 2)));
      driver_->Lin_HBT_Re[k] = 1.0f;
      driver_->Lin_HBT_Im[k] = 0.0f;
    }
    HBT_Editor_Test::SetUp();
    transfer_function_dialog = dialog_;
  }
  // The dialog goes first, while the virtual clock that drives its timer is still on.
  void TearDown() override {
    HBT_Editor_Test::TearDown();
    Use_Virtual_Clock(false);
  }
  // Lets the dialog's timer run until `done` holds (bounded).
  template <typename Done>
  bool Run_Timers_Until(Done done) {
    // Each try moves the clock on by 50 ms, so the dialog's timer can fire on this thread, and
    // then tests the condition. The workers run in real time, so the number of tries needed varies
    // from run to run.
    return Eventually_Holds([&] {
      Advance_Virtual_Clock(50);
      return done();
    });
  }
  bool Written() const { return driver_->dr.HBT_Done == 1; }

  Scoped_Globals geometry_{block_size, block_floats, spectrum_floats, TQ_Buffer_Size};
};

TEST_F(HBT_Linear_Run_Test, Runs_In_The_Background_And_Writes_The_Blocking_Result) {
  // The blocking transform runs first and its 32 * block_size bins are kept as the reference.
  // HBT_Done and the real parts are then reset, otherwise Written() would hold at once and the old
  // real parts would pass for the new run's.
  ASSERT_EQ(Compute_Linear_HBT().code, 0);
  const std::vector<float> re(driver_->Lin_HBT_Re, driver_->Lin_HBT_Re + 32 * block_size);
  const std::vector<float> im(driver_->Lin_HBT_Im, driver_->Lin_HBT_Im + 32 * block_size);
  driver_->dr.HBT_Done = 0;
  std::fill(driver_->Lin_HBT_Re, driver_->Lin_HBT_Re + DRIVER_BINS, 1.0f);

  EXPECT_EQ(Command(ID_HBT_LINEAR), 1);
  EXPECT_FALSE(Written());  // the result is written by the timer, on this thread
  ASSERT_TRUE(Run_Timers_Until([&] { return Written(); }));
  EXPECT_EQ(Get_Dialog_Item_Text(dialog_, ID_HBT_RUN_TEXT), "Run: 16384 of 16384");
  // Compared exactly, without a tolerance: splitting the bins among threads must not change even
  // the rounding of a sum.
  EXPECT_TRUE(std::equal(re.begin(), re.end(), driver_->Lin_HBT_Re));
  EXPECT_TRUE(std::equal(im.begin(), im.end(), driver_->Lin_HBT_Im));
}

TEST_F(HBT_Linear_Run_Test, Closing_While_It_Runs_Waits_For_It_And_Drops_The_Result) {
  EXPECT_EQ(Command(ID_HBT_LINEAR), 1);
  // Cancelling during a run only asks for the close. Both the window and the global must outlast
  // this call, and go once the timer finds the workers stopped.
  Command(IDCANCEL);
  // Still there until the workers have stopped; then gone, and nothing written.
  EXPECT_TRUE(Is_Window(dialog_));
  EXPECT_EQ(transfer_function_dialog, dialog_);
  ASSERT_TRUE(Run_Timers_Until([&] { return !Is_Window(dialog_); }));
  EXPECT_EQ(transfer_function_dialog, nullptr);
  dialog_ = nullptr;
  EXPECT_FALSE(Written());
  // Every 101st bin is enough to catch a write, since a finished run would replace whole stretches
  // of the 1.0 from SetUp.
  for (int k = 0; k < DRIVER_BINS; k += 101) ASSERT_EQ(driver_->Lin_HBT_Re[k], 1.0f) << k;
}

TEST_F(HBT_Linear_Run_Test, Destroyed_Or_Reloaded_While_It_Runs_Nothing_Is_Written) {
  EXPECT_EQ(Command(ID_HBT_LINEAR), 1);
  Send_Message(dialog_, MSG_INITDIALOG, 0, 0);  // another driver loaded
  // The outcome of this wait is not checked. It gives the dropped run many timer ticks in which a
  // late write would show.
  Run_Timers_Until([&] { return Get_Dialog_Item_Text(dialog_, ID_HBT_RUN_TEXT) == "Run: 16384 of 16384"; });
  EXPECT_FALSE(Written());

  // A run dropped that way does not hold up the next one.
  EXPECT_EQ(Command(ID_HBT_LINEAR), 1);
  Send_Message(dialog_, MSG_INITDIALOG, 0, 0);
  EXPECT_EQ(Command(ID_HBT_LINEAR), 1);
  ASSERT_TRUE(Run_Timers_Until([&] { return Written(); }));
  driver_->dr.HBT_Done = 0;
  std::fill(driver_->Lin_HBT_Re, driver_->Lin_HBT_Re + DRIVER_BINS, 1.0f);

  EXPECT_EQ(Command(ID_HBT_LINEAR), 1);
  Destroy_Window(dialog_);  // stops and joins the workers before the dialog goes
  dialog_ = nullptr;
  // Four more of the 50 ms steps, in which a timer that outlived its window would still fire.
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Written());
  for (int k = 0; k < DRIVER_BINS; k += 101) ASSERT_EQ(driver_->Lin_HBT_Re[k], 1.0f) << k;
}

// Needs no dialog: it feeds four chosen bins through the conversion and reads the level and phase
// back from the calibration array, the record and the curve buffers.
TEST(HBT_Calibration, Linear_Transform_Becomes_The_Chosen_Calibration) {
  Bound_Record<Driver_Record> driver{TQ_Driver_Data};
  auto mike = std::make_unique<Level_Phase_Point[]>(FFT_BINS);
  auto preamp = std::make_unique<Level_Phase_Point[]>(FFT_BINS);
  Scoped_Global<Level_Phase_Point*> bind_mike(mike_cal, mike.get());
  Scoped_Global<Level_Phase_Point*> bind_preamp(preamp_cal, preamp.get());
  std::unique_ptr<Curve_Buffer> curves[4];
  // Saves the whole pointer table, as four entries are about to point at local buffers. It is
  // declared after them and so destroyed before them, which restores the table before the buffers
  // are freed.
  Scoped_Global<Curve_Buffer* [MLS_CURVE_COUNT]> keep(mls_curves);
  for (int i = 0; i < 4; ++i) {
    curves[i] = std::make_unique<Curve_Buffer>();
    // Entries 25 and up belong to the microphone calibration, 27 and 28 to the preamplifier's
    // level and phase.
    mls_curves[25 + i] = curves[i].get();
  }
  driver->Lin_HBT_Re[0] = 1;
  driver->Lin_HBT_Re[1] = 0;  // 0 + 1j: the real part counts as 1e-12
  driver->Lin_HBT_Im[1] = 1;
  driver->Lin_HBT_Re[2] = 10;
  Use_Linear_HBT_As_Calibration(false);
  EXPECT_NEAR(preamp[0].Level_dB, 0.0f, 1e-5f);
  // A right angle in the code's own 57.288 degrees per radian is 89.988, not 90. The tolerance is
  // tight enough to tell the two factors apart.
  EXPECT_NEAR(preamp[1].Phase_Deg, 1.5707963f * 57.288f, 1e-3f);
  // A real part of 10 gives 20 * log10(10) = 20 dB.
  EXPECT_NEAR(preamp[2].Level_dB, 20.0f, 1e-4f);
  EXPECT_NEAR(preamp[5].Level_dB, -160.0f, 1e-3f);  // a zero bin meets the floor
  EXPECT_EQ(driver->Preamp_Calibration[2].Level_dB, preamp[2].Level_dB);
  EXPECT_EQ(curves[2]->values[2], preamp[2].Level_dB);
  EXPECT_EQ(curves[3]->values[1], preamp[1].Phase_Deg);
  EXPECT_EQ(mike[2].Level_dB, 0.0f);  // the other calibration is untouched
  EXPECT_EQ(curves[0]->values[2], 0.0f);
}

class HBT_Plot_Test : public ::testing::Test {
 protected:
  // The log grid puts 10 Hz at point 699 and 50 kHz at point 2699. The bins lie 48000 / 262144 =
  // 0.183 Hz apart; bin 0 is lifted to 0.01 Hz because 0 Hz has no logarithm.
  void SetUp() override {
    Create_Frame_GDI_Objects();
    for (int k = 0; k < LOG_GRID_POINTS; ++k)
      log_freq_grid[k] = static_cast<float>(10.0 * std::pow(5000.0, (k - 699) / 2000.0));
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = k * 48000.0f / 262144.0f;
    bin_freq_grid[0] = 0.01f;
  }
  // How often each pen was chosen for drawing.
  static int Pen_Uses(const Recording_Drawing_Context& dc, const Pen& pen) {
    // A pen has no name in the recording, so it is selected into a scratch context to learn what
    // that call looks like; equal entries are then counted in the real one.
    Recording_Drawing_Context probe;
    probe.Select_Pen(pen);
    return static_cast<int>(std::count(dc.calls.begin(), dc.calls.end(), probe.calls.back()));
  }

  Scoped_Globals saved_{log_freq_grid, bin_freq_grid, show_reference_phase, editor_client_width,
                       editor_client_height};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Recording_Drawing_Context dc_{Size{900, 500}};
};

TEST_F(HBT_Plot_Test, Reference_Phase_Off_Hides_It_But_Refresh_Draws_It) {
  editor_client_width = 900;
  editor_client_height = 500;
  show_reference_phase = 0;
  Paint_HBT_Plot(dc_, 1);
  EXPECT_EQ(Pen_Uses(dc_, pen_green_2), 0);
  EXPECT_GE(Pen_Uses(dc_, pen_red_2), 1);
  Recording_Drawing_Context refreshed{Size{900, 500}};
  // Set so that the refresh has something to clear: the title must turn to SPL in the same
  // drawing.
  driver_->dr.Impedance_Data() = 1;
  Refresh_Lin_Freq_Plot(refreshed);
  EXPECT_EQ(Pen_Uses(refreshed, pen_green_2), 1);
  EXPECT_EQ(driver_->dr.Impedance_Data(), 0);
  EXPECT_EQ(refreshed.Count("text 370 2 SPL / Phase vs. Frequency"), 1);
}

TEST_F(HBT_Plot_Test, Impedance_Title_Until_Refreshed) {
  editor_client_width = 900;
  editor_client_height = 500;
  driver_->dr.Impedance_Data() = 1;
  Paint_HBT_Plot(dc_, 0);
  EXPECT_EQ(dc_.Count("text 350 2 Impedance / Phase vs. Frequency"), 1);
}

TEST_F(HBT_Plot_Test, Levels_And_Phases_Land_On_Their_Rows) {
  const int h = 400;  // 20 px per row
  struct Case {
    float value;
    bool level;
    int y;
  };
  // Levels take 4 px per dB with 90 dB at 160, so 95 dB lands on 140. Phases take 1 px per degree
  // around 200. The last two are held inside the plot: -180 degrees works out at 380 but gives
  // 379, and 500 dB, far above the top, gives 19.
  const Case cases[] = {{90, true, 160},  {95, true, 140},   {0, false, 200},
                        {20, false, 180}, {-180, false, 379}, {500, true, 19}};
  for (const Case& c : cases)
    EXPECT_EQ(c.level ? HBT_Level_Y(c.value, h) : HBT_Phase_Y(c.value, h), c.y) << c.value;
}

TEST_F(HBT_Plot_Test, Log_View_Draws_Every_Grid_Point_And_The_Phase_Over_Its_Range) {
  editor_client_width = 3180;  // one pixel per grid point
  editor_client_height = 400;
  show_reference_phase = 1;
  Paint_HBT_Plot(dc_, 0);
  // Four curves: three of 3100 points and the transform's phase of 2700, each one move
  // (the zero-phase line starts at the left edge too).
  EXPECT_EQ(dc_.Count("move 60 "), 3 + 1);
  // The transform's phase starts 160 px right of the plot's left edge at 60, which is grid point
  // 160, and runs for 2700 points. The blank after the number keeps longer coordinates from
  // matching.
  EXPECT_EQ(dc_.Count("move 220 "), 1);
  EXPECT_EQ(dc_.Count("line "), 3 * 3100 + 2700 + 1 + 4);  // curves, zero line, legend lines
}

}  // namespace
