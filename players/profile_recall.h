#pragma once
// Profile recall: the recall timer of a player dialog loads the profile the digit key chose
// as the current project and brings the dialog's engine settings up to date. The toolbox
// then replays its channel buttons and Play through the frame's auto-start chain, the
// player solves and starts again by itself, the WAV player stays stopped.
#include "players/player_engine_control.h"

// The Profile_Paths entry of a digit key: 1..9 -> 0..8, 0 -> 9 (profile 10).
int Profile_Slot_For_Key(int key);

void Recall_Profile(Player_Dialog_Kind kind, Window dialog);
