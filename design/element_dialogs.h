#pragma once
// The modal dialogs that edit one element of the working copy (opened by a right click in a
// channel pane, on selected_element), and the copy-speaker and plot-control dialogs opened
// from the toolbox. The opener runs them with Dialog_Box(template, owner, procedure, 0).
// UI thread only.
#include "platform/dialog_template.h"
#include "platform/messages.h"
#include "platform/window_types.h"
#include "resources/element_dialog_ids.h"

LResult Enter_Input_Port_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                     LParam lparam);
LResult Enter_Output_Port_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                      LParam lparam);
LResult Enter_Behringer_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam);
LResult Copy_Speaker_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                 LParam lparam);
LResult Plot_Control_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                 LParam lparam);

// The copy-speaker choices: entry r (0..8) marks dialog row r as the source, 9 + r as a
// target. They live for the run; the toolbox sets entries 0 and 9 when it opens.
inline constexpr int COPY_SPEAKER_FLAG_COUNT = 2 * COPY_SPEAKER_ROWS;
extern int copy_speaker_flags[COPY_SPEAKER_FLAG_COUNT];
// Channel number (1..9) of each dialog row; rows 5 and 6 are SB2 and RR.
extern const int copy_speaker_row_channels[COPY_SPEAKER_ROWS];

// The last driver file chosen with Browse (any driver element); emptied by "Clear Loaded
// Driver". It is where the next file dialog starts.
inline constexpr int DRIVER_BROWSE_PATH_SIZE = 2048;
extern char driver_browse_path[DRIVER_BROWSE_PATH_SIZE];

// Fills the driver file dialog's request (filter, default extension, owner).
void Init_Driver_Browse_Dialog(Window owner);
// Runs it; true when a file was chosen, with its full path in `path_buffer` and its file name
// in `title_buffer` (2,048 bytes each). On cancel neither buffer changes.
bool Browse_Driver_File(Window owner, char* path_buffer, char* title_buffer);

// The openers. Each returns what the dialog returned.
// Runs the dialog of element `element` (0..31) of the working copy, owned by `owner`: sets
// selected_element, holds modal_dialog_open at 1 and afterwards stores the working copy into
// channel `channel`. Returns -1 and opens nothing for an element without a dialog here
// (junction, ground, room EQ, or an index outside the list).
// A room-EQ element opens the dialog the frame installs (design/room_eq_dialog_slot.h).
LResult Open_Element_Dialog(Window owner, int channel, int element);
// Toolbox "Copy Speaker": refused (returns 0) while playing.
LResult Open_Copy_Speaker(Window owner);
// Toolbox "Curve Selection": refused (returns 0) while playing. After Done or the close box
// the working copy is validated again (which sets the curves' Visible words) and the design
// plot is repainted, or opened when it is closed, and brought to the top.
LResult Open_Plot_Control(Window owner);
