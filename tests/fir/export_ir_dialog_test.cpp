/*
 * Drives the impulse response export dialog through the messages its controls would send, then
 * checks what it changed: globals, the records in pr_file, curves, control texts and a saved file.
 * The dialog's settings live in globals, so the fixture puts known values in them before each
 * test. A test opens the dialog first, because the helpers address controls through the stored
 * window handle. The closing test compares the curves of the length sweep bit for bit with those
 * obtained by painting the IR window once for each candidate length.
 */
#include "fir/export_ir_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>

#include "fir/ir_child_windows.h"
#include "fir/ir_curve_analysis.h"
#include "fir/ir_file_writer.h"
#include "fir/ir_spl_plot.h"
#include "fir/ir_views_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "records/pen_table.h"

using namespace ir_test;

namespace {

class Export_Dialog : public IR_Views {
 protected:
  void SetUp() override {
    IR_Views::SetUp();
    wide_window = 0;
    ir_method = 0;
    ir_opt_index = 0;
    ir_window_type = 6;
    ir_transfer_function = 0;
    ir_hide_phase_index = 0;
    std::strcpy(ir_offset_text, "0");
  }
  void TearDown() override {
    // A test that stops early leaves its dialog open, so it is destroyed here, before the base
    // fixture takes down its state. Tests that destroy the dialog themselves set the handle to
    // null so that it is not destroyed twice.
    if (dialog_) Destroy_Window(dialog_);
    IR_Views::TearDown();
  }
  // Returns while the dialog is still up, which lets the test send the messages one by one. The
  // handle is kept for the helpers below and for TearDown.
  Window Open() {
    dialog_ = Create_Dialog(export_impulse_response_template, nullptr,
                            &Export_Impulse_Response_Dialog_Proc, 0);
    return dialog_;
  }
  Window Item(int id) { return Get_Dialog_Item(dialog_, id); }
  // Packs the control's id with the notification code and passes the control's window as the
  // second parameter, as a command message from a real control does.
  void Notify(int id, std::uint32_t code) {
    Send_Message(dialog_, MSG_COMMAND, Make_WParam(id, code), reinterpret_cast<LParam>(Item(id)));
  }
  // The notification does not say which entry was chosen, so the caret has to be moved before it
  // is sent.
  void Choose(int id, int entry, std::uint32_t code = LIST_SELCHANGE) {
    List_Set_Caret_Index(Item(id), entry);
    Notify(id, code);
  }
  void Click(int id) { Notify(id, BUTTON_CLICKED); }
  // The thumb value matters only for the thumb codes; the line and page cases leave it at 0.
  void Scroll(int id, std::uint32_t code, int thumb = 0) {
    Send_Message(dialog_, MSG_HSCROLL, Make_WParam(code, thumb), reinterpret_cast<LParam>(Item(id)));
  }

