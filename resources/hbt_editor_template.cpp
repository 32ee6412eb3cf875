/*
 * Describes the HBT editor as one flat list of controls inside a single group box, wrapped in the
 * template that the header exports. Tail settings stand at the left, transform and calibration
 * buttons at the top right, and distance, power and efficiency below. There is no button with IDOK
 * or IDCANCEL, so the window is closed by its system menu or by code.
 */
#include <array>

#include "resources/hbt_editor_template.h"

namespace {

constexpr std::uint32_t kEdit = STYLE_BORDER | STYLE_TABSTOP;
// Spares the buttons, check boxes and scroll bar the longer name; unlike kEdit it adds no border.
constexpr std::uint32_t kTab = STYLE_TABSTOP;

// The fixed captions and the group box use the multiples of ten from 20 to 140. The neighbouring
// ids 10 and 150 belong to the distance and "HBT Run:" texts, so a new caption must avoid them.
// The distance text sits directly above its scroll bar with the same x and width, and the two
// should move together.
constexpr std::array<Control_Template, 32> kControls = {{
    {Control_Kind::Group_Box, 20, "Hilbert-Bode Transform", 4, 2, 323, 108},
    {Control_Kind::Static_Text, 70, "High-Pass Tail", 9, 12, 53, 8},
    {Control_Kind::Static_Text, 60, "Stop", 9, 24, 19, 8},
    {Control_Kind::Edit, ID_HBT_HP_STOP, "", 30, 22, 32, 12, kEdit},
    {Control_Kind::Static_Text, 50, "Slope", 9, 40, 19, 8},
    {Control_Kind::Edit, ID_HBT_HP_SLOPE, "", 30, 38, 32, 12, kEdit},
    {Control_Kind::Static_Text, 80, "Low-Pass Tail", 69, 12, 53, 8},
    {Control_Kind::Static_Text, 90, "Start", 69, 24, 19, 8},
    {Control_Kind::Edit, ID_HBT_LP_START, "", 88, 22, 32, 12, kEdit},
    {Control_Kind::Static_Text, 120, "Hz", 121, 24, 12, 8},
    {Control_Kind::Static_Text, 100, "Slope", 69, 40, 19, 8},
    {Control_Kind::Edit, ID_HBT_LP_SLOPE, "", 88, 38, 32, 12, kEdit},
    {Control_Kind::Static_Text, 110, "dB/oct", 121, 40, 23, 8},
    {Control_Kind::Push_Button, ID_HBT_LINEAR, "Linear Frequency HBT", 148, 10, 81, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_LOG, "Log Frequency HBT", 148, 26, 81, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_MIKE_CAL, "Use As Mike Cal File", 234, 10, 86, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_PREAMP_CAL, "Use As Preamp Cal File", 234, 26, 86, 14,
     kTab},
    {Control_Kind::Check_Box, ID_HBT_REFERENCE_PHASE, "Show Reference Phase", 148, 44, 84, 10,
     kTab},
    {Control_Kind::Static_Text, ID_HBT_RUN_TEXT, "HBT Run:", 234, 45, 86, 8},
    {Control_Kind::Static_Text, ID_HBT_DISTANCE_TEXT, "", 9, 56, 176, 8},
    {Control_Kind::Horizontal_Scroll_Bar, ID_HBT_DISTANCE_BAR, nullptr, 9, 66, 176, 10, kTab},
    {Control_Kind::Check_Box, ID_HBT_DISTANCE_PHASE, "Include Distance In PHASE Plots", 10, 80,
     150, 10, kTab},
    {Control_Kind::Check_Box, ID_HBT_DISTANCE_AMPLITUDE, "Include Distance In AMPLITUDE Plots",
     9, 94, 132, 10, kTab},
    {Control_Kind::Static_Text, 30, "Pin", 192, 58, 18, 8},
    {Control_Kind::Edit, ID_HBT_PIN, "", 215, 56, 40, 12, kEdit},
    {Control_Kind::Static_Text, 40, "Watt", 259, 58, 21, 8},
    {Control_Kind::Static_Text, 130, "Efficiency", 192, 74, 32, 8},
    {Control_Kind::Edit, ID_HBT_EFFICIENCY, "", 225, 72, 30, 12, kEdit},
    {Control_Kind::Static_Text, 140, "dB", 259, 74, 12, 8},
    {Control_Kind::Push_Button, ID_HBT_REFRESH_LIN, "Refresh Lin Freq", 148, 92, 60, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_SHOW_LIN, "Show Lin Freq HBT", 211, 92, 66, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_HELP, "Help", 280, 92, 40, 14, kTab},
}};

}  // namespace

// The group box ends at x 327 and the window is 375 wide, which leaves 48 units free at the right.
const Dialog_Template transfer_function_template{
    "TransferFunction", "HBT Editor Dialogue", "Times New Roman", 10, 0, 0, 375, 113,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU, kControls};
