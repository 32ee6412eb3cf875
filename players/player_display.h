#pragma once
// The player dialogs' display timer: draws the level meters and the engine's texts from
// what the audio threads publish (they never touch a window), shows the title of a run
// that ended by itself and then runs the stop clean-up.
#include "players/player_engine_control.h"

// The dialog has started a run / the run's clean-up is done.
void Note_Run_Started(Window dialog);
void Note_Run_Finished(Window dialog);
bool Run_Started_By(Window dialog);

void Player_Display_Tick(Player_Dialog_Kind kind, Window dialog);

// The run this dialog started has ended and neither STOP nor a recall is on its way: the
// engine ended it (a card fault, a time-out). Shows why and runs the stop clean-up. Does
// nothing for a run that is still playing, that another dialog started, or that was
// cleaned up already (a late end message).
void Finish_Run_Ended_By_Itself(Player_Dialog_Kind kind, Window dialog);
