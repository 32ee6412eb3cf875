// The preferences window: the sampling-rate and block-size changes and what they rebuild
// and clear, and the controls acting on their settings.
#include <gtest/gtest.h>

#include <cstring>

#include "records/audio_endpoints.h"
#include "engine/engine_controls.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "app/pen_colours_window.h"
#include "app/frame_window.h"
#include "records/pen_table.h"
#include "app/preferences_window.h"
#include "records/record_settings.h"
#include "platform/controls.h"
#include "platform/windows.h"
#include "prefs_test_support.h"
#include "support/scoped_global.h"

namespace {

using windows_test::Records_Fixture;

// Checks the preferences at two levels: first the functions that change the sampling rate and
// block size, then the window whose controls write settings. The first fixture plants marker
// values in result buffers, so a test can tell what a change cleared and where the clearing
// stopped. The second creates the window on zeroed records with an empty device list, and its
// tests click, type or scroll and then read the globals and records behind the controls. Both
// build on Records_Fixture, whose SetUp has to run before theirs and whose records must outlive
// the window.
class Preferences_Settings : public Records_Fixture {
 protected:
  void SetUp() override {
    Records_Fixture::SetUp();
    filter_spl_ = Allocate(&spl_curves[0], sizeof(Curve_Buffer));
    last_curve_ = Allocate(&spl_curves[169], sizeof(Curve_Buffer));
    // Room for 65537 pairs of floats, one pair more than a change clears. Index 2 * 65535 + 1 =
    // 131071 is the last one cleared and 131072 the first one kept, so the markers below sit on
    // both sides of the edge.
    target_ = Allocate(&fir_target_spectra[15], sizeof(float) * 2 * 65537);
    reference_ = Allocate(&final_reference_spectra[0], sizeof(float) * 2 * 65537);
    export_ = Allocate(&ir_export_buffers[3], sizeof(float) * IR_EXPORT_FLOATS);
    filter_spl_->Visible = 1.0f;
    filter_spl_->values[100] = 3.0f;
    last_curve_->Has_Data = 1.0f;
    target_[0] = 5.0f;
    target_[2 * 65535 + 1] = 7.0f;
    target_[2 * 65536] = 9.0f;  // past the cleared part
    export_[524287] = 1.0f;
    export_[524288] = 2.0f;     // past the cleared part
  }

  // Shared by the rate and block-size tests, since both changes must clear the same results. The
  // target spectrum goes to zero, but the reference gets 1e-7 in the first float of a pair and 0
  // in the second.
  void Expect_Results_Cleared() {
    EXPECT_EQ(filter_spl_->Visible, 0.0f);
    EXPECT_EQ(filter_spl_->values[100], 0.0f);
    EXPECT_EQ(last_curve_->Has_Data, 0.0f);
    EXPECT_EQ(target_[0], 0.0f);
    EXPECT_EQ(target_[2 * 65535 + 1], 0.0f);
    EXPECT_EQ(target_[2 * 65536], 9.0f);
    EXPECT_EQ(reference_[0], 1e-7f);
    EXPECT_EQ(reference_[1], 0.0f);
    EXPECT_EQ(reference_[2 * 65535], 1e-7f);
    // Still 0 from the allocation; 1e-7 here would mean the fill ran one pair too far.
    EXPECT_EQ(reference_[2 * 65536], 0.0f);
  }

