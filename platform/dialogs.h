#pragma once
// Dialogs from templates (dialog_template.h). A dialog procedure has the shape of a window
// procedure and returns non-zero for a message it handled; what it leaves is handled by
// the layer (Return presses the default button, Escape and the close box send MSG_COMMAND
// IDCANCEL, focus moves with Tab). Control notifications arrive as MSG_COMMAND,
// MSG_HSCROLL / MSG_VSCROLL and MSG_NOTIFY. UI thread only.
#include <cstddef>
#include <string>

#include "platform/dialog_template.h"
#include "platform/messages.h"
#include "platform/window_types.h"

using Dialog_Proc = Window_Proc;

// Modal: creates the dialog owned by `owner`, sends MSG_INITDIALOG with `param`, disables
// the owner and runs a nested loop until End_Dialog; returns End_Dialog's result (-1 when
// the dialog could not be made). Goes through the modal provider (modal_dialogs.h), so a
// test may script it.
LResult Dialog_Box(const Dialog_Template& dialog_template, Window owner, Dialog_Proc procedure,
                   LParam param);
// The real modal run behind Dialog_Box, without the provider. `before_loop`, when given,
// is called with the dialog after MSG_INITDIALOG and before the loop starts (tests act on
// the dialog there; when it ends the dialog, no loop runs).
LResult Run_Modal_Dialog(const Dialog_Template& dialog_template, Window owner,
                         Dialog_Proc procedure, LParam param,
                         void (*before_loop)(Window dialog, void* context) = nullptr,
                         void* context = nullptr);

// Modeless: creates the dialog, sends MSG_INITDIALOG and returns it. It is shown when the
// template has STYLE_VISIBLE, else on Show_Window. With DIALOG_CONTROL or STYLE_CHILD the
// dialog is a page inside `owner` (e.g. a tab control), placed at the template's x, y and
// shown at once. A top-level dialog is placed at the template's x, y from its owner's
// client origin (the screen's without an owner), moved back into the work area where it
// would reach past an edge, and destroyed with its owner.
Window Create_Dialog(const Dialog_Template& dialog_template, Window owner, Dialog_Proc procedure,
                     LParam param);

// Ends a modal dialog with `result` (the window is destroyed when its loop returns). For a
// modeless dialog it only records the result; use Destroy_Window.
bool End_Dialog(Window dialog, LResult result);
// Tests: whether End_Dialog was called for this dialog and with what.
bool Dialog_Ended(Window dialog, LResult* result = nullptr);

// Controls by id.
Window Get_Dialog_Item(Window dialog, int id);
bool Set_Dialog_Item_Text(Window dialog, int id, const char* text);
std::string Get_Dialog_Item_Text(Window dialog, int id);
// Copies at most capacity - 1 bytes and a terminating 0; returns the bytes copied.
std::size_t Get_Dialog_Item_Text(Window dialog, int id, char* buffer, std::size_t capacity);
// Numbers in controls are written and read with '.' whatever the locale.
bool Set_Dialog_Item_Int(Window dialog, int id, int value);
// The leading integer of the text; `ok` false when there is none.
int Get_Dialog_Item_Int(Window dialog, int id, bool* ok = nullptr);

// Check state: 0 unchecked, 1 checked.
bool Check_Dialog_Button(Window dialog, int id, int state);
int Is_Dialog_Button_Checked(Window dialog, int id);
LResult Send_Dialog_Item_Message(Window dialog, int id, Message_Id message, WParam wparam,
                                 LParam lparam);

// Converts a rectangle in the dialog's units to pixels.
Rect Map_Dialog_Rect(Window dialog, Rect dialog_units);
// The same for a template before any dialog exists.
Rect Map_Dialog_Rect(const Dialog_Template& dialog_template, Rect dialog_units);