  // As members, these guards are constructed before SetUp changes the globals and destroyed after
  // TearDown has run.
  Scoped_Global<char[IR_OFFSET_TEXT_SIZE]> keep_offset_{ir_offset_text};
  Scoped_Global<int> keep_opt_{ir_opt_index}, keep_shown_{ir_shown_curve},
      keep_step_{ir_window_step}, keep_format_{ir_file_format},
      keep_second_{ir_second_transfer_function}, keep_reference_{ir_show_reference_spl},
      keep_index_{ir_curve_index};
  Scoped_Global<Pen_Style[PEN_COUNT]> keep_pens_{pen_table};
  Window dialog_ = nullptr;
};

TEST_F(Export_Dialog, OpeningFillsTheListsAndResetsTheTimeScale) {
  // The summary line depends on spl_only: with 0 it names a fixed window and mode, with 1 it lists
  // method, length and window type of the port's record.
  struct Case {
    int block;
    int spl_only;
    int time_scale;
    const char* first_opt;
    const char* summary;
  } cases[] = {
      {512, 0, 4110, "Opt = 256", "Out1, Blackman-Harris Window, L-P Mode"},
      {1024, 1, 4110, "Opt = 256", "Out1, Met1, 256,  Hanning"},
      {4096, 0, 33000, "Opt = 256", "Out1, Blackman-Harris Window, L-P Mode"},
  };
  for (const Case& c : cases) {
    Use_Block(c.block);
    pr_file->SPL_Only_EQ = c.spl_only;
    // A value that no case expects, so the check below passes only if opening the dialog really
    // sets the scale.
    ir_time_scale = 77;
    Open();
    EXPECT_EQ(ir_time_scale, c.time_scale) << c.block;
    EXPECT_EQ(Get_Dialog_Item_Text(dialog_, ID_IR_TIME_TEXT), "IR Time Scale = " + std::to_string(c.time_scale));
    EXPECT_EQ(Scroll_Get_Position(Item(ID_IR_TIME_SCROLL)), c.time_scale);
    EXPECT_EQ(List_Get_Count(Item(ID_IR_TRANSFER_LIST)), 16);
    EXPECT_EQ(List_Get_Text(Item(ID_IR_SECOND_LIST), 15), "Output Port 16");
    EXPECT_EQ(List_Get_Count(Item(ID_IR_WINDOW_LIST)), 10);
    EXPECT_EQ(List_Get_Count(Item(ID_IR_FORMAT_LIST)), 5);
    EXPECT_EQ(List_Get_Count(Item(ID_IR_HIDE_PHASE_LIST)), 9);
    EXPECT_EQ(List_Get_Count(Item(ID_IR_OPT_LIST)), 49);
    EXPECT_EQ(List_Get_Text(Item(ID_IR_OPT_LIST), 0), c.first_opt);
    EXPECT_EQ(List_Get_Text(Item(ID_IR_SUMMARY_LIST), 0), c.summary);
    EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_IR_METHOD_1), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_IR_REFERENCE_SPL), ir_show_reference_spl);
    Destroy_Window(dialog_);
    dialog_ = nullptr;
  }
}

TEST_F(Export_Dialog, DoubleClickedCandidateIsStoredWithTheSelectedType) {
  pr_file->SPL_Only_EQ = 1;
  Open();
  Choose(ID_IR_TRANSFER_LIST, 2);
  Choose(ID_IR_WINDOW_LIST, 7);
  Choose(ID_IR_OPT_LIST, 16, LIST_SELCHANGE);
  EXPECT_EQ(pr_file->Output_Windows[2].IR_Window_Length, 256) << "a single click stores nothing";
  // List entry 16 stands for the length 256 + 16 * 16 = 512. The double click stores it in record
  // 2, the port chosen above, together with window type 7.
  Choose(ID_IR_OPT_LIST, 16, LIST_DBLCLK);
  EXPECT_EQ(ir_opt_index, 16);
  EXPECT_EQ(ir_shown_curve, 16);
  EXPECT_EQ(pr_file->Output_Windows[2].IR_Window_Length, 512);
  EXPECT_EQ(pr_file->Output_Windows[2].IR_Window_Type, 7);
  EXPECT_EQ(List_Get_Text(Item(ID_IR_SUMMARY_LIST), 2), "Out3, Met1, 512,  Nuttall");
  EXPECT_EQ(List_Get_Count(Item(ID_IR_SUMMARY_LIST)), 16);
  // The neighbouring record still has its old length, so only the chosen port was written.
  EXPECT_EQ(pr_file->Output_Windows[1].IR_Window_Length, 256);
}

TEST_F(Export_Dialog, WithoutSplOnlyEqTheSweepMakesOneCurveAndAChoiceStoresNothing) {
  Open();
  export_[0][2 * 4 * N] = 1.0f;  // what the IR window last synthesised for port 1
  // A stale value in the second curve, to show that the sweep clears curves it does not compute.
  curves_[1][0] = 5.0f;
  ir_log_scale = 1;
  Click(ID_IR_OPTIMIZE);
  EXPECT_EQ(ir_log_scale, 0) << "the sweep clears the inspection options";
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_IR_LOG_SCALE), 0);
  // A single unit impulse has magnitude 1 at every frequency, which is 0 dB.
  EXPECT_NEAR(curves_[0][0], 0.0f, 1e-3f);
  EXPECT_EQ(curves_[0][IR_SPL_VISIBLE], 1.0f);
  EXPECT_EQ(curves_[0][IR_SPL_RED], static_cast<float>(pen_table[1].Red));
  EXPECT_EQ(curves_[1][0], IR_SPL_EMPTY) << "cleared, not computed";
  EXPECT_EQ(ir_window_length, 256);
  Choose(ID_IR_OPT_LIST, 16, LIST_DBLCLK);
  EXPECT_EQ(pr_file->Output_Windows[0].IR_Window_Length, 256);
}

