#pragma once
// Messages a control answers when sent to it (Send_Message, Send_Dialog_Item_Message),
// beside the typed calls of controls.h that do the same. A control answers 0 to messages
// of another kind. Every control answers MSG_SETTEXT, MSG_GETTEXT and MSG_GETTEXTLENGTH
// (a drop-down list: its current entry). Indexes count from 0; LIST_ERROR means none or
// out of range. UI thread only.
#include "platform/messages.h"

inline constexpr LResult LIST_ERROR = -1;

enum : Message_Id {
  // Edits.
  MSG_EDIT_LIMITTEXT = 0x00C5,    // wparam: most characters the user may type (0: no limit)
  MSG_EDIT_SETREADONLY = 0x00CF,  // wparam: 1 read-only, 0 editable; returns 1

  // Scroll bars.
  MSG_SCROLL_SETPOS = 0x00E0,    // wparam: position (clamped), lparam: redraw; returns the old one
  MSG_SCROLL_GETPOS = 0x00E1,
  MSG_SCROLL_SETRANGE = 0x00E2,  // wparam: minimum, lparam: maximum; returns the old position
  MSG_SCROLL_GETRANGE = 0x00E3,  // wparam: int* minimum, lparam: int* maximum (either may be 0)

  // Push buttons, check boxes and radio buttons.
  MSG_BUTTON_GETCHECK = 0x00F0,  // returns 0 unchecked, 1 checked
  MSG_BUTTON_SETCHECK = 0x00F1,  // wparam: 0 or 1
  MSG_BUTTON_CLICK = 0x00F5,     // as a user's click, notification included

  // Drop-down lists.
  MSG_COMBO_ADDSTRING = 0x0143,     // lparam: const char*; returns the index
  MSG_COMBO_DELETESTRING = 0x0144,  // wparam: index; returns the count left
  MSG_COMBO_GETCOUNT = 0x0146,
  MSG_COMBO_GETCURSEL = 0x0147,
  MSG_COMBO_GETLBTEXT = 0x0148,     // wparam: index, lparam: char* of GETLBTEXTLEN + 1 bytes
  MSG_COMBO_GETLBTEXTLEN = 0x0149,  // wparam: index
  MSG_COMBO_INSERTSTRING = 0x014A,  // wparam: index (-1: at the end), lparam: const char*
  MSG_COMBO_RESETCONTENT = 0x014B,
  MSG_COMBO_SETCURSEL = 0x014E,     // wparam: index (-1: none), without notifying
  MSG_COMBO_FINDSTRINGEXACT = 0x0158,  // lparam: const char*; returns the index

  // List boxes.
  MSG_LIST_ADDSTRING = 0x0180,     // lparam: const char*; returns the index
  MSG_LIST_INSERTSTRING = 0x0181,  // wparam: index (-1: at the end), lparam: const char*
  MSG_LIST_DELETESTRING = 0x0182,  // wparam: index; returns the count left
  MSG_LIST_RESETCONTENT = 0x0184,
  MSG_LIST_SETCURSEL = 0x0186,     // wparam: index (-1: none), without notifying
  MSG_LIST_GETCURSEL = 0x0188,
  MSG_LIST_GETTEXT = 0x0189,       // wparam: index, lparam: char* of GETTEXTLEN + 1 bytes
  MSG_LIST_GETTEXTLEN = 0x018A,    // wparam: index
  MSG_LIST_GETCOUNT = 0x018B,
  MSG_LIST_SETCARETINDEX = 0x019E, // wparam: index
  MSG_LIST_GETCARETINDEX = 0x019F,
  MSG_LIST_FINDSTRINGEXACT = 0x01A2,  // lparam: const char*; returns the index
};
