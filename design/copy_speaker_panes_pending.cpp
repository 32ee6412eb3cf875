/*
 * Defines the pane handles and element index, zero at start-up.
 */
#include "design/copy_speaker_panes_pending.h"

Window pane_windows[CHANNEL_COUNT] = {};
int selected_element = 0;