TEST_F(Export_Dialog, AFullSweepFillsEveryCandidateAndLeavesTheLengthPastTheLast) {
  pr_file->SPL_Only_EQ = 1;
  Open();
  export_[0][2 * 128] = 1.0f;
  Click(ID_IR_OPTIMIZE);
  for (int k = 0; k < 49; ++k) {
    ASSERT_NEAR(curves_[k][0], 0.0f, 1e-3f) << k;
    // The colours repeat every 18 curves, starting at pen 1: candidates 0 and 18 share pen 1, and
    // candidate 48 gets pen 1 + 12 = 13.
    ASSERT_EQ(curves_[k][IR_SPL_GREEN], static_cast<float>(pen_table[1 + k % 18].Green)) << k;
  }
  // The last candidate is 256 + 48 * 16 = 1024, and the length is advanced once more after it, to
  // 1040.
  EXPECT_EQ(ir_window_length, 256 + 49 * 16);
}

TEST_F(Export_Dialog, MethodButtonsRelistTheCandidatesWithoutStoringAnything) {
  Use_Block(4096);
  pr_file->SPL_Only_EQ = 1;
  Open();
  Click(ID_IR_METHOD_2);
  EXPECT_EQ(ir_method, 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_IR_METHOD_1), 0);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_IR_METHOD_2), 1);
  EXPECT_EQ(List_Get_Count(Item(ID_IR_OPT_LIST)), 49);
  EXPECT_EQ(List_Get_Text(Item(ID_IR_OPT_LIST), 0), "Opt = 2048");
  // The second method at this block size runs from 2048 to 8192 in 48 steps of 128.
  EXPECT_EQ(List_Get_Text(Item(ID_IR_OPT_LIST), 48), "Opt = 8192");
  // The working length moves to the first candidate of the new list, while the stored record keeps
  // its 256.
  EXPECT_EQ(ir_window_length, 2048);
  EXPECT_EQ(pr_file->Output_Windows[0].IR_Window_Length, 256);
}

TEST_F(Export_Dialog, ScrollBarsStepClampAndKeepTheirTexts) {
  Open();
  // A page moves the time scale by 100 and the gain by 10. Line left stops at 1, and tracking the
  // thumb to 40000 is limited to 33000. The THUMBPOSITION case leaves the bar at 0 although its
  // thumb value is 9.
  struct Case {
    int bar;
    int start;
    std::uint32_t code;
    int thumb;
    int expected;
    const int* value;
    const char* text;
  } cases[] = {
      {ID_IR_TIME_SCROLL, 500, SCROLL_PAGERIGHT, 0, 600, &ir_time_scale, "IR Time Scale = 600"},
      {ID_IR_TIME_SCROLL, 1, SCROLL_LINELEFT, 0, 1, &ir_time_scale, "IR Time Scale = 1"},
      {ID_IR_TIME_SCROLL, 500, SCROLL_THUMBTRACK, 40000, 33000, &ir_time_scale, "IR Time Scale = 33000"},
      {ID_IR_TIME_SCROLL, 0, SCROLL_THUMBPOSITION, 9, 0, &ir_time_scale, "IR Time Scale = 0"},
      {ID_IR_GAIN_SCROLL, 6, SCROLL_PAGERIGHT, 0, 16, &ir_mag_gain, "IR Mag. Gain = 16"},
      {ID_IR_GAIN_SCROLL, 10000, SCROLL_LINERIGHT, 0, 10000, &ir_mag_gain, "IR Mag. Gain = 10000"},
  };
  for (const Case& c : cases) {
    // Only the bar is given the start value, not the global, so the expected results show that the
    // dialog works from the bar's position and copies the outcome to the global.
    Scroll_Set_Position(Item(c.bar), c.start, false);
    Scroll(c.bar, c.code, c.thumb);
    EXPECT_EQ(*c.value, c.expected) << c.text;
    EXPECT_EQ(Scroll_Get_Position(Item(c.bar)), c.expected) << c.text;
    EXPECT_EQ(Get_Dialog_Item_Text(dialog_, c.bar == ID_IR_TIME_SCROLL ? ID_IR_TIME_TEXT : ID_IR_GAIN_TEXT),
              c.text);
  }
}

