/*
 * Builds three converter dialogs that differ only in their names, titles and the caption of the
 * statistics box. A function makes the first 35 controls around that caption, a constant holds the
 * last 3, and a join puts them into one list of 38 per dialog. All of this happens at compile
 * time, so a change to the shared layout reaches the three dialogs together.
 */
#include <array>

#include "resources/dialog_templates.h"
#include "resources/import_text_ids.h"

namespace {

constexpr std::uint32_t kEdit = STYLE_BORDER | STYLE_TABSTOP;

// The caption's pointer is stored in the list, so pass a string literal or other text that lives
// as long as the program. The default button is ID_IMPORT_AMPLITUDE and there is no IDOK button,
// so Enter starts the amplitude import; id 2 is IDCANCEL. The delay hint "1m->2.907ms" corresponds
// to a speed of sound of 1 / 0.002907 = 344 m/s.
constexpr std::array<Control_Template, 35> Import_Controls(const char* statistics) {
  return {{
      {Control_Kind::Group_Box, -1, statistics, 5, 3, 180, 62},
      {Control_Kind::Static_Text, -1, "Length:", 12, 15, 44, 8},
      {Control_Kind::Static_Text, ID_IMPORT_LENGTH, "", 58, 15, 70, 8},
      {Control_Kind::Static_Text, -1, "[bytes]", 132, 15, 45, 8},
      {Control_Kind::Static_Text, -1, "Frequency:", 12, 27, 44, 8},
      {Control_Kind::Static_Text, ID_IMPORT_FREQUENCY, "", 58, 27, 70, 8},
      {Control_Kind::Static_Text, -1, "[Hz].", 132, 27, 45, 8},
      {Control_Kind::Static_Text, -1, "Amplitude:", 12, 39, 44, 8},
      {Control_Kind::Static_Text, ID_IMPORT_AMPLITUDE_TEXT, "", 58, 39, 70, 8},
      {Control_Kind::Static_Text, -1, "[dB].", 132, 39, 45, 8},
      {Control_Kind::Static_Text, -1, "Phase:", 12, 51, 44, 8},
      {Control_Kind::Static_Text, ID_IMPORT_PHASE_TEXT, "", 58, 51, 70, 8},
      {Control_Kind::Static_Text, -1, "[Deg].", 132, 51, 45, 8},
      {Control_Kind::Default_Push_Button, ID_IMPORT_AMPLITUDE, "Amplitude", 8, 70, 54, 14,
       STYLE_TABSTOP},
      {Control_Kind::Push_Button, 2, "Cancel", 68, 70, 54, 14, STYLE_TABSTOP},
      {Control_Kind::Push_Button, ID_IMPORT_PRINT, "Print", 128, 70, 54, 14, STYLE_TABSTOP},
      {Control_Kind::Group_Box, -1, "Correction Factors", 5, 90, 180, 82},
      {Control_Kind::Static_Text, -1, "Delay:", 12, 106, 40, 8},
      {Control_Kind::Edit, ID_IMPORT_DELAY, "", 54, 104, 45, 12, kEdit},
      {Control_Kind::Static_Text, -1, "[ms],1m->2.907ms", 104, 106, 78, 8},
      {Control_Kind::Static_Text, -1, "Scale:", 12, 128, 40, 8},
      {Control_Kind::Edit, ID_IMPORT_SCALE, "", 54, 126, 45, 12, kEdit},
      {Control_Kind::Static_Text, -1, "[dB]", 104, 128, 40, 8},
      {Control_Kind::Static_Text, -1, "Efficiency:", 12, 150, 40, 8},
      {Control_Kind::Edit, ID_IMPORT_EFFICIENCY, "", 54, 148, 45, 12, kEdit},
      {Control_Kind::Static_Text, -1, "[dB]", 104, 150, 40, 8},
      {Control_Kind::Static_Canvas, ID_IMPORT_PREVIEW, nullptr, 190, 5, 285, 110,
       STYLE_BORDER},
      {Control_Kind::Group_Box, -1, "Imported Data Format Corrections ", 190, 118, 285, 55},
      {Control_Kind::Static_Text, -1, "Erase Lines:", 196, 132, 48, 8},
      {Control_Kind::Edit, ID_IMPORT_SKIP_LINES, "", 246, 130, 30, 12, kEdit},
      {Control_Kind::Static_Text, -1, "Include Column:", 196, 152, 58, 8},
      {Control_Kind::Check_Box, ID_IMPORT_INCLUDE_FIRST, "", 256, 151, 10, 10, STYLE_TABSTOP},
      {Control_Kind::Check_Box, ID_IMPORT_INCLUDE_FIRST + 1, "", 270, 151, 10, 10, STYLE_TABSTOP},
      {Control_Kind::Check_Box, ID_IMPORT_INCLUDE_FIRST + 2, "", 284, 151, 10, 10, STYLE_TABSTOP},
      {Control_Kind::Check_Box, ID_IMPORT_INCLUDE_FIRST + 3, "", 298, 151, 10, 10, STYLE_TABSTOP},
  }};
}

// Continues the row of column boxes: they are 14 units apart, so the fifth stands at 256 + 4 * 14
// = 312. Its id 7056 is the last one free, since 7057 is the column count.
constexpr std::array<Control_Template, 3> kTail = {{
    {Control_Kind::Check_Box, ID_IMPORT_INCLUDE_FIRST + 4, "", 312, 151, 10, 10, STYLE_TABSTOP},
    {Control_Kind::Static_Text, -1, "Total Number of Columns (2...5)", 330, 132, 110, 8},
    {Control_Kind::Edit, ID_IMPORT_COLUMN_COUNT, "", 440, 130, 28, 12, kEdit},
}};

// The head fills slots 0 to 34 and the tail 35 to 37, which also keeps the fifth column box right
// after the fourth in tab order. The size 38 is written by hand: if it is too small, the constexpr
// lists below fail to compile, but if it is too large, zeroed entries remain at the end without an
// error.
constexpr std::array<Control_Template, 38> Join(const std::array<Control_Template, 35>& head) {
  std::array<Control_Template, 38> all{};
  for (std::size_t i = 0; i < head.size(); ++i) all[i] = head[i];
  for (std::size_t i = 0; i < kTail.size(); ++i) all[head.size() + i] = kTail[i];
  return all;
}

constexpr auto kImpControls = Join(Import_Controls("IMP File Statistics"));
constexpr auto kLmsControls = Join(Import_Controls("LMS / LAUD File Statistics"));
// CLIO and MLSSA share this one dialog, though the menu has a command for each.
constexpr auto kClioControls = Join(Import_Controls("CLIO/MLSSA File Statistics"));

constexpr std::uint32_t kStyle =
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME | DIALOG_CENTER;

}  // namespace

const Dialog_Template import_imp_template{"ImportImpBox", "IMP File Converter",
                                          "Times New Roman", 10, 0, 0, 480, 177, kStyle,
                                          kImpControls};
const Dialog_Template import_lms_template{"ImportLmsBox", "LMS & LAUD File Converter",
                                          "Times New Roman", 10, 0, 0, 480, 177, kStyle,
                                          kLmsControls};
const Dialog_Template import_clio_template{"ImportClioBox", "CLIO/MLSSA File Converter",
                                           "Times New Roman", 10, 0, 0, 480, 177, kStyle,
                                           kClioControls};
