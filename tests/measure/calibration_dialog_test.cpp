/*
 * Drives the calibration dialog and the command that opens it through scripts instead of a user. A
 * test queues a script in Scripted_Modals, opens the dialog, and the script edits controls and
 * presses buttons until the dialog ends; message boxes and dialogs shown are recorded for checking
 * afterwards. The dialog works directly on the global cal_sections and cal_invert_response, so
 * edits outlive it, and its answer decides whether the command builds a curve.
 */
#include "measure/calibration_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "records/frame_handles.h"
#include "measure/calibration_sections.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "tests/measure/calibration_fixture.h"

namespace {

using Cal_Dialog_Test = Calibration_Buffers_Test;

// The script has to be queued before Dialog_Box, which returns only when the dialog has ended; the
// result is the id the dialog ended with. Later calls on the same modals use the script queued
// next.
LResult Run_Dialog(Scripted_Modals& modals, std::function<void(Window)> script) {
  modals.dialog_scripts.push_back(std::move(script));
  return Dialog_Box(enter_create_calibration_template, nullptr,
                    Enter_Create_Calibration_Dialog_Proc, 0);
}

// Moves the list to the entry and then sends the selection-change command itself, with the control
// id and notification code packed in WParam and the list in LParam, as the dialog procedure
// expects a real selection to arrive.
void Choose(Window dialog, int list_id, int entry) {
  Window list = Get_Dialog_Item(dialog, list_id);
  List_Set_Caret_Index(list, entry);
  Send_Message(dialog, MSG_COMMAND, Make_WParam(list_id, LIST_SELCHANGE),
               reinterpret_cast<LParam>(list));
}

void Press(Window dialog, int id) { Click_Button(Get_Dialog_Item(dialog, id)); }

const Cal_Section_Controls& Controls(int section) { return cal_section_controls[section]; }

}  // namespace

// Opening alone changes the stored values: they are written to the edits with one decimal and read
// back from there, so 18765.43 becomes 18765.4 and 0.26 becomes 0.3 even though the dialog is
// cancelled.
TEST_F(Cal_Dialog_Test, OpeningShowsTheSectionsRoundedToOneDecimal) {
  cal_sections[1].Cal_Cutoff_Hz = 18765.43f;
  cal_sections[2].Cal_Q = 0.26f;
  cal_sections[4].Cal_Gain_dB = -3.04f;
  cal_invert_response = 1;
  Scripted_Modals modals;
  Run_Dialog(modals, [](Window d) {
    EXPECT_EQ(Is_Dialog_Button_Checked(d, CAL_INVERT_CHECK), 1);
    for (int s = 0; s < CAL_SECTION_COUNT; ++s) {
      Window types = Get_Dialog_Item(d, Controls(s).type_list);
      Window slopes = Get_Dialog_Item(d, Controls(s).slope_list);
      ASSERT_EQ(List_Get_Count(types), 9) << s;
      ASSERT_EQ(List_Get_Count(slopes), 10) << s;
      EXPECT_EQ(List_Get_Text(types, 3), "Q-Parametric");
      EXPECT_EQ(List_Get_Text(slopes, 9), "HP +48dB/oct");
      // List entries stand in the order of the type and slope numbers, so the selected index is
      // the stored value itself.
      EXPECT_EQ(List_Get_Selection(types), cal_sections[s].Cal_Filter_Type) << s;
      EXPECT_EQ(List_Get_Selection(slopes), cal_sections[s].Cal_Slope) << s;
    }
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[0].cutoff_edit), "10.0");
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[0].q_edit), "20.0");
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[0].gain_edit), "-10.0");
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[1].cutoff_edit), "18765.4");
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[2].q_edit), "0.3");
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[4].gain_edit), "-3.0");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(modals.dialogs_shown.front(), "EnterCreateCalibration");
  // The values were re-read from the texts as they were shown.
  EXPECT_FLOAT_EQ(cal_sections[1].Cal_Cutoff_Hz, 18765.4f);
  EXPECT_FLOAT_EQ(cal_sections[2].Cal_Q, 0.3f);
  EXPECT_FLOAT_EQ(cal_sections[4].Cal_Gain_dB, -3.0f);
}

