#pragma once
// The pane state the element dialogs and Copy Speaker use, until the channel panes bring
// their own declarations of it.
#include "records/channel_record.h"
#include "platform/window_types.h"

// Handle of each channel's pane, index channel number - 1; 0 while the pane is not shown.
extern Window pane_windows[CHANNEL_COUNT];
// Index (0..31) of the working copy's element whose dialog is open.
extern int selected_element;