  // These only point into buffers that Allocate registered; the base TearDown frees them and
  // restores the slots.
  Curve_Buffer* filter_spl_ = nullptr;
  Curve_Buffer* last_curve_ = nullptr;
  float* target_ = nullptr;
  float* reference_ = nullptr;
  float* export_ = nullptr;
  // The size globals are not covered by the base fixture, whose own saved_ is a separate private
  // member.
  Scoped_Globals saved_{block_size, block_floats, spectrum_floats, TQ_Buffer_Size, bin_freq_grid};
};

TEST_F(Preferences_Settings, SamplingRateChangeRebuildsTheBinGridAndClearsResults) {
  block_size = 1024;
  ASSERT_EQ(Apply_Sampling_Rate_Change(2), 0);
  EXPECT_EQ(pr_file->TQ_Sampling, 2);
  EXPECT_EQ(TQ_Driver_Data->dr.Sampling, 2);
  EXPECT_FLOAT_EQ(bin_freq_grid[0], 0.01f);
  // The bin spacing is the rate divided by eight blocks: 96000 / (8 * 1024) = 11.71875. Bin 0 is
  // the exception, holding 0.01 where the formula would give 0.
  EXPECT_EQ(bin_freq_grid[1], 11.71875f);
  EXPECT_EQ(bin_freq_grid[131071], 131071 * 11.71875f);
  Expect_Results_Cleared();
  EXPECT_EQ(export_[524287], 1.0f) << "a rate change leaves the impulse responses";
}

TEST_F(Preferences_Settings, BlockSizeChangeSetsTheSizesAndClearsTheExports) {
  pr_file->TQ_Sampling = 1;
  // The index picks a power of two, 512 << 3 = 4096. The other sizes follow from it: twice the
  // block for block_floats, four times for spectrum_floats.
  ASSERT_EQ(Apply_Block_Size_Change(3), 0);
  EXPECT_EQ(TQ_Buffer_Size, 3);
  EXPECT_EQ(block_size, 4096);
  EXPECT_EQ(block_floats, 8192);
  EXPECT_EQ(spectrum_floats, 16384);
  EXPECT_EQ(TQ_Driver_Data->dr.Buffer_Size, 3);
  // Same rule as for a rate change, now with a new block: 8 * 4096 = 32768 at the 48000 of rate
  // index 1.
  EXPECT_EQ(bin_freq_grid[1], 48000.0f / 32768.0f);
  // Unlike a rate change, a new block size also drops the impulse responses, up to and including
  // index 524287.
  EXPECT_EQ(export_[524287], 0.0f);
  EXPECT_EQ(export_[524288], 2.0f);
  Expect_Results_Cleared();
}

TEST_F(Preferences_Settings, IndexesThatNameNoChoiceChangeNothing) {
  pr_file->TQ_Sampling = 1;
  block_size = 2048;
  TQ_Buffer_Size = 2;
  // Rates run from 0 to 2 and block sizes end at 3, so these are the first indexes outside. The
  // call has to return 1 before it writes or clears anything, which is why the curve marker is
  // checked too.
  EXPECT_EQ(Apply_Sampling_Rate_Change(3), 1);
  EXPECT_EQ(Apply_Sampling_Rate_Change(-1), 1);
  EXPECT_EQ(Apply_Block_Size_Change(4), 1);
  EXPECT_EQ(pr_file->TQ_Sampling, 1);
  EXPECT_EQ(TQ_Buffer_Size, 2);
  EXPECT_EQ(block_size, 2048);
  EXPECT_EQ(filter_spl_->Visible, 1.0f);
}

// ---- the window itself ---------------------------------------------------------------

Audio_Result No_Endpoints(Audio_Direction, std::vector<Audio_Endpoint>& out) {
  // Reports success with an empty list, so the window is built as on a machine without audio
  // devices and does not depend on the real ones.
  out.clear();
  return S_OK;
}

class Preferences_Window : public Records_Fixture {
 protected:
  void SetUp() override {
    Records_Fixture::SetUp();
    Set_Endpoint_Enumerator(No_Endpoints);
    // Pens are global and some tests change them, so the table is reset on both sides of a test.
    Reset_Pen_Table();
    ASSERT_GT(Register_Window_Classes(), 0);
    // Set before the window exists, because the port edit is expected to show this text from the
    // start.
    std::strcpy(pr_file->Port_Texts[0], "3");
    pr_file->TQ_Sampling = 1;
    window_ = Create_Window(PREFERENCES_CLASS, "Setting Internal Fields....",
                            STYLE_OVERLAPPED_WINDOW, 0, 0, 1016, 720, nullptr);
    ASSERT_NE(window_, nullptr);
    // Creation has to publish the handle in preferences_window, and destruction has to set it back
    // to null.
    ASSERT_EQ(preferences_window, window_);
  }
  void TearDown() override {
    // Must come before the base TearDown frees the records the controls write to.
    Destroy_Window(window_);
    EXPECT_EQ(preferences_window, nullptr);
    Set_Endpoint_Enumerator(nullptr);
    Reset_Pen_Table();
    Records_Fixture::TearDown();
  }
  Window Control(int id) { return Preferences_Control(id); }
  int Checked(int id) { return Button_Get_Check(Control(id)); }