// Cancel does not roll anything back. It only changes the answer, while every edit has already
// reached cal_sections when it was made.
TEST_F(Cal_Dialog_Test, EditsAreStoredAtOnceAndKeptAfterCancel) {
  Scripted_Modals modals;
  const LResult answer = Run_Dialog(modals, [](Window d) {
    Choose(d, cal_section_controls[2].type_list, CAL_SHELVING_PLUS_12DB);  // section 2 type
    Choose(d, cal_section_controls[2].slope_list, 6);                         // section 2 slope
    Set_Dialog_Item_Text(d, cal_section_controls[2].cutoff_edit, "1234.5");
    // Text without a leading number, and "nan" as well, is stored as 0, whereas "-6.25dB" keeps
    // the number in front of its unit.
    Set_Dialog_Item_Text(d, cal_section_controls[2].q_edit, "abc");
    Set_Dialog_Item_Text(d, cal_section_controls[2].gain_edit, "nan");
    Set_Dialog_Item_Text(d, cal_section_controls[1].gain_edit, "-6.25dB");
    Set_Dialog_Item_Text(d, cal_section_controls[4].cutoff_edit, "123456789012");  // 9 characters are read
    Press(d, CAL_INVERT_CHECK);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, CAL_INVERT_CHECK), 1);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(cal_sections[2].Cal_Filter_Type, CAL_SHELVING_PLUS_12DB);
  EXPECT_EQ(cal_sections[2].Cal_Slope, 6);
  EXPECT_FLOAT_EQ(cal_sections[2].Cal_Cutoff_Hz, 1234.5f);
  EXPECT_EQ(cal_sections[2].Cal_Q, 0.0f);
  EXPECT_EQ(cal_sections[2].Cal_Gain_dB, 0.0f);
  EXPECT_FLOAT_EQ(cal_sections[1].Cal_Gain_dB, -6.25f);
  // The first 9 of the 12 digits count. A float can't hold 123456789 exactly, but the expected
  // literal rounds the same way.
  EXPECT_FLOAT_EQ(cal_sections[4].Cal_Cutoff_Hz, 123456789.0f);
  EXPECT_EQ(cal_invert_response, 1);

  // A second opening must show the stored state: the "abc" of the first run now reads "0.0", and
  // the check box starts set, so one press clears it.
  Run_Dialog(modals, [](Window d) {
    EXPECT_EQ(List_Get_Selection(Get_Dialog_Item(d, cal_section_controls[2].type_list)), CAL_SHELVING_PLUS_12DB);
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[2].cutoff_edit), "1234.5");
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[2].q_edit), "0.0");
    Press(d, CAL_INVERT_CHECK);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, CAL_INVERT_CHECK), 0);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(cal_invert_response, 0);
}

// Done lifts cut-offs below 1 Hz to 1.0 in both the edit and the section, without a message.
// "zero" has no number, reads as 0 and is lifted in the same way.
TEST_F(Cal_Dialog_Test, DoneRaisesLowCutoffsAndEnds) {
  Scripted_Modals modals;
  const LResult answer = Run_Dialog(modals, [](Window d) {
    Set_Dialog_Item_Text(d, cal_section_controls[0].cutoff_edit, "0.4");
    Set_Dialog_Item_Text(d, cal_section_controls[3].cutoff_edit, "zero");
    Press(d, IDOK);
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[0].cutoff_edit), "1.0");
    EXPECT_EQ(Get_Dialog_Item_Text(d, cal_section_controls[3].cutoff_edit), "1.0");
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(cal_sections[0].Cal_Cutoff_Hz, 1.0f);
  EXPECT_EQ(cal_sections[3].Cal_Cutoff_Hz, 1.0f);
}

