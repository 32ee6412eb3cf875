#pragma once
// The profile list dialog "ProjectFile" ("Enter Driver FileNames"): a project-file path for
// each of the ten profiles that the players recall with the digit keys. The paths are
// edited in place in Profile_Paths of the preferences record; Cancel undoes nothing.
#include "platform/window_types.h"

LResult ProjectFile_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);

// Runs profile n's (1..10) open-file dialog with its own file buffer, which keeps the file
// it chose last for the whole run. True and the buffer updated when a file was chosen.
bool Choose_Profile_File(int profile, Window owner);
// The file profile n's Browse dialog chose last ("" before the first choice).
const char* Profile_Browse_File(int profile);
