#pragma once
// Message-filter hooks: they see the keyboard messages of dialogs (modal dialogs and the
// registered modeless ones, windows.h) before the dialog does. The most recently installed
// hook runs first; each passes the message on with Call_Next_Hook. A non-zero result
// swallows the key. A key typed into such a dialog reaches the hooks as MSG_KEYDOWN (the
// keypad's digits as KEY_NUMPAD0 + d, never as '0'..'9') and then, when it types a printable
// character, as MSG_CHAR with that character as typed ('m', not 'M'). UI thread only.
#include "platform/windows.h"

struct Hook_Object;
using Hook = Hook_Object*;

// `code` is 0 or more when the hook may act on the message (0: a dialog's message).
using Message_Filter_Proc = LResult (*)(int code, WParam wparam, Message* message);

Hook Install_Message_Filter(Message_Filter_Proc procedure);
bool Remove_Message_Filter(Hook hook);
// Runs the hooks installed before `hook`; 0 when there are none.
LResult Call_Next_Hook(Hook hook, int code, WParam wparam, Message* message);

// Runs the hook chain on a message as a dialog would (tests, and the layer's own key
// handling). Returns the chain's result.
LResult Run_Message_Filters(Message* message);
