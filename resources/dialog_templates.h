#pragma once
// Dialog templates of the settings, profile, print, measurement-control, calibration and
// import dialogs.
#include "platform/dialog_template.h"

// "ProjectFile" ("Enter Driver FileNames"): the ten profile paths.
extern const Dialog_Template profile_file_template;
// "EnterScales" ("Printout Control"): scale, orientation, offsets and colours of a printout.
extern const Dialog_Template enter_scales_template;
// "TAB_MLS_Control" ("MLS Measurements Control"): the frame of the two measurement pages.
extern const Dialog_Template mls_control_template;
// "EnterCreateCalibration" ("Calibration File Data"): the five filter sections.
extern const Dialog_Template enter_create_calibration_template;
// "ImportImpBox", "ImportLmsBox", "ImportClioBox": the three measurement-text converters.
extern const Dialog_Template import_imp_template;
extern const Dialog_Template import_lms_template;
extern const Dialog_Template import_clio_template;
