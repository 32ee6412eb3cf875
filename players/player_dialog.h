#pragma once
// The player-only dialog "Player_TQ" ("Player Control"): plays the current project without
// the design tools. Play runs the checks; 1 s later timer 5040 solves every channel of the
// configuration (labels "FL OK" ..) and builds both banks; 1 s later timer 5044 starts the
// engine. Everything else is the shared engine control.
#include "platform/dialog_template.h"
#include "platform/messages.h"
#include "resources/player_control_ids.h"
#include "resources/player_template.h"

LResult Player_TQ_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);
