// "Quillon_Copy_Speaker": copies the whole design of one channel onto others.
#include "design/channel_store.h"
#include "design/pane_state.h"
#include "design/element_dialogs.h"
#include "design/flag_dialogs.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"
#include "records/engine_globals.h"

int copy_speaker_flags[COPY_SPEAKER_FLAG_COUNT] = {};
// Sources and targets share this row order, so a row index must pass through this table before it
// serves as a channel number.
const int copy_speaker_row_channels[COPY_SPEAKER_ROWS] = {
    CHANNEL_FL, CHANNEL_CC, CHANNEL_FR, CHANNEL_RL, CHANNEL_SB,
    CHANNEL_SB2, CHANNEL_RR, CHANNEL_SL, CHANNEL_SR};

namespace {

int g_backup[COPY_SPEAKER_FLAG_COUNT];

// Flag 11, for example, is the third target: ID_COPY_TARGET + 11 - 9.
int Box_Of(int flag) {
  return flag < COPY_SPEAKER_ROWS ? ID_COPY_SOURCE + flag
                                  : ID_COPY_TARGET + flag - COPY_SPEAKER_ROWS;
}

// Makes `flag` the only one set of its group (sources 0..8 or targets 9..17).
void Choose(Window dialog, int flag) {
  const int first = flag < COPY_SPEAKER_ROWS ? 0 : COPY_SPEAKER_ROWS;
  for (int f = first; f < first + COPY_SPEAKER_ROWS; ++f) {
    copy_speaker_flags[f] = f == flag ? 1 : 0;
    Check_Dialog_Button(dialog, Box_Of(f), f == flag ? 1 : 0);
  }
}

// Each chosen source is loaded into the working copy and stored from there into every chosen
// target, which overwrites whatever the working copy held before.
void Copy_Chosen_Channels() {
  bool copied = false;
  for (int s = 0; s < COPY_SPEAKER_ROWS; ++s) {
    if (copy_speaker_flags[s] != 1) continue;
    Load_Channel(copy_speaker_row_channels[s]);
    copied = true;
    for (int t = 0; t < COPY_SPEAKER_ROWS; ++t) {
      if (t == s || copy_speaker_flags[COPY_SPEAKER_ROWS + t] != 1) continue;
      const int channel = copy_speaker_row_channels[t];
      // Besides the design, this writes the edit_tool that the load took from the source, so the
      // target takes over the source's tool as well.
      Store_Channel(channel);
      // A pane paints from its stored record, so it has to be redrawn after the store; a handle of
      // 0 means there is no pane to redraw.
      if (Window pane = pane_windows[channel - 1]) Invalidate_Window(pane, nullptr, true);
    }
  }
  // The copy went through the working copy; the active channel's design is what the panes
  // edit next, so it is loaded again.
  if (copied && active_channel >= 1 && active_channel <= CHANNEL_COUNT) Load_Channel(active_channel);
}

// Turns an id from either range of boxes into its flag, so ID_COPY_TARGET + 4 chooses flag 13; any
// other id returns false and changes nothing.
bool Click(Window dialog, int id) {
  if (id >= ID_COPY_SOURCE && id < ID_COPY_SOURCE + COPY_SPEAKER_ROWS) {
    Choose(dialog, id - ID_COPY_SOURCE);
    return true;
  }
  if (id >= ID_COPY_TARGET && id < ID_COPY_TARGET + COPY_SPEAKER_ROWS) {
    Choose(dialog, COPY_SPEAKER_ROWS + id - ID_COPY_TARGET);
    return true;
  }
  return false;
}

}  // namespace

LResult Copy_Speaker_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam) {
  static const Flag_Dialog kTable{copy_speaker_flags, g_backup, COPY_SPEAKER_FLAG_COUNT,
                                  &Box_Of, &Copy_Chosen_Channels, &Click};
  return Flag_Dialog_Message(kTable, dialog, message, wparam);
}
