#pragma once
// The frame's driver and project file commands: the last-chance questions, the file
// dialogs with modal_dialog_open set around them, and on success the windows, the title,
// the last-file paths and their menu items.
#include "platform/window_types.h"

// 101 "Open Driver File" and 113 "Last Driver File" (which starts the dialog at that path).
void Open_Driver_Command(Window frame);
void Open_Last_Driver_Command(Window frame);
// 102 "Save Driver As": proposes the name derived from the block size and rate.
void Save_Driver_Command(Window frame);
// 103 "Open Project File " and 114 "Last Project File".
void Open_Project_Command(Window frame);
void Open_Last_Project_Command(Window frame);
// 104 "Save Project As  ".
void Save_Project_Command(Window frame);
