/*
 * Lays out two dialogs: the WAV player, with meters, transport, status texts and song title, and
 * the playlist editor, with a column of buttons beside a list. Both build on one set of window
 * styles. The player's rows use the shared player ids, some of them for other contents than in the
 * live players, and add two ids for the song texts.
 */
#include "resources/wav_player_templates.h"

#include "platform/window_types.h"

namespace {

// Both dialogs use this set; the playlist editor adds the modal frame to it.
constexpr std::uint32_t kDialogStyle = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU;
constexpr std::uint32_t kButton = STYLE_TABSTOP;

// The ids keep their shared names, but the texts differ from the live players': D1 holds
// "Played=", D2 the byte count, and DEL a second "Lt=". Code that writes "Del=" by id would
// overwrite that render period here. The phase buttons are of the automatic kind, unlike the plain
// radio buttons in the other two player dialogs, and STYLE_GROUP on the first makes the pair one
// group.
const Control_Template kWavePlayerControls[] = {
    {Control_Kind::Static_Canvas, PLAYER_INPUT_METER, nullptr, 5, 5, 90, 60, CONTROL_CLIENT_EDGE},
    {Control_Kind::Static_Canvas, PLAYER_OUTPUT_METER, nullptr, 100, 5, 96, 60, CONTROL_CLIENT_EDGE},
    // Two rows: "SB2 OK" and its neighbours take more than a ninth of the width.
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 0, "FL", 5, 68, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 1, "CC", 44, 68, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 2, "FR", 83, 68, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 3, "RL", 122, 68, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 4, "SB", 161, 68, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 5, "SB2", 5, 77, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 6, "RR", 44, 77, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 7, "SL", 83, 77, 36, 8},
    {Control_Kind::Static_Text, PLAYER_FIRST_CHANNEL_LABEL + 8, "SR", 122, 77, 36, 8},
    {Control_Kind::Owner_Draw_Button, PLAYER_PLAY, "Play", 5, 89, 45, 25, kButton},
    {Control_Kind::Owner_Draw_Button, PLAYER_STOP, "STOP", 55, 89, 45, 25, kButton},
    {Control_Kind::Auto_Radio_Button, PLAYER_LIN_PH, "Lin-PH", 110, 89, 40, 10, kButton | STYLE_GROUP},
    {Control_Kind::Auto_Radio_Button, PLAYER_MIN_PH, "Min-PH", 110, 103, 40, 10, kButton},
    {Control_Kind::Static_Text, PLAYER_GAIN_READOUT, "", 5, 119, 191, 14},
    {Control_Kind::Horizontal_Scroll_Bar, PLAYER_VOLUME, nullptr, 5, 136, 191, 10},
    {Control_Kind::Static_Text, PLAYER_PT_TEXT, "Pt=X.XX", 5, 151, 45, 8},
    {Control_Kind::Static_Text, PLAYER_LT_TEXT, "Lt=21.33", 55, 151, 45, 8},
    {Control_Kind::Static_Text, PLAYER_DEL_TEXT, "Lt=21.33", 105, 151, 45, 8},
    {Control_Kind::Static_Text, PLAYER_D1_TEXT, "Played=x.xx", 5, 163, 60, 8},
    {Control_Kind::Static_Text, PLAYER_FR_TEXT, "Fr=XXXXX", 70, 163, 50, 8},
    {Control_Kind::Static_Text, PLAYER_D2_TEXT, "Bytes", 125, 163, 71, 8},
    {Control_Kind::Static_Text, PLAYER_PROFILE_CAPTION, "Profile Loaded:", 5, 179, 60, 8},
    {Control_Kind::Static_Text, PLAYER_PROFILE_NAME, "", 5, 189, 191, 8},
    {Control_Kind::Static_Text, ID_WAV_SONG_LABEL, "Current Song:", 5, 205, 60, 8},
    {Control_Kind::Static_Text, ID_WAV_SONG_TITLE, "", 5, 215, 191, 8},
};

// The list view (id 2000) is made by the dialog when it opens, in pixels.
const Control_Template kPlayListControls[] = {
    {Control_Kind::Default_Push_Button, ID_PLAYLIST_ADD, "Add Song", 480, 10, 60, 15, kButton},
    {Control_Kind::Default_Push_Button, ID_PLAYLIST_DELETE, "Delete Song", 480, 30, 60, 15, kButton},
    {Control_Kind::Default_Push_Button, ID_PLAYLIST_SAVE, "Save Playlist", 480, 50, 60, 15, kButton},
    {Control_Kind::Default_Push_Button, ID_PLAYLIST_LOAD, "Load Playlist", 480, 70, 60, 15, kButton},
    {Control_Kind::Default_Push_Button, ID_PLAYLIST_CLEAR, "Clear Playlist", 480, 90, 60, 15, kButton},
    {Control_Kind::Default_Push_Button, ID_PLAYLIST_DONE, "Done", 480, 160, 60, 15, kButton},
    {Control_Kind::Default_Push_Button, ID_PLAYLIST_CANCEL, "Cancel", 480, 180, 60, 15, kButton},
};

}  // namespace

// The size is in dialog units; the song title, the lowest row, ends at 215 + 8 = 223 of 245.
const Dialog_Template wave_player_template{
    "WAVE_Player_TQ", "Player Control", "Times New Roman", 10, 0, 0, 201, 245, kDialogStyle,
    kWavePlayerControls};

// The buttons start at x = 480, which leaves the space to their left for the list view. The
// buttons scale with this font but the list is sized in pixels, so a change of font or of button
// position has to be checked against the list's size.
const Dialog_Template play_list_template{
    "Play_List", "Playlist Editor", "Times New Roman", 10, 0, 0, 600, 400,
    kDialogStyle | DIALOG_MODAL_FRAME, kPlayListControls};
