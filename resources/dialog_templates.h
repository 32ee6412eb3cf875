#pragma once
// Dialog templates of the settings, profile, print, measurement-control, calibration and
// import dialogs.
#include "platform/dialog_template.h"

// "ProjectFile" ("Enter Driver FileNames"): the ten profile paths. Profile n (1..10) has its
// path edit at ID_PROFILE_PATH + n - 1 and its "Browse" button at ID_PROFILE_BROWSE + n - 1.
extern const Dialog_Template profile_file_template;
enum : int {
  ID_PROFILE_PATH = 10500,
  ID_PROFILE_BROWSE = 10510,
  PROFILE_ROWS = 10,
};
// "EnterScales" ("Printout Control"): scale, orientation, offsets and colours of a printout.
extern const Dialog_Template enter_scales_template;
enum : int {
  ID_PRINT_PRINTER_DRIVER = 7000,  // "Type:"
  ID_PRINT_PRINTER_NAME = 7001,    // "Model:"
  ID_PRINT_PRINTER_PORT = 7002,    // "Port:"
  ID_PRINT_SCALE_TEXT = 7005,
  ID_PRINT_LANDSCAPE = 807,
  ID_PRINT_PORTRAIT = 808,
  ID_PRINT_SCALE_LIST = 809,
  ID_PRINT_X_OFFSET = 810,
  ID_PRINT_Y_OFFSET = 811,
  ID_PRINT_COLOURS = 812,
};
// "TAB_MLS_Control" ("MLS Measurements Control"): the frame of the two measurement pages.
extern const Dialog_Template mls_control_template;
// "TAB_MLS_Spl": the empty page of the MLS frequency window; each of its four pages paints the
// plot on it, and the compare page adds its "Clear" button.
extern const Dialog_Template mls_spl_page_template;
enum : int {
  ID_MLS_COMPARE_CLEAR = 2164,
};
// "EnterCreateCalibration" ("Calibration File Data"): the five filter sections.
extern const Dialog_Template enter_create_calibration_template;
// Control ids of one section's row of the calibration dialog.
struct Cal_Section_Controls {
  int type_list;   // the nine section types
  int slope_list;  // the ten slopes
  int cutoff_edit;
  int gain_edit;
  int q_edit;
};
inline constexpr int CAL_SECTION_ROWS = 5;
inline constexpr Cal_Section_Controls cal_section_controls[CAL_SECTION_ROWS] = {
    {7005, 7004, 7006, 7036, 7035},
    {7008, 7007, 7009, 7013, 7012},
    {7020, 7021, 7022, 7024, 7023},
    {7025, 7026, 7027, 7029, 7028},
    {7030, 7031, 7032, 7034, 7033},
};
inline constexpr int CAL_INVERT_CHECK = 7010;
// "ImportImpBox", "ImportLmsBox", "ImportClioBox": the three measurement-text converters.
extern const Dialog_Template import_imp_template;
extern const Dialog_Template import_lms_template;
extern const Dialog_Template import_clio_template;
