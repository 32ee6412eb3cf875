#pragma once
// The modal "Calibration File Data" dialog (template "EnterCreateCalibration") that edits
// the five calibration filter sections in place, and the command that opens it and builds
// the chosen calibration curve.
#include "platform/dialog_template.h"
#include "platform/window_types.h"
#include "resources/dialog_templates.h"


// Ends with IDOK ("Done", once every section is acceptable) or IDCANCEL. Edits are stored
// into cal_sections as they are made, so they stay after "Cancel" too.
LResult Enter_Create_Calibration_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                             LParam lparam);

// "Create Cal. Files": refuses when both "Use It" flags are set; else runs the dialog
// (owned by the frame window) and, on "Done", builds the curves the flags select.
// Returns true when the dialog ended with "Done".
bool Run_Create_Calibration_Command();