TEST_F(Cal_Dialog_Test, DoneRefusesLinkwitzOfOddSlopes) {
  struct Case { int section, type_list, slope_list, slope; const char* text; };
  const Case cases[] = {
      {0, cal_section_controls[0].type_list, cal_section_controls[0].slope_list, 7, "HP Option NOT Applicable To Linkwitz Filters"},
      {3, cal_section_controls[3].type_list, cal_section_controls[3].slope_list, 0, "LP Option NOT Applicable To Linkwitz Filters 3"},
      {4, cal_section_controls[4].type_list, cal_section_controls[4].slope_list, 2, "LP Option NOT Applicable To Linkwitz Filters 4"},
  };
  for (const Case& c : cases) {
    // The previous case leaves a Linkwitz section behind, which would be refused again in this
    // one.
    Reset_Cal_Sections();
    Scripted_Modals modals;
    // Both start values differ from what the script should produce, so the checks after the dialog
    // fail if the script did not run.
    LResult ended_with = -5;
    bool ended = true;
    Run_Dialog(modals, [&](Window d) {
      Choose(d, c.type_list, CAL_LINKWITZ);
      Choose(d, c.slope_list, c.slope);
      Press(d, IDOK);
      // Read right after the first Done: the refusal must leave the dialog open so that the slope
      // can be corrected in place.
      ended = Dialog_Ended(d, &ended_with);
      // Mended, it is accepted.
      Choose(d, c.slope_list, c.section == 0 ? 8 : 3);
      Press(d, IDOK);
      EXPECT_TRUE(Dialog_Ended(d, &ended_with));
      EXPECT_EQ(ended_with, IDOK);
    });
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(ended);
    // Exactly one box shows that the second Done, with a 24 dB slope, raised no further message.
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, c.text);
    EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
    EXPECT_EQ(modals.boxes[0].style & MB_ICONWARNING, static_cast<std::uint32_t>(MB_ICONWARNING));
    EXPECT_EQ(cal_sections[c.section].Cal_Filter_Type, CAL_LINKWITZ);
  }
}

// With both flags set the command stops before the dialog opens: one message owned by the frame
// window, no curve built.
TEST_F(Cal_Dialog_Test, CreateCommandRefusesBothCurvesAtOnce) {
  Scripted_Modals modals;
  use_mike_cal = 1;
  use_preamp_cal = 1;
  EXPECT_FALSE(Run_Create_Calibration_Command());
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Please Select Either Mike File Or Preamp File For Construction");
  EXPECT_EQ(modals.boxes[0].owner, frame_window);
  EXPECT_TRUE(modals.dialogs_shown.empty());
  EXPECT_EQ(Curve(25).Visible, 0.0f);
  EXPECT_EQ(Curve(27).Visible, 0.0f);
}

// The command returns true and builds only when the dialog ends with Done, but a cut-off typed
// before Cancel still counts in the next run.
TEST_F(Cal_Dialog_Test, CreateCommandBuildsOnlyOnDone) {
  Scripted_Modals modals;
  use_mike_cal = 0;
  use_preamp_cal = 1;
  modals.dialog_scripts.push_back([](Window d) {
    Set_Dialog_Item_Text(d, cal_section_controls[1].cutoff_edit, "5000");
    Press(d, IDCANCEL);
  });
  EXPECT_FALSE(Run_Create_Calibration_Command());
  EXPECT_EQ(Curve(27).Visible, 0.0f);
  EXPECT_EQ(preamp_cal[100].Level_dB, 0.0f);

  modals.dialog_scripts.push_back([](Window d) { Press(d, IDOK); });
  EXPECT_TRUE(Run_Create_Calibration_Command());
  EXPECT_EQ(modals.dialogs_shown.size(), 2u);
  EXPECT_EQ(Curve(27).Visible, 1.0f);
  EXPECT_EQ(Curve(25).Visible, 0.0f);
  // The cut-off edited in the cancelled run took effect: 24 dB down an octave above 5 kHz.
  const int bin = 929;  // 10,002 Hz
  // The fourth-order low-pass gives -24.1 dB at twice its cut-off; the lower flanks of the three
  // peaks add about 1.2 dB, which the tolerance takes in.
  EXPECT_NEAR(preamp_cal[bin].Level_dB, -24.0f, 1.5f);
}