TEST_F(Export_Dialog, ANegativeAdvanceIsRefusedAndChangesNothing) {
  Scripted_Modals modals;
  Open();
  Choose(ID_IR_TRANSFER_LIST, 5);
  Set_Dialog_Item_Text(dialog_, ID_IR_OFFSET_EDIT, "-3");
  // The edit's text reaches the global as soon as it changes, before a button is clicked.
  EXPECT_STREQ(ir_offset_text, "-3");
  Click(ID_IR_SUM);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Time Offset Must Be Greater Than 0");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_EQ(ir_transfer_function, 5);
}

TEST(IR_Offset, TextIsReadAsADecimalInteger) {
  // Leading spaces and a sign are accepted and reading stops at the first character that is no
  // digit, so "  +12x" gives 12. Text without a leading number gives 0, which does not count as
  // negative.
  struct Case {
    const char* text;
    long long value;
  } cases[] = {{"0", 0}, {"  +12x", 12}, {"-3", -3}, {"abc", 0}, {"", 0}, {"999999999", 999999999}};
  for (const Case& c : cases) EXPECT_EQ(Parse_IR_Offset(c.text), c.value) << c.text;
}

TEST_F(Export_Dialog, InspectionTogglesFlipTheirSettingAndClearLeavesTheDriverCurves) {
  Open();
  Click(ID_IR_LOG_SCALE);
  EXPECT_EQ(ir_log_scale, 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog_, ID_IR_LOG_SCALE), 1);
  Click(ID_IR_LOG_SCALE);
  EXPECT_EQ(ir_log_scale, 0);
  Click(ID_IR_LONGER_FFT);
  EXPECT_EQ(ir_longer_fft, 1);
  // Curve 136 is the first one that Clear must leave alone; 99 and 135 lie inside the range it
  // empties.
  curves_[136][0] = 3.0f;
  curves_[99][IR_SPL_VISIBLE] = 1.0f;
  Click(ID_IR_CLEAR);
  EXPECT_EQ(curves_[99][0], IR_SPL_EMPTY);
  EXPECT_EQ(curves_[99][IR_SPL_VISIBLE], 0.0f);
  EXPECT_EQ(curves_[135][5], IR_SPL_EMPTY) << "phase curves too";
  EXPECT_EQ(curves_[136][0], 3.0f);
}

TEST_F(Export_Dialog, SaveWritesWhatTheChosenPortLastSynthesised) {
  Scripted_Modals modals;
  records_test::Temp_Folder folder;
  const std::string path = folder.File("port3.txt");
  // Queues the answer to the save request in advance, so the click on Save finds a path without a
  // user.
  modals.save_answers.push_back(path);
  Scoped_Global<char[IR_SAVE_PATH_SIZE]> keep_path(ir_save_path);
  Scoped_Global<char[IR_SAVE_TITLE_SIZE]> keep_title(ir_save_title);
  Open();
  Choose(ID_IR_FORMAT_LIST, 0);
  Choose(ID_IR_TRANSFER_LIST, 2);
  // Changed after the dialog is open, so the file can match only if Save reads the buffer at the
  // time of the click.
  export_[2][2 * 5] = 0.5f;
  Click(ID_IR_SAVE);
  EXPECT_EQ(modal_dialog_open, 0);
  ASSERT_EQ(modals.save_requests.size(), 1u);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string text(1 << 20, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  // The text format writes one line for each of the 8 * N samples.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8 * N);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long texts.
  EXPECT_TRUE(Format_IR_Text(0, export_[2].data(), 8 * N) == text) << "the file holds port 3's entry";
}

TEST_F(Export_Dialog, DoneAndTheCloseBoxEndTheDialogWithZero) {
  for (bool close_box : {false, true}) {
    Open();
    if (close_box)
      Send_Message(dialog_, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);
    else
      Click(ID_IR_DONE);
    // Starts at a value other than the expected 0, so the check shows that the dialog's result was
    // really delivered.
    LResult result = -1;
    EXPECT_TRUE(Dialog_Ended(dialog_, &result));
    EXPECT_EQ(result, 0);
    Destroy_Window(dialog_);
    dialog_ = nullptr;
  }
}

}  // namespace

