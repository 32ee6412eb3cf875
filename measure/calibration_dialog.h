#pragma once
// The modal "Calibration File Data" dialog (template "EnterCreateCalibration") that edits
// the five calibration filter sections in place, and the command that opens it and builds
// the chosen calibration curve.
#include "platform/dialog_template.h"
#include "platform/window_types.h"
#include "resources/dialog_templates.h"

// Control ids of one section's row of the dialog.
struct Cal_Section_Controls {
  int type_list;   // the nine section types
  int slope_list;  // the ten slopes
  int cutoff_edit;
  int gain_edit;
  int q_edit;
};
extern const Cal_Section_Controls cal_section_controls[5];
inline constexpr int CAL_INVERT_CHECK = 7010;

// Ends with IDOK ("Done", once every section is acceptable) or IDCANCEL. Edits are stored
// into cal_sections as they are made, so they stay after "Cancel" too.
LResult Enter_Create_Calibration_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                             LParam lparam);

// "Create Cal. Files": refuses when both "Use It" flags are set; else runs the dialog
// (owned by the frame window) and, on "Done", builds the curves the flags select.
// Returns true when the dialog ended with "Done".
bool Run_Create_Calibration_Command();
