/*
 * Works directly on the caller's flag arrays and keeps no state between messages, so cancelling
 * relies on the copy taken at initialisation.
 */
#include "design/flag_dialogs.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"

LResult Flag_Dialog_Message(const Flag_Dialog& table, Window dialog, Message_Id message,
                            WParam wparam) {
  switch (message) {
    case MSG_INITDIALOG:
      std::copy(table.flags, table.flags + table.count, table.backup);
      // Any value other than 1, such as 2, shows as an unticked box, and showing it does not
      // change the stored value.
      for (int f = 0; f < table.count; ++f)
        Check_Dialog_Button(dialog, table.box_of(f), table.flags[f] == 1 ? 1 : 0);
      return 1;
    case MSG_CLOSE:
      // The system menu's close keeps the choices made and does nothing else.
      End_Dialog(dialog, 1);
      return 1;
    case MSG_COMMAND: {
      const int id = static_cast<int>(Low_Word(wparam));
      if (id == IDOK) {
        // Runs before the dialog ends, so the callback sees the final flags while the window still
        // exists.
        if (table.on_done) table.on_done();
        End_Dialog(dialog, 1);
        return 1;
      }
      if (id == IDCANCEL) {
        std::copy(table.backup, table.backup + table.count, table.flags);
        End_Dialog(dialog, 0);
        return 1;
      }
      return table.on_click(dialog, id) ? 1 : 0;
    }
    default:
      return 0;
  }
}
