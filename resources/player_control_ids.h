#pragma once
// Control and timer ids the three player dialogs share (the toolbox "ComponentCADSelection",
// the player "Player_TQ" and the WAV player "WAVE_Player_TQ"): their templates, the shared
// engine control, each dialog's own procedure and the tests all take them from here.

enum Player_Control : int {
  PLAYER_GAIN_READOUT = 30,
  PLAYER_PROFILE_NAME = 35,
  PLAYER_PROFILE_CAPTION = 190,     // "Profile Loaded:" (player and WAV player)
  PLAYER_PT_TEXT = 50,
  PLAYER_FIRST_CHANNEL_LABEL = 60,  // 60..68: "FL" .. "SR"
  PLAYER_D1_TEXT = 5030,            // WAV player: "Played=x.xx"
  PLAYER_D2_TEXT = 5031,            // WAV player: the loaded song's "%d Bytes"
  PLAYER_LT_TEXT = 5032,            // the render period; the WAV player alternates 5032/5036
  PLAYER_FR_TEXT = 5034,
  PLAYER_DEL_TEXT = 5036,           // live players: "Del=%d"; WAV player: second "Lt=" text
  PLAYER_PLAY = 5000,
  PLAYER_STOP = 5010,
  PLAYER_VOLUME = 5020,
  PLAYER_TEST_TONES = 4811,
  PLAYER_RE_RECORD = 4911,
  PLAYER_LIN_PH = 4912,
  PLAYER_MIN_PH = 4913,
  PLAYER_INPUT_METER = 10128,
  PLAYER_OUTPUT_METER = 10129,
};

// Timers of the player dialogs.
enum Player_Timer : int {
  PLAYER_TIMER_WAV_SONG_LOAD = 2005,  // WAV player: load the song at song_index
  PLAYER_TIMER_WAV_STATUS = 2006,     // WAV player: the render thread's figures into the texts
  PLAYER_TIMER_START = 5040,          // toolbox: start; player: solve and build; WAV: start
  PLAYER_TIMER_SECOND_START = 5044,   // player: start; WAV player: stop clean-up
  PLAYER_TIMER_WAV_CLEANUP = PLAYER_TIMER_SECOND_START,
  PLAYER_TIMER_WAV_RECALL = 5045,
  PLAYER_TIMER_PLAYER_CLEANUP = 10110,
  PLAYER_TIMER_RECALL = 10111,
  PLAYER_TIMER_TOOLBOX_CLEANUP = 10112,
  PLAYER_TIMER_DISPLAY = 10130,       // meters and engine texts, while the dialog is open
};
