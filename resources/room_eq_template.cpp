/*
 * Lays out the room equaliser's dialog: three plot panels stacked on the left, and the
 * measurement, equaliser and global controls in group boxes on the right. Small constexpr
 * functions each fix the kind and style of one sort of control, so the table mostly states ids,
 * texts and places. The table is evaluated at compile time and then handed to the exported
 * template together with the title, font and size.
 */
#include "resources/room_eq_template.h"

namespace {

constexpr std::uint32_t kButton = STYLE_TABSTOP;

constexpr Control_Template Label(int id, const char* text, int x, int y, int w, int h) {
  return {Control_Kind::Static_Text, id, text, x, y, w, h};
}
// A canvas carries no text, hence the null pointer; the dialog's code reaches it by its id.
constexpr Control_Template Panel(int id, int x, int y, int w, int h) {
  return {Control_Kind::Static_Canvas, id, nullptr, x, y, w, h, TEXT_CENTER};
}
constexpr Control_Template Check(int id, const char* text, int x, int y, int w) {
  return {Control_Kind::Check_Box, id, text, x, y, w, 8, STYLE_TABSTOP};
}
constexpr Control_Template Edit(int id, int x, int y, int w, int h) {
  return {Control_Kind::Edit, id, "", x, y, w, h, STYLE_BORDER | STYLE_TABSTOP};
}
// As in Windows, h covers the opened list and not just the closed box. The MLS Length list at y =
// 19 with h = 50 reaches down to 69, although the next label already starts at y = 31.
constexpr Control_Template Combo(int id, int x, int y, int w, int h) {
  return {Control_Kind::Drop_Down_List, id, nullptr, x, y, w, h, STYLE_VSCROLL | STYLE_TABSTOP};
}
// Every push button but "Cancel" carries the default-button style.
constexpr Control_Template Button(int id, const char* text, int x, int y, int w, int h) {
  return {Control_Kind::Default_Push_Button, id, text, x, y, w, h, kButton};
}
// Button k, from 0 to 5, gets id 6010 + k and y = 14 + 12 * k, so "Location 6" has id 6015 and y =
// 74. The table is constexpr, so a k outside the names fails to compile.
constexpr Control_Template Location(int k) {
  // The array is local, but the pointers taken from it refer to string literals, which outlive the
  // call. A raised RQ_LOCATION_BUTTONS without a new name here would leave a null text.
  constexpr const char* names[RQ_LOCATION_BUTTONS] = {"Location 1", "Location 2", "Location 3",
                                                      "Location 4", "Location 5", "Location 6"};
  return Button(ID_RQ_LOCATION_1 + k, names[k], 464, 14 + 12 * k, 40, 10);
}

// The panels' heights, 105 + 190 + 105, fill the dialog's 400 units, so a change to one has to be
// balanced in the others. Some captions share an id: 8 appears three times and 6 twice, so these
// cannot be told apart by id. A label whose text is to change needs a unique one, as the volume
// and threshold labels have.
constexpr Control_Template kControls[] = {
    {Control_Kind::Group_Box, 101, "MLS Measurement Control ", 460, 2, 136, 160},
    {Control_Kind::Group_Box, 105, "Room EQ/Plotting Controls", 460, 165, 136, 143},
    {Control_Kind::Group_Box, 106, "Global Function Conrols", 460, 309, 136, 39},
    Panel(ID_RQ_IR_PANEL, 0, 0, 447, 105),
    Panel(ID_RQ_SPL_PANEL, 0, 105, 447, 190),
    Panel(ID_RQ_GD_PANEL, 0, 295, 447, 105),
    Panel(ID_RQ_LEVEL_METER, 516, 12, 22, 98),
    Panel(ID_RQ_LOCATION_SQUARES, 507, 11, 14, 84),
    Label(-1, "Ri", 518, 111, 7, 8),  // no id: 1 and 2 are Done and Cancel
    Label(-1, "Li", 529, 111, 7, 8),
    Location(0), Location(1), Location(2), Location(3), Location(4), Location(5),
    Check(ID_RQ_USE_SAVED_IR, "Use Saved IR", 464, 87, 52),
    Label(ID_RQ_VOLUME_LABEL, "Volume = 10%", 468, 110, 48, 8),
    {Control_Kind::Horizontal_Scroll_Bar, ID_RQ_VOLUME_BAR, nullptr, 468, 121, 68, 8},
    Label(11, "Correct With Driver On", 465, 137, 80, 8),
    Combo(ID_RQ_CORRECT_WITH, 468, 147, 60, 100),
    {Control_Kind::Vertical_Scroll_Bar, ID_RQ_THRESHOLD_BAR, nullptr, 449, 113, 9, 173},
    Label(ID_RQ_THRESHOLD_LABEL, "SPL EQ = 90dB", 466, 175, 76, 8),
    Check(ID_RQ_SHOW_MEASURED_PHASE, "Show Measured Phase", 465, 184, 80),
    Check(ID_RQ_SHOW_EQ_PHASE, "Show Room EQ Phase", 465, 195, 80),
    Check(ID_RQ_SHOW_EQ_SPL, "Show Room EQ SPL", 465, 206, 80),
    Check(ID_RQ_SHOW_EQUALIZED, "Equalized Room SPL", 465, 217, 80),
    Label(8, "Room EQ Frequency Range", 464, 235, 88, 10),
    Label(103, "From", 464, 246, 16, 8),
    Label(104, "To", 532, 246, 8, 8),
    Edit(ID_RQ_FROM_HZ, 481, 245, 30, 10),
    Edit(ID_RQ_TO_HZ, 542, 245, 30, 10),
    Label(8, "Hz", 513, 246, 9, 8),
    Label(8, "Hz", 574, 246, 9, 8),
    Label(6, "Projected Slope Below 10Hz [dB]", 464, 259, 102, 9),
    Edit(ID_RQ_SLOPE, 464, 268, 30, 11),
    Check(ID_RQ_SCALAR_AVERAGE, "Scalar Average", 530, 271, 60),
    Check(ID_RQ_AMPLITUDE_ONLY, "EQ Amplitude Only", 465, 284, 70),
    Button(ID_RQ_RECALCULATE, "Re-Calculate EQ", 503, 294, 60, 10),
    Check(ID_RQ_BYPASS, "Bypass Room EQ", 465, 320, 70),
    Button(ID_RQ_CLEAR_ALL, "Clear All Data", 465, 331, 60, 12),
    Label(10, "MLS Length", 543, 10, 41, 9),
    Combo(ID_RQ_MLS_LENGTH, 542, 19, 45, 50),
    Label(4, "Win. Time [ms]", 543, 31, 47, 8),
    Edit(ID_RQ_WINDOW_MS, 542, 40, 45, 11),
    Label(5, "Add dB To SPL", 543, 51, 48, 8),
    Edit(ID_RQ_ADD_DB, 542, 60, 45, 11),
    Label(6, "Add Delay [ms]", 543, 71, 48, 9),
    Edit(ID_RQ_ADD_DELAY, 542, 80, 45, 11),
    Label(102, "Ampl. Zoom", 543, 91, 48, 8),
    Combo(ID_RQ_ZOOM, 542, 101, 45, 79),
    Label(9, "Sampling [Hz]", 543, 114, 45, 9),
    Combo(ID_RQ_SAMPLING, 542, 124, 45, 50),
    Button(1, "Done", 552, 356, 40, 15),
    {Control_Kind::Push_Button, 2, "Cancel", 552, 378, 40, 15, kButton},
};

}  // namespace

const Dialog_Template room_eq_template{
    "Room_EQ", "Minimum-Phase Room Equalizer", "Times New Roman", 10, 20, 10, 598, 400,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME, kControls};
