#pragma once
// The WAV player "WAVE_Player_TQ": plays the songs of the playlist through the design.
// Play checks the settings, solves every channel and builds the banks, then walks the
// playlist: timer 2005 loads the song at song_index whole into memory, timer 5040 starts
// the workers and the WAV render thread, and the run's end message arms the next load.
// The parts the three player dialogs share go to Player_Engine_Message. UI thread only.
#include "platform/messages.h"
#include "platform/window_types.h"
#include "resources/player_control_ids.h"

inline constexpr unsigned WAV_STATUS_PERIOD_MS = 100;

// Posted by the render thread at the end of each run; wparam holds the Wav_Run_End.
inline constexpr Message_Id MSG_WAV_RUN_ENDED = MSG_USER + 2005;

LResult WAVE_Player_TQ_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);
