// Template of "ExportImpulseResponse".
#include <array>

#include "fir/export_ir_dialog.h"

namespace {

// Lays out the dialog as constant data with no logic of its own. The shared style sets and kind
// aliases feed one control table, and the exported template joins that table to the title, font,
// frame and size. The dialog procedure reaches a control through its ID, so the IDs tie this
// layout to the code that drives it.
constexpr std::uint32_t kList = STYLE_BORDER | STYLE_VSCROLL | LIST_NOTIFY | STYLE_TABSTOP;
// Push buttons, check boxes and the edit field take the tab stop from their own last value; an
// entry that leaves the value out gets the default of Control_Template instead.
constexpr std::uint32_t kButton = STYLE_TABSTOP;
constexpr Control_Kind kPush = Control_Kind::Default_Push_Button;
// Method 1 and Method 2 are check boxes too, so their kind does not make them exclude each other
// as radio buttons would.
constexpr Control_Kind kCheck = Control_Kind::Check_Box;
constexpr Control_Kind kLabel = Control_Kind::Static_Text;

// The numbers after the text are x, y, width and height within the 360 by 240 dialog: the group
// box starts at y 205 and is 34 high, so it ends at 239, just inside. Keep the array size equal to
// the number of entries: too small fails to compile, too large leaves blank controls at the end.
// Three labels share ID_IR_LABEL, so a label whose text must change at run time needs its own ID.
constexpr std::array<Control_Template, 36> kControls = {{
    {kLabel, ID_IR_LABEL, "1. Select Transfer Function to:", 2, 5, 100, 10},
    {Control_Kind::List_Box, ID_IR_TRANSFER_LIST, nullptr, 1, 15, 120, 42, kList},
    {kLabel, ID_IR_WINDOW_LABEL, "2. Select FFT Window:", 2, 58, 100, 10},
    {Control_Kind::List_Box, ID_IR_WINDOW_LIST, nullptr, 1, 68, 120, 40, kList},
    {kLabel, ID_IR_SUMMARY_LABEL, "4. IR Windows summary:", 205, 5, 100, 10},
    {Control_Kind::List_Box, ID_IR_SUMMARY_LIST, nullptr, 195, 15, 160, 94, kList},
    {kLabel, ID_IR_WINDOW_CAPTION, "Impulse Response Window", 40, 150, 140, 10},
    {kPush, ID_IR_OPTIMIZE, "3. IR Optimization", 125, 3, 70, 10, kButton},
    {kCheck, ID_IR_METHOD_1, "Method 1", 130, 15, 50, 8, kButton},
    {kCheck, ID_IR_METHOD_2, "Method 2", 130, 25, 50, 8, kButton},
    {Control_Kind::List_Box, ID_IR_OPT_LIST, nullptr, 130, 35, 55, 120, kList},
    {kCheck, ID_IR_REFERENCE_SPL, "Show Reference SPL", 2, 114, 77, 8, kButton},
    {kLabel, ID_IR_HIDE_LABEL, "Hide Phase Below:", 20, 104, 60, 10},
    {Control_Kind::List_Box, ID_IR_HIDE_PHASE_LIST, nullptr, 81, 104, 40, 40, kList},
    {kCheck, ID_IR_LONGER_FFT, "Use Longer FFT", 2, 124, 60, 8, kButton},
    {kPush, ID_IR_CLEAR, "Clear SPL Response", 2, 134, 70, 10, kButton},
    {Control_Kind::Horizontal_Scroll_Bar, ID_IR_GAIN_SCROLL, nullptr, 5, 160, 150, 8},
    {kLabel, ID_IR_GAIN_TEXT, "IR amplitude", 5, 170, 120, 10},
    {Control_Kind::Horizontal_Scroll_Bar, ID_IR_TIME_SCROLL, nullptr, 5, 180, 150, 8},
    {kLabel, ID_IR_TIME_TEXT, "IR time", 5, 190, 120, 10},
    {kLabel, ID_IR_LABEL, "5. Select File Format:", 205, 110, 100, 10},
    {Control_Kind::List_Box, ID_IR_FORMAT_LIST, nullptr, 195, 120, 160, 38, kList},
    {kPush, ID_IR_SAVE, "Save Impulse Response", 195, 160, 80, 12, kButton},
    {kPush, ID_IR_DONE, "Done", 195, 175, 80, 12, kButton},
    {kLabel, ID_IR_LABEL, "Second Transfer Function", 280, 160, 78, 10},
    {Control_Kind::List_Box, ID_IR_SECOND_LIST, nullptr, 290, 170, 60, 40, kList},
    {Control_Kind::Group_Box, ID_IR_GROUP, "Pre-Ringing Inspection", 1, 205, 355, 34},
    {kCheck, ID_IR_TEMPORAL_MASK, "Show Temporal Mask", 5, 216, 80, 8, kButton},
    {kCheck, ID_IR_CONVOLVE_DRIVER, "Convolve Driver", 5, 226, 80, 8, kButton},
    {kCheck, ID_IR_LOG_SCALE, "IR in Logarithmic Scale", 90, 216, 94, 8, kButton},
    {kCheck, ID_IR_MINIMUM_PHASE, "Show Minimum_Phase", 90, 226, 80, 8, kButton},
    {kCheck, ID_IR_FROM_MLS, "IR from MLS System", 185, 216, 80, 8, kButton},
    {kCheck, ID_IR_FINE_TIME, "Show Fine Time Scale", 185, 226, 80, 8, kButton},
    {kLabel, ID_IR_SAMPLES_LABEL, "Samples", 300, 227, 50, 10},
    {Control_Kind::Edit, ID_IR_OFFSET_EDIT, nullptr, 270, 227, 25, 10, STYLE_BORDER | STYLE_TABSTOP},
    {kPush, ID_IR_SUM, "IR1 + IR2 Advanced by", 270, 215, 80, 10, kButton},
}};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without that
// include it would be private to this file.
const Dialog_Template export_impulse_response_template{
    "ExportImpulseResponse",
    "Optimize / Export Impulse Response",
    "Times New Roman",
    10,
    500, 50, 360, 240,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME,
    kControls,
};
