/*
 * Lays out a dialog of ten numbered rows, each with a label, a path field and a Browse button,
 * above Done and Cancel. One macro expands to the three controls of a row, and the row number sets
 * both their position and their ids. The path fields and the Browse buttons therefore each need
 * ten consecutive ids from their base.
 */
#include "resources/dialog_templates.h"

namespace {

constexpr std::uint32_t kEdit = STYLE_BORDER | STYLE_TABSTOP;
constexpr std::uint32_t kBrowse = STYLE_TABSTOP;

// Profile n (1..10) sits on row y = 5 + 13 (n - 1); its label ids are 10, 20, 30, 40 and
// then 50 for every later one (never addressed).
#define TQ_PROFILE_ROW(n, label_id, label_width)                                           \
  Control_Template{Control_Kind::Static_Text, label_id, "Profile " #n, 5, 5 + 13 * (n - 1), \
                   label_width, 10},                                                        \
      Control_Template{Control_Kind::Edit, ID_PROFILE_PATH + (n - 1), "", 40, 4 + 13 * (n - 1), 540, 12, \
                       kEdit},                                                              \
      Control_Template {                                                                    \
    Control_Kind::Default_Push_Button, ID_PROFILE_BROWSE + (n - 1), "Browse", 590, 4 + 13 * (n - 1), 50, \
        12, kBrowse                                                                         \
  }

// The macro turns its first argument into text for the label, so it has to be a plain number. Row
// 10 has its fields at y = 4 + 13 * 9 = 121, ending at 133, just above the buttons at 136; an
// eleventh row would run into them.
const Control_Template kControls[] = {
    TQ_PROFILE_ROW(1, 10, 30),  TQ_PROFILE_ROW(2, 20, 30), TQ_PROFILE_ROW(3, 30, 30),
    TQ_PROFILE_ROW(4, 40, 30),  TQ_PROFILE_ROW(5, 50, 30), TQ_PROFILE_ROW(6, 50, 30),
    TQ_PROFILE_ROW(7, 50, 30),  TQ_PROFILE_ROW(8, 50, 30), TQ_PROFILE_ROW(9, 50, 30),
    TQ_PROFILE_ROW(10, 50, 33),
    {Control_Kind::Default_Push_Button, 1, "Done", 520, 136, 50, 14, STYLE_TABSTOP},
    {Control_Kind::Push_Button, 2, "Cancel", 590, 136, 50, 14, STYLE_TABSTOP},
};
#undef TQ_PROFILE_ROW

}  // namespace

const Dialog_Template profile_file_template{
    "ProjectFile", "Enter Driver FileNames", "Times New Roman", 8, 23, 72, 650, 153,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME, kControls};
