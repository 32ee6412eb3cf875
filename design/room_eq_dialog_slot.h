#pragma once
// The room equaliser's dialog lives above the design layer; the frame installs it here at
// start-up so that a right click on a room-EQ element in a pane can open it. UI thread only.
#include "platform/dialog_template.h"
#include "platform/dialogs.h"

// Null arguments uninstall it (a room-EQ element then opens nothing).
void Set_Room_EQ_Dialog(const Dialog_Template* dialog_template, Dialog_Proc procedure);
