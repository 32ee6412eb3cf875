/*
 * Lays out the toolbox that joins the design tools and the player in one narrow window. From top
 * to bottom come the palette with its tools, the plot buttons, the meters, the options, the
 * transport controls and the engine's texts. The design controls take their ids from
 * Toolbox_Control, while the player controls use the shared player ids, so the same id stands for
 * the matching control in the other player dialogs.
 */
#include "resources/toolbox_template.h"

namespace {

// As in Windows, this lets the Tab key reach a control. The check boxes, buttons and scroll bar
// carry it; canvases, texts and group boxes do not.
constexpr std::uint32_t kTab = STYLE_TABSTOP;
using K = Control_Kind;

// The channel buttons form a grid with columns at x = 6, 46 and 86, but their ids do not follow
// it: Centre, second in the row, is 20003 and Front Right is 20002. Take a channel from the id,
// not from its place. STYLE_GROUP on Lin-PH starts a radio group that Min-PH continues; no later
// row starts another, so a radio button added below would join it. The six scale labels, 8 units
// each from y = 194, end at 242 with the meters.
constexpr Control_Template kControls[] = {
    {K::Static_Canvas, ID_PALETTE, nullptr, 0, 0, 28, 100},
    {K::Check_Box, ID_TOOL_DRAW, "Draw", 34, 4, 60, 10, kTab},
    {K::Check_Box, ID_TOOL_MOVE, "Move", 34, 16, 60, 10, kTab},
    {K::Check_Box, ID_TOOL_WIPE_COMPONENT, "Wipe Comp", 34, 28, 60, 10, kTab},
    {K::Check_Box, ID_TOOL_WIPE_WIRE, "Wipe Wire", 34, 40, 60, 10, kTab},
    {K::Check_Box, ID_SHOW_NODES, "Show Nodes", 34, 58, 70, 10, kTab},
    {K::Check_Box, ID_SHOW_RASTER, "Show Raster", 34, 70, 70, 10, kTab},
    {K::Push_Button, ID_COPY_SPEAKER, "Copy Speaker", 34, 84, 64, 14, kTab},
    // Beside the palette's lower end (it paints 240 pixels, 129 dialog units in the
    // template's font), so that the meters below get the height their scale labels need.
    {K::Push_Button, PLAYER_TEST_TONES, "Test Tones", 34, 100, 38, 14, kTab},
    {K::Push_Button, ID_CURVE_SELECTION, "Curve Selection", 74, 100, 53, 14, kTab},
    {K::Push_Button, ID_CLEAR_PLOTS, "Clear Plots", 34, 115, 38, 14, kTab},
    {K::Group_Box, -1, "Frequency Response Plots", 2, 129, 124, 54},
    {K::Push_Button, ID_CHANNEL_FRONT_LEFT, "Front Left", 6, 138, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_CENTRE, "Centre", 46, 138, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_FRONT_RIGHT, "Front Right", 86, 138, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_SIDE_LEFT, "Side Left", 6, 152, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_SIDE_RIGHT, "Side Right", 46, 152, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_REAR_LEFT, "Rear Left", 86, 152, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_SUB, "Sub", 6, 166, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_SUB_2, "Sub 2", 46, 166, 38, 13, kTab},
    {K::Push_Button, ID_CHANNEL_REAR_RIGHT, "Rear Right", 86, 166, 38, 13, kTab},
    // The meters are as tall as their six scale labels, one text line each.
    {K::Group_Box, -1, "Inputs --------------------- Outputs", 2, 185, 124, 72},
    {K::Static_Canvas, PLAYER_INPUT_METER, nullptr, 6, 194, 30, 48, STYLE_BORDER},
    {K::Static_Text, -1, "0dB", 38, 194, 16, 8},
    {K::Static_Text, -1, "-6", 38, 202, 16, 8},
    {K::Static_Text, -1, "-12", 38, 210, 16, 8},
    {K::Static_Text, -1, "-24", 38, 218, 16, 8},
    {K::Static_Text, -1, "-36", 38, 226, 16, 8},
    {K::Static_Text, -1, "-51", 38, 234, 16, 8},
    {K::Static_Canvas, PLAYER_OUTPUT_METER, nullptr, 56, 194, 66, 48, STYLE_BORDER},
    {K::Static_Text, -1, "1", 6, 245, 8, 8},
    {K::Static_Text, -1, "4", 17, 245, 8, 8},
    {K::Static_Text, -1, "8", 28, 245, 8, 8},
    {K::Static_Text, -1, "1", 56, 245, 8, 8},
    {K::Static_Text, -1, "4", 69, 245, 8, 8},
    {K::Static_Text, -1, "8", 84, 245, 8, 8},
    {K::Static_Text, -1, "12", 100, 245, 10, 8},
    {K::Static_Text, -1, "16", 113, 245, 10, 8},
    {K::Check_Box, PLAYER_RE_RECORD, "Re-Record", 2, 259, 56, 10, kTab},
    {K::Check_Box, ID_SPL_ONLY_EQ, "SPL Only EQ", 60, 259, 66, 10, kTab},
    {K::Check_Box, ID_WIDE_WINDOW, "Wide Window", 2, 271, 56, 10, kTab},
    {K::Radio_Button, PLAYER_LIN_PH, "Lin-PH", 59, 271, 33, 10, kTab | STYLE_GROUP},
    {K::Radio_Button, PLAYER_MIN_PH, "Min-PH", 93, 271, 35, 10, kTab},
    {K::Owner_Draw_Button, PLAYER_PLAY, "Play", 2, 296, 28, 22, kTab},
    {K::Owner_Draw_Button, PLAYER_STOP, "STOP", 32, 296, 28, 22, kTab},
    // The read-out has a row of its own: "Gain = -42dB (0.008)" in the system font is
    // wider than the room beside Play and STOP.
    {K::Static_Text, PLAYER_GAIN_READOUT, "", 2, 284, 124, 10},
    {K::Horizontal_Scroll_Bar, PLAYER_VOLUME, nullptr, 64, 302, 62, 10, kTab},
    {K::Static_Text, PLAYER_PT_TEXT, "Pt=X.XX", 2, 322, 40, 9},
    {K::Static_Text, PLAYER_LT_TEXT, "Lt=21.22", 44, 322, 40, 9},
    {K::Static_Text, PLAYER_D1_TEXT, "D1=7.88", 86, 322, 40, 9},
    {K::Static_Text, PLAYER_FR_TEXT, "Fr=XXXXX", 2, 334, 40, 9},
    {K::Static_Text, PLAYER_DEL_TEXT, "Del=xxx", 44, 334, 40, 9},
    {K::Static_Text, PLAYER_D2_TEXT, "D2=x.xx", 86, 334, 40, 9},
};

}  // namespace

// There is little room to spare: Min-PH ends at 93 + 35 = 128, the full width, and the last texts
// end at 343 of 345. Dialog units follow the font while the palette paints in pixels, so another
// font would shift the controls against the palette.
const Dialog_Template toolbox_template{"ComponentCADSelection", "System Design + Player",
                                       "Times New Roman", 10, 0, 0, 128, 345,
                                       STYLE_CAPTION | STYLE_SYSMENU, kControls};
