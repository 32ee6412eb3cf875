#pragma once
// The auto-start chain: after start-up (or a project open) with Autostart set, one-shot
// frame timers load the last project, press the design dialog's channel buttons in the
// order of the configuration, 500 ms apart, and finally press Play. Each button timer
// names its successor by configuration type.
#include <cstddef>

#include "platform/window_types.h"
#include "records/frame_title.h"
#include "resources/frame_timer_ids.h"

inline constexpr int AUTO_START_LOAD_DELAY_MS = 100;
inline constexpr int AUTO_START_STEP_MS = 500;
inline constexpr int PLAYER_AUTO_START_TIMER = 5040;
inline constexpr int PLAYER_AUTO_START_DELAY_MS = 3000;

// Channel-button command ids of the design dialog, and its Play command.
inline constexpr int ID_BUTTON_FRONT_LEFT = 20001;
inline constexpr int ID_BUTTON_FRONT_RIGHT = 20002;
inline constexpr int ID_BUTTON_CENTRE = 20003;
inline constexpr int ID_BUTTON_REAR_LEFT = 20004;
inline constexpr int ID_BUTTON_REAR_RIGHT = 20005;
inline constexpr int ID_BUTTON_SUB = 20006;
inline constexpr int ID_BUTTON_SUB_2 = 20007;
inline constexpr int ID_BUTTON_SIDE_LEFT = 20008;
inline constexpr int ID_BUTTON_SIDE_RIGHT = 20009;
inline constexpr int ID_PLAY = 5000;

// Button pressed by timer 10101..10109; 0 for any other id.
int Auto_Start_Button(int timer_id);

// Timer that follows `timer_id` (10101..10109) for `configuration_type`; 0 when the chain ends.
int Auto_Start_Next_Timer(int timer_id, int configuration_type);

// ---- The chain on the frame's timers ---------------------------------------------------
// loaded_profile_name (records/frame_title.h) is the file-name part of what it loaded last.

// MSG_TIMER of the frame. 10100 loads Last_Project_File and opens the windows of the start
// mode; 10101..10109 press one channel button of the design dialog each and arm the next;
// 10110 presses Play and sets the title. Every timer is one-shot. Returns 1, or 0 when the
// project file could not be opened.
LResult Handle_Frame_Timer(Window frame, WParam timer_id);
