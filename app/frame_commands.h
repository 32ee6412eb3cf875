#pragma once
// The frame's menu commands: their guards, the file commands with their questions, the
// title rule and the last-file menu items, the window commands and the system designs.
#include <cstddef>

#include "platform/window_types.h"
#include "records/frame_title.h"  // the title rule and last-file items the commands use
#include "resources/main_menu.h"


// "all": refused while audio runs or a player dialog or the playlist is open; "play":
// refused only while audio runs; "none": never refused.
enum class Command_Guard { none, play, all };
Command_Guard Frame_Command_Guard(int id);
// True when the guard refuses the command now.
bool Frame_Command_Refused(Command_Guard guard);

// File-name buffers of the driver and project dialogs, kept from one use to the next.
extern char driver_file_path[2048];
extern char driver_file_title[2048];
extern char project_file_path[2048];
extern char project_file_title[2048];

// "Pen Colours" (310): the pen colour window, only while it and the preferences are closed.
void Pen_Colours_Command(Window frame);

// Runs menu command `id` of the frame. Returns true with `*result` when the frame
// procedure must return that result at once; false when the message goes on to the
// default frame processing (also for every id without a case).
bool Run_Frame_Command(Window frame, int id, LResult* result);
