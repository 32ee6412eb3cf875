/*
 * Lays out the measurement processing page: five buffer rows at the top, then lines of operations
 * on the buffers, then a legend and general buttons. Small constexpr helpers fix the size and
 * style of each kind of control, and a macro turns them into one complete row per buffer. Row
 * controls get their ids by arithmetic from a first id, so a handler can recover the buffer from
 * the id.
 */
#include "resources/mls_process_template.h"

namespace {

using K = Control_Kind;

// The box has no caption; the heading of the surrounding group box names the column.
constexpr Control_Template Box(int id, int x, int y) {
  return {K::Check_Box, id, nullptr, x, y, 10, 10, STYLE_TABSTOP};
}
constexpr Control_Template Button(int id, const char* text, int x, int y, int w) {
  return {K::Push_Button, id, text, x, y, w, 13, STYLE_TABSTOP};
}
constexpr Control_Template Edit(int id, int x, int y, int w) {
  return {K::Edit, id, "", x, y, w, 12, STYLE_BORDER | STYLE_TABSTOP};
}
// Moves the text down 2 units, so that a label given the same y as a button or edit lines up with
// their text. Labels share id 0 and cannot be addressed singly; the diffraction progress is
// therefore written out with an id of its own.
constexpr Control_Template Label(const char* text, int x, int y, int w) {
  return {K::Static_Text, 0, text, x, y + 2, w, 10};
}

// One row per buffer: plus and minus box, thumbnail, Show Curve box, load and clear.
constexpr Control_Template Row_Sign(int k, bool minus, int y) {
  // Each buffer takes two ids, plus at the even offset and minus at the odd one: the minus box of
  // row 2 is the first id + 5. The 8 units centre the 10-unit box in the row.
  return Box(ID_PROCESS_SIGN_FIRST + 2 * k + (minus ? 1 : 0), minus ? 17 : 6, y + 8);
}
// Rows start at 14, 40, 66, 92 and 118. The pitch of 26 is exactly two stacked buttons of 13, and
// the last row ends at 144, inside the group box, which ends at 148.
constexpr int Row_Y(int k) { return 14 + 26 * k; }

// A macro, because one row must expand to six separate initializers, which a function cannot
// return into the list. Load and clear ids alternate like the signs: row 3 has offsets 6 and 7.
#define TQ_ROW(k, load, clear)                                                              \
  Row_Sign(k, false, Row_Y(k)), Row_Sign(k, true, Row_Y(k)),                                \
      {K::Static_Canvas, ID_PROCESS_THUMBNAIL_FIRST + (k), nullptr, 29, Row_Y(k), 70, 25},  \
      Box(ID_PROCESS_SHOW_FIRST + (k), 102, Row_Y(k) + 8),                                  \
      Button(ID_PROCESS_LOAD_FIRST + 2 * (k), load, 115, Row_Y(k), 68),                     \
      Button(ID_PROCESS_LOAD_FIRST + 2 * (k) + 1, clear, 115, Row_Y(k) + 13, 68)

// The narrow edits take a buffer index as the legend near the end explains it: 0 for the driver
// file, 1 to 5 for the buffers and 6 for the master.
const Control_Template kControls[] = {
    {K::Group_Box, 0, "+ / -   ---------  Label   ----  Show Curve  ", 2, 2, 184, 146},
    TQ_ROW(0, "SPL -> Buffer 1", "Clear Buffer 1"),
    TQ_ROW(1, "SPL -> Buffer 2", "Clear Buffer 2"),
    TQ_ROW(2, "SPL -> Buffer 3", "Clear Buffer 3"),
    TQ_ROW(3, "SPL -> Buffer 4", "Clear Buffer 4"),
    TQ_ROW(4, "SPL -> Buffer 5", "Clear Buffer 5"),
    {K::Check_Box, ID_PROCESS_SHOW_MASTER, "Show Master Buffer", 4, 152, 90, 10, STYLE_TABSTOP},
    {K::Check_Box, ID_PROCESS_SHOW_PHASE, "Show Phase", 118, 152, 66, 10, STYLE_TABSTOP},
    Button(ID_PROCESS_EXECUTE, "Execute Above -> Master Buffer", 4, 166, 110),
    {K::Check_Box, ID_PROCESS_SHOW_DRIVER, "Show Driver", 118, 168, 66, 10, STYLE_TABSTOP},
    Button(ID_PROCESS_PHASE_DIFFERENCE, "Show Phase Difference", 4, 184, 86),
    Label("B", 93, 184, 7),
    Edit(ID_PROCESS_PHASE_SOURCE_1, 101, 184, 16),
    Label(" -B", 119, 184, 12),
    Edit(ID_PROCESS_PHASE_SOURCE_2, 132, 184, 16),
    Button(ID_PROCESS_MERGE, "Merge B", 4, 202, 34),
    Edit(ID_PROCESS_MERGE_SOURCE_1, 40, 202, 16),
    Label("and B", 58, 202, 22),
    Edit(ID_PROCESS_MERGE_SOURCE_2, 81, 202, 16),
    Label("at", 99, 202, 9),
    Edit(ID_PROCESS_MERGE_FREQUENCY, 109, 202, 36),
    Label("Hz to MB", 147, 202, 38),
    Button(ID_PROCESS_ADD_DELAY, "Add", 4, 220, 22),
    Edit(ID_PROCESS_DELAY_VALUE, 28, 220, 34),
    Label("ms delay to Buffer", 64, 220, 70),
    Edit(ID_PROCESS_DELAY_DESTINATION, 136, 220, 16),
    Button(ID_PROCESS_ADD_DB, "Add ", 4, 238, 22),
    Edit(ID_PROCESS_DB_VALUE, 28, 238, 34),
    Label("dB to SPL in Buffer", 64, 238, 72),
    Edit(ID_PROCESS_DB_DESTINATION, 138, 238, 16),
    Button(ID_PROCESS_ADD_DIFFRACTION, "Add Diffraction To ", 4, 256, 76),
    Edit(ID_PROCESS_DIFFRACTION_DESTINATION, 82, 256, 16),
    Label("Buffer", 100, 256, 28),
    {K::Static_Text, ID_PROCESS_DIFFRACTION_PROGRESS, "", 130, 258, 56, 10},
    Button(ID_PROCESS_COPY_MASTER, "Copy Master Buffer To ", 4, 274, 88),
    Edit(ID_PROCESS_COPY_DESTINATION, 94, 274, 16),
    Label("Buffer", 112, 274, 28),
    Label("Indexing Scheme Explained Below", 4, 292, 180),
    Label("0 = Driver File, [Recommended Before Closing]", 4, 304, 180),
    Label("1...5 = [Saved SPL] Buffers", 4, 316, 180),
    Label("6 = Master Buffer or MB", 4, 328, 180),
    Button(ID_PROCESS_PRINT, "Print", 4, 346, 40),
    Button(ID_PROCESS_PEN_COLOURS, "Pen Colours", 50, 346, 52),
    Button(ID_PROCESS_CLEAR_SCREEN, "Clear Screen", 108, 346, 56),
};
#undef TQ_ROW

}  // namespace

// A child page without a title, placed at 2, 14 in its parent. DIALOG_CONTROL lets the Tab key
// move between the page's controls and those of the parent. The braces turn STYLE_CHILD into an
// unsigned 32-bit value before the flags are combined.
const Dialog_Template mls_process_template{
    "TAB_MLS_Process", nullptr, "MS Sans Serif", 8, 2, 14, 190, 366,
    std::uint32_t{STYLE_CHILD} | DIALOG_CONTROL, kControls};
