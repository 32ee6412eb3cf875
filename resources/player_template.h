#pragma once
// "Player_TQ" ("Player Control"): the player-only dialog; its control ids are the shared
// player controls (resources/player_control_ids.h).
#include "platform/dialog_template.h"

extern const Dialog_Template player_tq_template;
