// Stand-ins until the shared player engine control lands: nothing is handled and every check
// passes.
#include "players/player_engine_control.h"

void Prepare_Player_Engine(Player_Dialog_Kind, Window) {}

bool Player_Engine_Message(Player_Dialog_Kind, Window, Message_Id, WParam, LParam, LResult&) {
  return false;
}

int Check_Play_Settings(Player_Dialog_Kind, int) { return 0; }

bool Solve_Configured_Channels(Window) { return true; }

void Finish_Stop(Player_Dialog_Kind, Window) {}
