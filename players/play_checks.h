#pragma once
// The checks Play runs before any audio starts, as a pure rule on the settings, so the
// dialogs, the start timers and the tests share one table of texts.
#include "players/player_engine_control.h"

struct Play_Settings {
  int configuration_type;  // 0 Stereo .. 6 2.2 BBM
  int input_layout;        // 0 "Inputs 1-2", 1 "1-12", 2 "1-8", 3 "1-6"
  int bass_mode;           // 0 Standard, 1 BBM Input, 2 Summed L+R, 3 BBM Output
  int sample_rate;         // Hz (0 for an index without a rate)
  int buffer_size_index;   // 0..3
};

struct Play_Check_Failure {
  int check;         // 1..9 in the order they run; 0: every check passed
  const char* text;  // the box's text, nullptr when passed
};

Play_Check_Failure First_Failed_Play_Check(Player_Dialog_Kind kind, const Play_Settings& s);

// The settings in force (project record and engine globals) at `sampling_index`.
Play_Settings Current_Play_Settings(int sampling_index);
