#include <array>

#include "platform/dialog_template.h"
#include "tools/hbt_editor_dialog.h"  // the control ids

namespace {

constexpr std::uint32_t kEdit = STYLE_BORDER | STYLE_TABSTOP;
constexpr std::uint32_t kTab = STYLE_TABSTOP;

constexpr std::array<Control_Template, 32> kControls = {{
    {Control_Kind::Group_Box, 20, "Hilbert-Bode Transform", 4, 2, 367, 108},
    {Control_Kind::Static_Text, 70, "High-Pass Tail", 10, 12, 60, 8},
    {Control_Kind::Static_Text, 60, "Stop", 10, 24, 22, 8},
    {Control_Kind::Edit, ID_HBT_HP_STOP, "", 34, 22, 36, 12, kEdit},
    {Control_Kind::Static_Text, 50, "Slope", 10, 40, 22, 8},
    {Control_Kind::Edit, ID_HBT_HP_SLOPE, "", 34, 38, 36, 12, kEdit},
    {Control_Kind::Static_Text, 80, "Low-Pass Tail", 78, 12, 60, 8},
    {Control_Kind::Static_Text, 90, "Start", 78, 24, 22, 8},
    {Control_Kind::Edit, ID_HBT_LP_START, "", 100, 22, 36, 12, kEdit},
    {Control_Kind::Static_Text, 120, "Hz", 138, 24, 14, 8},
    {Control_Kind::Static_Text, 100, "Slope", 78, 40, 22, 8},
    {Control_Kind::Edit, ID_HBT_LP_SLOPE, "", 100, 38, 36, 12, kEdit},
    {Control_Kind::Static_Text, 110, "dB/oct", 138, 40, 26, 8},
    {Control_Kind::Push_Button, ID_HBT_LINEAR, "Linear Frequency HBT", 168, 10, 92, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_LOG, "Log Frequency HBT", 168, 26, 92, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_MIKE_CAL, "Use As Mike Cal File", 266, 10, 98, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_PREAMP_CAL, "Use As Preamp Cal File", 266, 26, 98, 14,
     kTab},
    {Control_Kind::Check_Box, ID_HBT_REFERENCE_PHASE, "Show Reference Phase", 168, 44, 96, 10,
     kTab},
    {Control_Kind::Static_Text, ID_HBT_RUN_TEXT, "HBT Run:", 266, 45, 98, 8},
    {Control_Kind::Static_Text, ID_HBT_DISTANCE_TEXT, "", 10, 56, 200, 8},
    {Control_Kind::Horizontal_Scroll_Bar, ID_HBT_DISTANCE_BAR, nullptr, 10, 66, 200, 10, kTab},
    {Control_Kind::Check_Box, ID_HBT_DISTANCE_PHASE, "Include Distance In PHASE Plots", 10, 80,
     150, 10, kTab},
    {Control_Kind::Check_Box, ID_HBT_DISTANCE_AMPLITUDE, "Include Distance In AMPLITUDE Plots",
     10, 94, 150, 10, kTab},
    {Control_Kind::Static_Text, 30, "Pin", 218, 58, 20, 8},
    {Control_Kind::Edit, ID_HBT_PIN, "", 244, 56, 46, 12, kEdit},
    {Control_Kind::Static_Text, 40, "Watt", 294, 58, 24, 8},
    {Control_Kind::Static_Text, 130, "Efficiency", 218, 74, 36, 8},
    {Control_Kind::Edit, ID_HBT_EFFICIENCY, "", 256, 72, 34, 12, kEdit},
    {Control_Kind::Static_Text, 140, "dB", 294, 74, 14, 8},
    {Control_Kind::Push_Button, ID_HBT_REFRESH_LIN, "Refresh Lin Freq", 168, 92, 64, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_SHOW_LIN, "Show Lin Freq HBT", 236, 92, 66, 14, kTab},
    {Control_Kind::Push_Button, ID_HBT_HELP, "Help", 306, 92, 58, 14, kTab},
}};

}  // namespace

const Dialog_Template transfer_function_template{
    "TransferFunction", "HBT Editor Dialogue", "Times New Roman", 10, 0, 0, 375, 113,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU, kControls};
