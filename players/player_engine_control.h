#pragma once
// The engine control the three player dialogs share: the toolbox ("ComponentCADSelection"),
// the player ("Player_TQ") and the WAV player ("WAVE_Player_TQ"). Each dialog procedure runs
// Prepare_Player_Engine when it opens and offers every message to Player_Engine_Message,
// which handles the parts the dialogs have in common (Play/STOP and their faces, volume and
// gain read-out, phase buttons, meters and engine texts, the start, stop and recall timers,
// recording, test tones, moves, close) for the kind of dialog it is told. UI thread only.
#include "platform/messages.h"
#include "platform/window_types.h"

enum class Player_Dialog_Kind { toolbox, player, wav_player };

// The opening set-up of a player dialog, on its WM_INITDIALOG.
void Prepare_Player_Engine(Player_Dialog_Kind kind, Window dialog);

// The shared half of a player dialog's procedure. Returns true when the message was handled
// here; `result` then holds what the procedure returns.
bool Player_Engine_Message(Player_Dialog_Kind kind, Window dialog, Message_Id message,
                           WParam wparam, LParam lparam, LResult& result);

// The Play checks in their order for the dialog's kind, at the sampling-rate index given
// (TQ_Sampling, or a song's rate). Shows the first failing check's box; returns 0 when every
// check passes, else the number of the failed check.
int Check_Play_Settings(Player_Dialog_Kind kind, int sampling_index);

// Loads, validates and solves every channel of the project's configuration in order, writing
// "FL OK" .. into the dialog's labels. Returns false at the first channel that fails
// validation (its box has been shown).
bool Solve_Configured_Channels(Window dialog);

// The stop clean-up, on the dialog's clean-up timer.
void Finish_Stop(Player_Dialog_Kind kind, Window dialog);
