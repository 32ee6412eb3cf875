#pragma once
// The player hot keys: while a player dialog is open a message filter turns keys into live
// changes of the playback (volume, phase, port trims, bass level, reset, profile recall),
// shown in the dialog's title. Every key is passed on to the next hook as well.
#include "platform/keyboard_hook.h"
#include "players/player_engine_control.h"

extern Hook player_hook;
extern float last_trim_gain;
extern int profile_key;  // 1..9: profiles 1..9, 0: profile 10

// Acts on one keyboard message for the dialog (WM_KEYDOWN key codes, WM_CHAR for "m" and
// "l"), whatever modal_dialog_open says. Returns true when the key was one of the hot keys.
bool Apply_Player_Hot_Key(Player_Dialog_Kind kind, Window dialog, const Message& message);

// The three hook procedures: each acts only for code >= 0, modal_dialog_open 0 and its host
// dialog open, and always returns what the next hook returns.
LResult ComponentCADSelection_Hook_Proc(int code, WParam wparam, Message* message);
LResult Player_TQ_Hook_Proc(int code, WParam wparam, Message* message);
LResult WAVE_Player_TQ_Hook_Proc(int code, WParam wparam, Message* message);

Message_Filter_Proc Player_Hook_Proc(Player_Dialog_Kind kind);
