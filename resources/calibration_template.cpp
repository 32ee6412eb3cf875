/*
 * Builds the calibration dialog from five equal filter sections stacked downwards, followed by one
 * check box and two buttons. Small constexpr helpers fix the height and style of each kind of
 * control, and a macro places one section from its index, taking the control ids from
 * cal_section_controls.
 */
#include "resources/dialog_templates.h"

namespace {

// One caption heads two lists: its dashes push the second heading towards the type list at x =
// 112.
constexpr const char* kGroupText = "Filter Configuration --------------------- Filter Type";
// A group box ends at 13 + 62 = 75 and the next section's label starts at 4 + 74 = 78, so a value
// below 71 would make them overlap.
constexpr int kRow = 74;  // dialog units per section

constexpr Control_Template Label(int id, const char* text, int x, int y, int width) {
  return {Control_Kind::Static_Text, id, text, x, y, width, 8};
}
constexpr Control_Template List(int id, int x, int y, int width) {
  return {Control_Kind::List_Box, id, nullptr, x, y, width, 34,
          STYLE_BORDER | STYLE_VSCROLL | STYLE_TABSTOP | LIST_NOTIFY | LIST_NO_INTEGRAL_HEIGHT};
}
// Edits are 12 units high against 8 for labels, so each sits 2 units above its label (59 against
// 61) to centre the text.
constexpr Control_Template Edit(int id, int x, int y, int width) {
  return {Control_Kind::Edit, id, "", x, y, width, 12, STYLE_BORDER | STYLE_TABSTOP};
}

// Label, group box, slope list, type list, then the three edits with their labels.
#define TQ_CAL_SECTION(s, label)                                                          \
  Label(-1, label, 5, 4 + (s) * kRow, 120),                                               \
      {Control_Kind::Group_Box, -1, kGroupText, 3, 13 + (s) * kRow, 199, 62},             \
      List(cal_section_controls[s].slope_list, 5, 23 + (s) * kRow, 100),                  \
      List(cal_section_controls[s].type_list, 112, 23 + (s) * kRow, 86),                  \
      Label(-1, "Cut-off frequency", 6, 61 + (s) * kRow, 58),                             \
      Edit(cal_section_controls[s].cutoff_edit, 64, 59 + (s) * kRow, 36),                 \
      Label(-1, "Hz", 102, 61 + (s) * kRow, 10), Label(-1, "Gain", 116, 61 + (s) * kRow, 16), \
      Edit(cal_section_controls[s].gain_edit, 133, 59 + (s) * kRow, 26),                  \
      Label(-1, "Q", 163, 61 + (s) * kRow, 8), Edit(cal_section_controls[s].q_edit, 172, 59 + (s) * kRow, 26)

// The last section's box ends at 13 + 4 * 74 + 62 = 371, above the check box at 381. The closing
// controls have fixed positions, so another section means moving them and raising the dialog
// height by 74.
constexpr Control_Template kControls[] = {
    TQ_CAL_SECTION(0, "High-Pass Section"),
    TQ_CAL_SECTION(1, "Low-Pass Section 1"),
    TQ_CAL_SECTION(2, "Low-Pass Section 2"),
    TQ_CAL_SECTION(3, "Low-Pass Section 3"),
    TQ_CAL_SECTION(4, "Low-Pass Section 4"),
    {Control_Kind::Check_Box, CAL_INVERT_CHECK, "Invert Response", 8, 381, 80, 10, STYLE_TABSTOP},
    {Control_Kind::Default_Push_Button, 1, "Done", 96, 388, 48, 13, STYLE_TABSTOP},
    {Control_Kind::Push_Button, 2, "Cancel", 150, 388, 48, 13, STYLE_TABSTOP},
};

#undef TQ_CAL_SECTION

}  // namespace

const Dialog_Template enter_create_calibration_template{
    "EnterCreateCalibration", "Calibration File Data", "Times New Roman", 10, 450, 40, 205, 405,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME, kControls};
