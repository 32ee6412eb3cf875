// "Player_TQ": the player-only dialog's controls.
#include "resources/player_template.h"

#include "resources/player_control_ids.h"

namespace {

// Given to controls that are never addressed singly: the group box, the decibel scale and the
// channel numbers under the meters. Many rows share it, so a control whose text or state must
// change needs an id of its own.
constexpr int kNoId = -1;

// Each row gives kind, id, text, x, y, width and height. The nine channel labels take consecutive
// ids from PLAYER_FIRST_CHANNEL_LABEL, so the order FL, CC, FR, RL, SB, SB2, RR, SL, SR is part of
// their numbering: SB2 is 60 + 5 = 65. Their columns are 39 units apart; the fifth starts at 6 + 4
// * 39 = 162 and ends at 198, inside the width of 201, so SB2 starts the second row. Texts such as
// "Pt=X.XX" are what the controls hold at first.
const Control_Template kControls[] = {
    {Control_Kind::Group_Box, kNoId, "Inputs --------------------- Outputs", 4, 2, 193, 92},
    {Control_Kind::Static_Canvas, PLAYER_INPUT_METER, nullptr, 10, 14, 56, 66},
    {Control_Kind::Static_Canvas, PLAYER_OUTPUT_METER, nullptr, 90, 14, 100, 66},
    {Control_Kind::Static_Text, kNoId, "1", 10, 82, 6, 8},
    {Control_Kind::Static_Text, kNoId, "4", 28, 82, 6, 8},
    {Control_Kind::Static_Text, kNoId, "8", 58, 82, 6, 8},
    {Control_Kind::Static_Text, kNoId, "0dB", 70, 14, 16, 8},
    {Control_Kind::Static_Text, kNoId, "-6", 70, 24, 16, 8},
    {Control_Kind::Static_Text, kNoId, "-12", 70, 34, 16, 8},
    {Control_Kind::Static_Text, kNoId, "-24", 70, 46, 16, 8},
    {Control_Kind::Static_Text, kNoId, "-36", 70, 58, 16, 8},
    {Control_Kind::Static_Text, kNoId, "-51", 70, 70, 16, 8},
    {Control_Kind::Static_Text, kNoId, "1", 90, 82, 6, 8},
    {Control_Kind::Static_Text, kNoId, "4", 108, 82, 6, 8},
    {Control_Kind::Static_Text, kNoId, "8", 132, 82, 6, 8},
    {Control_Kind::Static_Text, kNoId, "12", 158, 82, 10, 8},
    {Control_Kind::Static_Text, kNoId, "16", 182, 82, 10, 8},
    // Two rows: "SB2 OK" and its neighbours take more than a ninth of the width.
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 0, "FL", 6, 97, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 1, "CC", 45, 97, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 2, "FR", 84, 97, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 3, "RL", 123, 97, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 4, "SB", 162, 97, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 5, "SB2", 6, 107, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 6, "RR", 45, 107, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 7, "SL", 84, 107, 36, 9},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 8, "SR", 123, 107, 36, 9},
    {Control_Kind::Owner_Draw_Button, PLAYER_PLAY, "Play", 20, 122, 45, 25},
    {Control_Kind::Owner_Draw_Button, PLAYER_STOP, "STOP", 130, 122, 45, 25},
    {Control_Kind::Radio_Button, PLAYER_LIN_PH, "Lin-PH", 75, 122, 45, 10},
    {Control_Kind::Radio_Button, PLAYER_MIN_PH, "Min-PH", 75, 135, 45, 10},
    {Control_Kind::Static_Text, PLAYER_GAIN_READOUT, "", 6, 152, 189, 16},
    {Control_Kind::Horizontal_Scroll_Bar, PLAYER_VOLUME, nullptr, 6, 170, 189, 10},
    {Control_Kind::Static_Text, PLAYER_PT_TEXT, "Pt=X.XX", 6, 186, 60, 9},
    {Control_Kind::Static_Text, PLAYER_LT_TEXT, "Lt=21.33", 70, 186, 60, 9},
    {Control_Kind::Static_Text, PLAYER_D1_TEXT, "D1=X.XX", 134, 186, 60, 9},
    {Control_Kind::Static_Text, PLAYER_FR_TEXT, "Fr=XXXXX", 6, 198, 60, 9},
    {Control_Kind::Static_Text, PLAYER_DEL_TEXT, "Del=346", 70, 198, 60, 9},
    {Control_Kind::Static_Text, PLAYER_D2_TEXT, "D2=X.XX", 134, 198, 60, 9},
    {Control_Kind::Static_Text, PLAYER_PROFILE_CAPTION, "Profile Loaded:", 6, 216, 56, 9},
    {Control_Kind::Static_Text, PLAYER_PROFILE_NAME, "", 64, 216, 132, 9},
};

}  // namespace

// A const at namespace scope is local to its source file unless declared extern first, so the
// included header is what lets other files link to this template. The lowest row ends at 216 + 9 =
// 225, which leaves 12 units below it in the height of 237.
const Dialog_Template player_tq_template{"Player_TQ", "Player Control", "Times New Roman", 10, 0, 0,
                                         201, 237, STYLE_CAPTION | STYLE_SYSMENU, kControls};
