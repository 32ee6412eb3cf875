#pragma once
// Templates of the WAV player ("WAVE_Player_TQ") and the playlist editor ("Play_List"),
// with their control ids.
#include "platform/dialog_template.h"
#include "resources/player_control_ids.h"

// Control ids of "WAVE_Player_TQ".
enum : int {
  ID_WAV_SONG_LABEL = 37,
  ID_WAV_SONG_TITLE = 36,
};

// Control ids of "Play_List".
enum : int {
  ID_PLAYLIST_VIEW = 2000,
  ID_PLAYLIST_ADD = 2001,
  ID_PLAYLIST_DELETE = 2002,
  ID_PLAYLIST_SAVE = 2003,
  ID_PLAYLIST_LOAD = 2004,
  ID_PLAYLIST_CLEAR = 2006,
  ID_PLAYLIST_DONE = 1,
  ID_PLAYLIST_CANCEL = 2,
};

extern const Dialog_Template wave_player_template;
extern const Dialog_Template play_list_template;
