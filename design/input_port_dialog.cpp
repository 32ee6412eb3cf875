// "EnterInputPort": the sound-card input port of an input element.
#include <string>

#include "design/channel_store.h"
#include "design/dialog_numbers.h"
#include "design/element_dialogs.h"
#include "design/port_entry.h"
#include "design/selected_element_dialog.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"

namespace {

// The port shown when the dialog opened.
Remembered_Port g_port;

// The limit 9 has to agree with the range spelled out in the second message.
const Port_Rules kInputPortRules{
    P_INPUT_PORT, 9, "WARNING! This INPUT Port Number Is Already Allocated",
    "INPUT Port Is Out Of Range (1....9)\n\nPort 9 is a Phantom Port used for BBM"};

}  // namespace

// Edits the selected element's port in place. The value shown at opening stays in the single
// g_port until OK or Cancel, so two of these dialogs must not be open together.
LResult Enter_Input_Port_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                     LParam) {
  switch (message) {
    case MSG_INITDIALOG:
      // Has to come first, because the lines below read the selected element's parameters.
      if (Ended_Without_Element(dialog)) return 1;
      g_port.value = Selected_Params()[P_INPUT_PORT];
      g_port.text = Format_Number("%.0f", g_port.value);
      Set_Dialog_Item_Text(dialog, ID_PORT_EDIT, g_port.text.c_str());
      Show_Dialog_Number(dialog, ID_PORT_NODE, "[Node %.0f]", Selected_Params()[P_INPUT_NODE]);
      return 1;
    case MSG_COMMAND:
      switch (Low_Word(wparam)) {
        case IDOK:
          // A refused entry leaves the dialog open so that the user can correct it.
          if (Enter_Port(dialog, ID_PORT_EDIT, Selected_Params()[P_INPUT_PORT], g_port,
                         kInputPortRules) != Port_Entry::refused)
            End_Dialog(dialog, IDOK);
          return 1;
        case IDCANCEL:
          // Writes back the opening value, so the element ends as it began even if the field
          // changed meanwhile.
          Selected_Params()[P_INPUT_PORT] = g_port.value;
          End_Dialog(dialog, IDCANCEL);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