  Window window_ = nullptr;
};

TEST_F(Preferences_Window, RadioGroupsKeepExactlyOneBoxChecked) {
  {
    Scoped_Global layout(input_layout);
    ASSERT_TRUE(Click_Button(Control(ID_INPUTS_1_8)));
    EXPECT_EQ(input_layout, 2);
    EXPECT_EQ(Checked(ID_INPUTS_1_8), 1);
    EXPECT_EQ(Checked(ID_INPUTS_1_2) + Checked(ID_INPUTS_1_12) + Checked(ID_INPUTS_1_6), 0);
    // A second click on the chosen box must leave it chosen; a toggle would clear it and leave the
    // group with no choice.
    ASSERT_TRUE(Click_Button(Control(ID_INPUTS_1_8)));
    EXPECT_EQ(input_layout, 2) << "a radio choice is not a toggle";
  }

  Scoped_Global bass(bass_mode);
  ASSERT_TRUE(Click_Button(Control(ID_BASS_BBM_OUTPUT)));
  EXPECT_EQ(bass_mode, 3);
  EXPECT_EQ(Checked(ID_BASS_BBM_OUTPUT), 1);
  EXPECT_EQ(Checked(ID_BASS_STANDARD), 0);
}

TEST_F(Preferences_Window, EveryRadioBoxSetsItsValue) {
  struct Case {
    int id;
    int* setting;
    int value;
  };
  Scoped_Globals saved{input_layout, output_layout, bass_mode, capture_24_bit};
  const Case cases[] = {
      {ID_INPUTS_1_2, &input_layout, 0},       {ID_INPUTS_1_12, &input_layout, 1},
      {ID_INPUTS_1_8, &input_layout, 2},       {ID_INPUTS_1_6, &input_layout, 3},
      {ID_OUTPUTS_8, &output_layout, 0},       {ID_OUTPUTS_16, &output_layout, 1},
      {ID_OUTPUTS_8_SPDIF, &output_layout, 2}, {ID_BASS_STANDARD, &bass_mode, 0},
      {ID_BASS_BBM_INPUT, &bass_mode, 1},      {ID_BASS_SUMMED_LR, &bass_mode, 2},
      {ID_BASS_BBM_OUTPUT, &bass_mode, 3},     {ID_MLS_16_BIT, &capture_24_bit, 0},
      {ID_MLS_24_BIT, &capture_24_bit, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Click_Button(Control(c.id))) << c.id;
    EXPECT_EQ(*c.setting, c.value) << c.id;
    EXPECT_EQ(Checked(c.id), 1) << c.id;
  }
}

// A run that plays reads the engine's own copies: the preferences write them with the
// settings the project keeps.
TEST_F(Preferences_Window, BassModeAndCentreReachTheEngineControls) {
  Scoped_Globals saved{bass_mode, center_to_lr};
  Scoped_Global<std::atomic<int>> engine_bass(engine_controls.bass_mode, 0);
  Scoped_Global<std::atomic<int>> engine_centre(engine_controls.center_to_lr, 0);
  center_to_lr = 0;
  // The four ids are consecutive, so the distance from ID_BASS_STANDARD is the mode. The order
  // gives 2, 1, 3, 0 from a start at 0, so each click has to change the engine's copy for the
  // check to pass.
  for (int id : {ID_BASS_SUMMED_LR, ID_BASS_BBM_INPUT, ID_BASS_BBM_OUTPUT, ID_BASS_STANDARD}) {
    ASSERT_TRUE(Click_Button(Control(id))) << id;
    EXPECT_EQ(engine_controls.bass_mode.load(), id - ID_BASS_STANDARD) << id;
    EXPECT_EQ(bass_mode, id - ID_BASS_STANDARD) << id;
  }
  ASSERT_TRUE(Click_Button(Control(ID_CENTER_TO_LR)));
  EXPECT_EQ(engine_controls.center_to_lr.load(), 1);
  ASSERT_TRUE(Click_Button(Control(ID_CENTER_TO_LR)));
  EXPECT_EQ(engine_controls.center_to_lr.load(), 0);
  EXPECT_EQ(center_to_lr, 0);
}

TEST_F(Preferences_Window, ListsTakeTheirCaretIndex) {
  Window queue = Control(ID_OUTPUT_QUEUE_LIST);
  // The handler reads the caret row, not the selection. The message then carries a focus
  // notification, which is enough to store the row.
  List_Set_Caret_Index(queue, 3);
  Send_Message(window_, MSG_COMMAND, Make_WParam(ID_OUTPUT_QUEUE_LIST, LIST_SETFOCUS),
               reinterpret_cast<LParam>(queue));
  EXPECT_EQ(pr_file->Output_Queue, 3) << "any notification acts";

  Scoped_Global centre(center_to_lr, 0);
  ASSERT_TRUE(Click_Button(Control(ID_CENTER_TO_LR)));
  EXPECT_EQ(center_to_lr, 1);
  ASSERT_TRUE(Click_Button(Control(ID_CENTER_TO_LR)));
  EXPECT_EQ(center_to_lr, 0);
}

TEST_F(Preferences_Window, TogglesWriteTheirSettingAtOnce) {
  ASSERT_TRUE(Click_Button(Control(ID_PLAYER_MODE)));
  EXPECT_EQ(pref_data->Player_Mode, 1);
  ASSERT_TRUE(Click_Button(Control(ID_PLAYER_MODE)));
  EXPECT_EQ(pref_data->Player_Mode, 0);

  {
    // This setting is a sign, 1 or -1, not 0 or 1; the box is checked while it is -1.
    Scoped_Global invert(invert_mls_data, 1);
    ASSERT_TRUE(Click_Button(Control(ID_INVERT_MLS_DATA)));
    EXPECT_EQ(invert_mls_data, -1);
    EXPECT_EQ(Checked(ID_INVERT_MLS_DATA), 1);
  }

  // A stored 5 counts as on, so the first click gives 0 and the next one gives 1, not 5 again.
  pr_file->Render_Timing = 5;
  ASSERT_TRUE(Click_Button(Control(ID_RENDER_TIMING)));
  EXPECT_EQ(pr_file->Render_Timing, 0);
  ASSERT_TRUE(Click_Button(Control(ID_RENDER_TIMING)));
  EXPECT_EQ(pr_file->Render_Timing, 1);
}

TEST_F(Preferences_Window, EditsStoreBoundedTexts) {
  EXPECT_EQ(Get_Window_Text(Control(ID_REAR_OUTPUT_3_PORT)), "3");
  // Changing the text is enough to store it, with no further message. Nine characters are cut to
  // seven, and the delay text below is cut from fourteen to nine.
  Set_Window_Text(Control(ID_REAR_OUTPUT_3_PORT), "123456789");
  EXPECT_STREQ(pr_file->Port_Texts[0], "1234567");
  Set_Window_Text(Control(ID_SUB_2_SECOND_PORT), "12");
  EXPECT_STREQ(pr_file->Port_Texts[9], "12");

  Scoped_Global delay(mls_output_delay_text);
  Set_Window_Text(Control(ID_MLS_OUTPUT_DELAY), "12345678901234");
  EXPECT_STREQ(mls_output_delay_text, "123456789");
}

TEST_F(Preferences_Window, SelectingAPenLoadsItIntoTheBars) {
  ASSERT_TRUE(Click_Button(Control(ID_PEN_18_SELECTOR)));  // "MLS Ref", pen 18
  // Walks the whole table, because selecting one pen must also clear the mark and the box of the
  // one selected before.
  for (int k = 0; k < PEN_COUNT; ++k) {
    EXPECT_EQ(pen_selected[k], k == 18 ? 1 : 0) << k;
    EXPECT_EQ(Checked(Pen_Selector_Id(k)), k == 18 ? 1 : 0) << k;
  }
  EXPECT_EQ(edit_red, 128);
  EXPECT_EQ(Scroll_Get_Position(Control(ID_RED_BAR)), 128);
  EXPECT_EQ(Scroll_Get_Position(Control(ID_BLUE_BAR)), 128);
}

TEST_F(Preferences_Window, ColourBarsStepClampAndStoreIntoTheSelectedPen) {
  ASSERT_TRUE(Click_Button(Control(Pen_Selector_Id(1))));  // pen 1: 196, 0, 0
  // Written straight into the table, past the bar. The step has to start from the pen's own value:
  // 255 cannot rise, and from 5 a page to the left stops at 0 instead of going negative.
  pen_table[1].Green = 255;
  ASSERT_TRUE(Scroll_Simulate(Control(ID_GREEN_BAR), SCROLL_LINERIGHT));
  EXPECT_EQ(pen_table[1].Green, 255);
  pen_table[1].Green = 5;
  ASSERT_TRUE(Scroll_Simulate(Control(ID_GREEN_BAR), SCROLL_PAGELEFT));
  EXPECT_EQ(pen_table[1].Green, 0);
  // Dragging passes the position itself, so 77 is stored as it is and pen, edit value and bar must
  // agree.
  ASSERT_TRUE(Scroll_Simulate(Control(ID_RED_BAR), SCROLL_THUMBTRACK, 77));
  EXPECT_EQ(pen_table[1].Red, 77);
  EXPECT_EQ(edit_red, 77);
  EXPECT_EQ(Scroll_Get_Position(Control(ID_RED_BAR)), 77);
}

TEST_F(Preferences_Window, SamplingListActsThroughTheRateChange) {
  block_size = 1024;
  Window list = Control(ID_SAMPLING_LIST);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(List_Get_Count(list), 3);
  // The caret is moved first, since the handler takes the rate from it when the notification
  // arrives. The new bin spacing shows that the full rate change ran, not just a write to the
  // record.
  List_Set_Caret_Index(list, 2);
  Send_Message(window_, MSG_COMMAND, Make_WParam(ID_SAMPLING_LIST, LIST_SELCHANGE),
               reinterpret_cast<LParam>(list));
  EXPECT_EQ(pr_file->TQ_Sampling, 2);
  EXPECT_EQ(bin_freq_grid[1], 11.71875f);
}

}  // namespace
