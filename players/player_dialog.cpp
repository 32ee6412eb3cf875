/*
 * Prepares the engine when the dialog opens and passes every other message to the shared engine
 * control as the player kind.
 */
#include "players/player_dialog.h"

#include "players/player_engine_control.h"

LResult Player_TQ_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  if (message == MSG_INITDIALOG) {
    Prepare_Player_Engine(Player_Dialog_Kind::player, dialog);
    return 1;
  }
  LResult result = 0;
  if (Player_Engine_Message(Player_Dialog_Kind::player, dialog, message, wparam, lparam, result))
    return result;
  return 0;
}
