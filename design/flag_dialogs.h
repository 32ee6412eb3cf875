#pragma once
// What the copy-speaker and plot-control dialogs share: a table of 0/1 flags shown as plain
// check boxes. On opening the flags are backed up and the box of every flag that is exactly 1
// is ticked; Done (after `on_done`) and the system menu's close end the dialog with 1, Cancel
// puts the backup back and ends with 0; any other command goes to `on_click`.
#include "platform/messages.h"
#include "platform/window_types.h"

struct Flag_Dialog {
  int* flags;
  int* backup;
  int count;
  int (*box_of)(int flag);
  void (*on_done)();                        // nullptr: nothing to do
  bool (*on_click)(Window dialog, int id);  // true when the id was one of its boxes
};

LResult Flag_Dialog_Message(const Flag_Dialog& table, Window dialog, Message_Id message,
                            WParam wparam);
