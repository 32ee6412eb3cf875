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
    // Below the palette's 240 pixels (129 dialog units in the template's font).
    {K::Push_Button, PLAYER_TEST_TONES, "Test Tones", 2, 130, 38, 14, kTab},
    {K::Push_Button, ID_CURVE_SELECTION, "Curve Selection", 42, 130, 48, 14, kTab},
    {K::Push_Button, ID_CLEAR_PLOTS, "Clear Plots", 92, 130, 34, 14, kTab},
    {K::Group_Box, -1, "Frequency Response Plots", 2, 146, 124, 64},
    {K::Push_Button, ID_CHANNEL_FRONT_LEFT, "Front Left", 6, 155, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_CENTRE, "Centre", 46, 155, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_FRONT_RIGHT, "Front Right", 86, 155, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SIDE_LEFT, "Side Left", 6, 171, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SIDE_RIGHT, "Side Right", 46, 171, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_REAR_LEFT, "Rear Left", 86, 171, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SUB, "Sub", 6, 187, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_SUB_2, "Sub 2", 46, 187, 38, 14, kTab},
    {K::Push_Button, ID_CHANNEL_REAR_RIGHT, "Rear Right", 86, 187, 38, 14, kTab},
    {K::Group_Box, -1, "Inputs --------------------- Outputs", 2, 212, 124, 58},
    {K::Static_Canvas, PLAYER_INPUT_METER, nullptr, 6, 221, 30, 34, STYLE_BORDER},
    {K::Static_Text, -1, "0dB", 38, 221, 16, 6},
    {K::Static_Text, -1, "-6", 38, 227, 16, 6},
    {K::Static_Text, -1, "-12", 38, 233, 16, 6},
    {K::Static_Text, -1, "-24", 38, 239, 16, 6},
    {K::Static_Text, -1, "-36", 38, 245, 16, 6},
    {K::Static_Text, -1, "-51", 38, 251, 16, 6},
    {K::Static_Canvas, PLAYER_OUTPUT_METER, nullptr, 56, 221, 66, 34, STYLE_BORDER},
    {K::Static_Text, -1, "1", 6, 258, 8, 8},
    {K::Static_Text, -1, "4", 17, 258, 8, 8},
    {K::Static_Text, -1, "8", 28, 258, 8, 8},
    {K::Static_Text, -1, "1", 56, 258, 8, 8},
    {K::Static_Text, -1, "4", 69, 258, 8, 8},
    {K::Static_Text, -1, "8", 84, 258, 8, 8},
    {K::Static_Text, -1, "12", 100, 258, 10, 8},
    {K::Static_Text, -1, "16", 113, 258, 10, 8},
    {K::Check_Box, PLAYER_RE_RECORD, "Re-Record", 2, 273, 56, 10, kTab},
    {K::Check_Box, ID_SPL_ONLY_EQ, "SPL Only EQ", 60, 273, 66, 10, kTab},
    {K::Check_Box, ID_WIDE_WINDOW, "Wide Window", 2, 285, 56, 10, kTab},
    {K::Radio_Button, PLAYER_LIN_PH, "Lin-PH", 60, 285, 33, 10, kTab | STYLE_GROUP},
    {K::Radio_Button, PLAYER_MIN_PH, "Min-PH", 94, 285, 33, 10, kTab},
    {K::Owner_Draw_Button, PLAYER_PLAY, "Play", 2, 298, 28, 22, kTab},
    {K::Owner_Draw_Button, PLAYER_STOP, "STOP", 32, 298, 28, 22, kTab},
    {K::Static_Text, PLAYER_GAIN_READOUT, "", 64, 298, 62, 10},
    {K::Horizontal_Scroll_Bar, PLAYER_VOLUME, nullptr, 64, 310, 62, 10, kTab},
    {K::Static_Text, PLAYER_PT_TEXT, "Pt=X.XX", 2, 324, 40, 9},
    {K::Static_Text, PLAYER_LT_TEXT, "Lt=21.22", 44, 324, 40, 9},
    {K::Static_Text, PLAYER_D1_TEXT, "D1=7.88", 86, 324, 40, 9},
    {K::Static_Text, PLAYER_FR_TEXT, "Fr=XXXXX", 2, 336, 40, 9},
    {K::Static_Text, PLAYER_DEL_TEXT, "Del=xxx", 44, 336, 40, 9},
    {K::Static_Text, PLAYER_D2_TEXT, "D2=x.xx", 86, 336, 40, 9},
};

}  // namespace

const Dialog_Template toolbox_template{"ComponentCADSelection", "System Design + Player",
                                       "Times New Roman", 10, 0, 0, 128, 345,
                                       STYLE_CAPTION | STYLE_SYSMENU, kControls};
