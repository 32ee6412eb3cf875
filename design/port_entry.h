#pragma once
// The port step of Done in the input-port and output-port dialogs: the port edit is read
// (at most 4 characters) and compared with the port text shown when the dialog opened.
#include <string>

#include "platform/window_types.h"

enum class Port_Entry { unchanged, accepted, refused };

struct Port_Rules {
  int param_slot;          // the element parameter that holds the port
  int max_port;            // ports run 1..max_port
  const char* taken_text;  // warning when a stored element of channels 1..6 uses the port
  const char* range_text;  // refusal of a port outside 1..max_port (or not a number)
};

// The port as the dialog remembers it: the text shown and the value it stands for (at
// opening the field's own value, so that putting it back restores it exactly).
struct Remembered_Port {
  std::string text;
  float value = 0;
};

// `port` is the element's field. An edit whose integer value equals the remembered text's
// changes nothing. A new port is stored and, when its value is outside the range or is not
// finite, refused: the field gets the remembered value back and the edit the remembered text.
// An accepted port becomes the remembered one.
Port_Entry Enter_Port(Window dialog, int edit_id, float& port, Remembered_Port& remembered,
                      const Port_Rules& rules);

// True when any element of the stored records of channels 1..6 holds `port` in `param_slot`.
bool Port_Already_Allocated(int param_slot, float port);
