#pragma once
// The element dialogs edit element selected_element of the working copy. Opened on anything
// else (no working copy, an index outside 0..31) a dialog ends at once with IDCANCEL and
// changes nothing.
#include "design/channel_store.h"
#include "design/pane_state.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"

inline bool Ended_Without_Element(Window dialog) {
  if (work_channel && selected_element >= 0 && selected_element < MAX_ELEMENTS) return false;
  End_Dialog(dialog, IDCANCEL);
  return true;
}

inline Element_Params& Selected_Params() { return work_channel->Params[selected_element]; }
