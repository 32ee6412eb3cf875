#include "resources/toolbox_template.h"

namespace {

constexpr std::uint32_t kTab = STYLE_TABSTOP;
using K = Control_Kind;

constexpr Control_Template kControls[] = {
    {K::Static_Canvas, ID_PALETTE, nullptr, 0, 0, 28, 100},
    {K::Check_Box, ID_TOOL_DRAW, "Draw", 34, 4, 60, 10, kTab},
    {K::Check_Box, ID_TOOL_MOVE, "Move", 34, 16, 60, 10, kTab},
    {K::Check_Box, ID_TOOL_WIPE_COMPONENT, "Wipe Comp", 34, 28, 60, 10, kTab},
    {K::Check_Box, ID_TOOL_WIPE_WIRE, "Wipe Wire", 34, 40, 60, 10, kTab},
    {K::Check_Box, ID_SHOW_NODES, "Show Nodes", 34, 58, 70, 10, kTab},
    {K::Check_Box, ID_SHOW_RASTER, "Show Raster", 34, 70, 70, 10, kTab},
    {K::Push_Button, ID_COPY_SPEAKER, "Copy Speaker", 34, 84, 64, 14, kTab},
    // Below the palette's 240 pixels.
    {K::Push_Button, ID_TEST_TONES, "Test Tones", 2, 122, 38, 14, kTab},
    {K::Push_Button, ID_CURVE_SELECTION, "Curve Selection", 42, 122, 48, 14, kTab},
    {K::Push_Button, ID_CLEAR_PLOTS, "Clear Plots", 92, 122, 34, 14, kTab},
    {K::Group_Box, -1, "Frequency Response Plots", 2, 138, 124, 64},
    {K::Push_Button, ID_CHANNEL_FRONT_LEFT, "Front Left", 6, 147, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_CENTRE, "Centre", 46, 147, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_FRONT_RIGHT, "Front Right", 86, 147, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SIDE_LEFT, "Side Left", 6, 163, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SIDE_RIGHT, "Side Right", 46, 163, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_REAR_LEFT, "Rear Left", 86, 163, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SUB, "Sub", 6, 179, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SUB_2, "Sub 2", 46, 179, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_REAR_RIGHT, "Rear Right", 86, 179, 38, 14, kTab},
    {K::Group_Box, -1, "Inputs --------------------- Outputs", 2, 204, 124, 58},
    {K::Static_Canvas, ID_INPUT_METER, nullptr, 6, 213, 30, 34, STYLE_BORDER},
    {K::Static_Text, -1, "0dB", 38, 213, 16, 6},
    {K::Static_Text, -1, "-6", 38, 219, 16, 6},
    {K::Static_Text, -1, "-12", 38, 225, 16, 6},
    {K::Static_Text, -1, "-24", 38, 231, 16, 6},
    {K::Static_Text, -1, "-36", 38, 237, 16, 6},
    {K::Static_Text, -1, "-51", 38, 243, 16, 6},
    {K::Static_Canvas, ID_OUTPUT_METER, nullptr, 56, 213, 66, 34, STYLE_BORDER},
    {K::Static_Text, -1, "1", 6, 250, 8, 8},
    {K::Static_Text, -1, "4", 17, 250, 8, 8},
    {K::Static_Text, -1, "8", 28, 250, 8, 8},
    {K::Static_Text, -1, "1", 56, 250, 8, 8},
    {K::Static_Text, -1, "4", 69, 250, 8, 8},
    {K::Static_Text, -1, "8", 84, 250, 8, 8},
    {K::Static_Text, -1, "12", 100, 250, 10, 8},
    {K::Static_Text, -1, "16", 113, 250, 10, 8},
    {K::Check_Box, ID_RE_RECORD, "Re-Record", 2, 265, 56, 10, kTab},
    {K::Check_Box, ID_SPL_ONLY_EQ, "SPL Only EQ", 60, 265, 66, 10, kTab},
    {K::Check_Box, ID_WIDE_WINDOW, "Wide Window", 2, 277, 56, 10, kTab},
    {K::Radio_Button, ID_LIN_PHASE, "Lin-PH", 60, 277, 33, 10, kTab | STYLE_GROUP},
    {K::Radio_Button, ID_MIN_PHASE, "Min-PH", 94, 277, 33, 10, kTab},
    {K::Owner_Draw_Button, ID_TOOLBOX_PLAY, "Play", 2, 290, 28, 22, kTab},
    {K::Owner_Draw_Button, ID_TOOLBOX_STOP, "STOP", 32, 290, 28, 22, kTab},
    {K::Static_Text, ID_GAIN_READOUT, "", 64, 290, 62, 10},
    {K::Horizontal_Scroll_Bar, ID_VOLUME, nullptr, 64, 302, 62, 10, kTab},
    {K::Static_Text, ID_TEXT_PT, "Pt=X.XX", 2, 316, 40, 9},
    {K::Static_Text, ID_TEXT_LT, "Lt=21.22", 44, 316, 40, 9},
    {K::Static_Text, ID_TEXT_D1, "D1=7.88", 86, 316, 40, 9},
    {K::Static_Text, ID_TEXT_FR, "Fr=XXXXX", 2, 328, 40, 9},
    {K::Static_Text, ID_TEXT_DEL, "Del=xxx", 44, 328, 40, 9},
    {K::Static_Text, ID_TEXT_D2, "D2=x.xx", 86, 328, 40, 9},
};

}  // namespace

const Dialog_Template toolbox_template{"ComponentCADSelection", "System Design + Player",
                                       "Times New Roman", 10, 0, 0, 128, 345,
                                       STYLE_CAPTION | STYLE_SYSMENU, kControls};