// The sweep's candidates, worked out side by side, against the window painted with each
// length in turn and its port analysed after every paint: the same curves to the bit, and
// the port's buffer and the window left with the last candidate.
TEST_F(Export_Dialog, SweepCandidatesMatchTheWindowPaintedForEachInTurn) {
  pr_file->SPL_Only_EQ = 1;
  for (int j = 0; j <= 4 * N; ++j) {  // a second-order low-pass, so that the fade-in matters
    // The corner lies at bin 0.05 * N. At bin 0 the response is 1; at the corner s = i, so h = 1 /
    // (1.4i) with magnitude about 0.71.
    const std::complex<double> s(0.0, j / (0.05 * N));
    const std::complex<double> h = 1.0 / (s * s + 1.4 * s + 1.0);
    target_[0][2 * j] = static_cast<float>(h.real());
    target_[0][2 * j + 1] = static_cast<float>(h.imag());
  }
  Window_Class ir_class{};
  ir_class.name = "Sweep_Test_IR";
  ir_class.procedure = szChild_IR_Proc;
  Register_Window_Class(ir_class);
  // The reference curves come from real paints, so the window must exist before the first
  // Repaint_IR_Window below.
  ir_window = Create_Window("Sweep_Test_IR", "IR", STYLE_POPUP, 0, 0, 600, 300, nullptr);
  ASSERT_NE(ir_window, nullptr);
  Open();

  const int base = IR_Candidate_Base(ir_method, N), step = IR_Candidate_Step(ir_method, N);
  std::vector<std::vector<float>> want_spl(49), want_phase(49);
  for (int k = 0; k < 49; ++k) {
    // The length is set first because the repaint synthesises export_[0] from it, and the analysis
    // must read that buffer before the next pass overwrites it.
    ir_window_length = base + k * step;
    Repaint_IR_Window();
    want_spl[k].assign(LOG_GRID_POINTS, IR_SPL_EMPTY);
    want_phase[k].assign(LOG_GRID_POINTS, 0.0f);
    Analyse_IR_Curve(export_[0].data(), N, Current_IR_Analysis(), want_spl[k].data(), want_phase[k].data());
  }
  // Taken before the click, because the sweep writes the same buffer and must leave it as the last
  // paint did.
  const std::vector<float> last_buffer = export_[0];
  ASSERT_NE(want_spl[0], want_spl[48]) << "the candidates must differ for the test to mean anything";

  Click(ID_IR_OPTIMIZE);
  for (int k = 0; k < 49; ++k) {
    // Only the LOG_GRID_POINTS curve values are compared, not the colour and visibility entries.
    // The phase curve of candidate k sits 50 places further on, at k + 50.
    ASSERT_TRUE(std::equal(want_spl[k].begin(), want_spl[k].end(), curves_[k].begin())) << k;
    ASSERT_TRUE(std::equal(want_phase[k].begin(), want_phase[k].end(), curves_[k + 50].begin())) << k;
  }
  EXPECT_EQ(export_[0], last_buffer);
  // The length ends one step past the last candidate, whereas the curve index stays on the last
  // one, 48.
  EXPECT_EQ(ir_window_length, base + 49 * step);
  EXPECT_EQ(ir_curve_index, 48);
  Destroy_Window(ir_window);
  ir_window = nullptr;
}
