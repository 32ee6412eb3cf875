#pragma once
// Templates of the WAV player ("WAVE_Player_TQ") and the playlist editor ("Play_List"),
// with their control ids.
#include "platform/dialog_template.h"

// Control ids of "WAVE_Player_TQ".
enum : int {
  ID_WAV_INPUT_METER = 10128,
  ID_WAV_OUTPUT_METER = 10129,
  ID_WAV_LABEL_FL = 60,  // .. 68: "FL", "CC", "FR", "RL", "SB", "SB2", "RR", "SL", "SR"
  ID_WAV_PLAY = 5000,
  ID_WAV_STOP = 5010,
  ID_WAV_GAIN = 30,
  ID_WAV_VOLUME = 5020,
  ID_WAV_LIN_PHASE = 4912,
  ID_WAV_MIN_PHASE = 4913,
  ID_WAV_PROCESS_TIME = 50,
  ID_WAV_PERIOD_A = 5032,
  ID_WAV_PERIOD_B = 5036,
  ID_WAV_PLAYED = 5030,
  ID_WAV_FRAMES = 5034,
  ID_WAV_BYTES = 5031,
  ID_WAV_PROFILE_LABEL = 190,
  ID_WAV_PROFILE_NAME = 35,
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
