#pragma once
// The engine's figures as the player dialogs show them: which text goes into which control.
// The engine publishes values only (engine/engine_status.h, engine/wav_run.h); the control
// ids are the dialogs' own (resources/player_control_ids.h). UI thread.
#include <string>
#include <vector>

#include "engine/engine_status.h"
#include "engine/wav_run.h"

struct Control_Text {
  int control;
  std::string text;
};

// The live players: "Pt=%u.%u  ", "Lt=%u.%u", "Fr=%d", "D1=%u.%u  " into the D1 text whose
// turn it is (the two take turns packet by packet), "Buffers=%d ".
std::vector<Control_Text> Engine_Status_Texts(const Engine_Status& status);

// The WAV player: "Played=%u.%u%", "Fr=%d", "Pt=%u.%u  " and "Lt=%u.%u" into the Lt text
// whose turn it is (they take turns block by block).
std::vector<Control_Text> Wav_Status_Texts(const Wav_Run_Status& status);
