// Item messages to controls, answered through the typed calls of controls.h.
#include <cstring>
#include <string>

#include "platform/control_messages.h"
#include "platform/controls.h"
#include "platform/window_internals.h"

namespace {

// A null lparam counts as empty text; otherwise it must point at a zero-terminated string.
const char* Text_Of(LParam lparam) { return lparam ? reinterpret_cast<const char*>(lparam) : ""; }
// Going through the signed pointer-sized type brings a -1 that the sender put into wparam back as
// -1, which the list messages use for "at the end" or "none".
int Index_Of(WParam wparam) { return static_cast<int>(static_cast<std::intptr_t>(wparam)); }

// Copies the text and a terminating 0 into a buffer the caller sized from the length
// message; returns the length, or LIST_ERROR when there is no such entry.
LResult Copy_Entry(Window control, int index, LParam buffer) {
  // The range is checked before the text is fetched, so a bad index or a null buffer leaves the
  // caller's memory untouched. The buffer's size can't be checked here: for "abc" four bytes are
  // written and 3 is returned.
  if (index < 0 || index >= List_Get_Count(control) || !buffer) return LIST_ERROR;
  const std::string text = List_Get_Text(control, index);
  std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
  return static_cast<LResult>(text.size());
}

// The length is in bytes without the terminating 0, so the caller adds one for the buffer. A
// missing entry gives LIST_ERROR, which keeps it apart from an empty entry of length 0.
LResult Entry_Length(Window control, int index) {
  if (index < 0 || index >= List_Get_Count(control)) return LIST_ERROR;
  return static_cast<LResult>(List_Get_Text(control, index).size());
}

// Folds any negative result of the typed list calls into LIST_ERROR; 0 is a valid index and passes
// through.
LResult Or_Error(int index) { return index < 0 ? LIST_ERROR : index; }

// The count is taken after the deletion, so removing one of three entries answers 2.
LResult Deleted(Window control, int index) {
  return List_Delete_String(control, index) ? List_Get_Count(control) : LIST_ERROR;
}

// The common fallback: the list, combo and scroll handlers end here for ids they don't know, and
// Control_Message comes here directly for the other kinds. Ids that are not text messages answer
// 0.
LResult Text_Message(Window control, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_SETTEXT:
      Set_Window_Text(control, Text_Of(lparam));
      return 1;
    case MSG_GETTEXT:
      // Without a buffer nothing is copied and the answer is 0. Otherwise wparam is handed on as
      // the buffer's size.
      if (!lparam) return 0;
      return static_cast<LResult>(Get_Window_Text(control, reinterpret_cast<char*>(lparam),
                                                  static_cast<std::size_t>(wparam)));
    case MSG_GETTEXTLENGTH: return static_cast<LResult>(Get_Window_Text(control).size());
    default: return 0;
  }
}

// Push buttons and owner-drawn buttons carry no mark, so a check message to them reads as 0 and
// changes nothing.
bool Has_Check_Mark(Control_Kind kind) {
  return kind == Control_Kind::Check_Box || kind == Control_Kind::Auto_Check_Box ||
         kind == Control_Kind::Radio_Button || kind == Control_Kind::Auto_Radio_Button;
}

LResult Button_Message(Window control, Control_Kind kind, Message_Id message, WParam wparam) {
  switch (message) {
    case MSG_BUTTON_GETCHECK: return Has_Check_Mark(kind) ? Button_Get_Check(control) : 0;
    case MSG_BUTTON_SETCHECK:
      // Any wparam other than 0 sets the mark, not just 1.
      if (Has_Check_Mark(kind)) Button_Set_Check(control, wparam ? 1 : 0);
      return 0;
    case MSG_BUTTON_CLICK: Click_Button(control); return 0;
    default: return 0;
  }
}

LResult Edit_Message(Window control, Message_Id message, WParam wparam) {
  switch (message) {
    case MSG_EDIT_LIMITTEXT: Edit_Set_Limit(control, Index_Of(wparam)); return 0;
    case MSG_EDIT_SETREADONLY: return Edit_Set_Read_Only(control, wparam != 0) ? 1 : 0;
    default: return 0;
  }
}

LResult List_Message(Window control, Message_Id message, WParam wparam, LParam lparam) {
  // Decoded once for all cases; those that take no index simply ignore it.
  const int index = Index_Of(wparam);
  switch (message) {
    case MSG_LIST_ADDSTRING: return Or_Error(List_Add_String(control, Text_Of(lparam)));
    case MSG_LIST_INSERTSTRING:
      return Or_Error(List_Insert_String(control, index, Text_Of(lparam)));
    case MSG_LIST_DELETESTRING: return Deleted(control, index);
    case MSG_LIST_RESETCONTENT: List_Reset(control); return 0;
    case MSG_LIST_SETCURSEL:
      // An index of -1 is still passed on, but the answer is LIST_ERROR even when the call
      // succeeds, since no entry is then selected. Selecting entry 2 answers 2.
      return List_Set_Selection(control, index) && index >= 0 ? index : LIST_ERROR;
    case MSG_LIST_GETCURSEL: return Or_Error(List_Get_Selection(control));
    case MSG_LIST_GETTEXT: return Copy_Entry(control, index, lparam);
    case MSG_LIST_GETTEXTLEN: return Entry_Length(control, index);
    case MSG_LIST_GETCOUNT: return List_Get_Count(control);
    case MSG_LIST_SETCARETINDEX: return List_Set_Caret_Index(control, index) ? 0 : LIST_ERROR;
    case MSG_LIST_GETCARETINDEX: return List_Get_Caret_Index(control);
    // Only the text is used; wparam is ignored, so a sender can't choose where the search starts.
    case MSG_LIST_FINDSTRINGEXACT: return Or_Error(List_Find_String(control, Text_Of(lparam)));
    default: return Text_Message(control, message, wparam, lparam);
  }
}

// A drop-down list answers the list box's questions under its own ids.
struct Combo_As_List {
  // The id the sender uses, and the list box id that List_Message handles in its place.
  Message_Id combo, list;
};
// The caret messages have no pair here, so a drop-down list does not answer them. A new combo
// message needs a row in this table, and a case in List_Message if the list id is new too.
constexpr Combo_As_List kComboAsList[] = {
    {MSG_COMBO_ADDSTRING, MSG_LIST_ADDSTRING},
    {MSG_COMBO_INSERTSTRING, MSG_LIST_INSERTSTRING},
    {MSG_COMBO_DELETESTRING, MSG_LIST_DELETESTRING},
    {MSG_COMBO_RESETCONTENT, MSG_LIST_RESETCONTENT},
    {MSG_COMBO_SETCURSEL, MSG_LIST_SETCURSEL},
    {MSG_COMBO_GETCURSEL, MSG_LIST_GETCURSEL},
    {MSG_COMBO_GETLBTEXT, MSG_LIST_GETTEXT},
    {MSG_COMBO_GETLBTEXTLEN, MSG_LIST_GETTEXTLEN},
    {MSG_COMBO_GETCOUNT, MSG_LIST_GETCOUNT},
    {MSG_COMBO_FINDSTRINGEXACT, MSG_LIST_FINDSTRINGEXACT},
};

// Only the id is translated; wparam and lparam keep their meaning. MSG_COMBO_GETCURSEL (0x0147),
// for example, is handled as MSG_LIST_GETCURSEL (0x0188). A list box id sent to a drop-down list
// matches no row and answers 0.
LResult Combo_Message(Window control, Message_Id message, WParam wparam, LParam lparam) {
  for (const Combo_As_List& pair : kComboAsList)
    if (pair.combo == message) return List_Message(control, pair.list, wparam, lparam);
  return Text_Message(control, message, wparam, lparam);
}

LResult Scroll_Message(Window control, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_SCROLL_SETPOS: return Scroll_Set_Position(control, Index_Of(wparam), lparam != 0);
    case MSG_SCROLL_GETPOS: return Scroll_Get_Position(control);
    case MSG_SCROLL_SETRANGE: {
      // Read before the range changes, so the answer is the old position even if the new range
      // moves it.
      const int previous = Scroll_Get_Position(control);
      Scroll_Set_Range(control, Index_Of(wparam), static_cast<int>(lparam));
      return previous;
    }
    case MSG_SCROLL_GETRANGE: {
      int minimum = 0, maximum = 0;
      Scroll_Get_Range(control, &minimum, &maximum);
      // Here wparam carries an address rather than a number. Each pointer is tested on its own, so
      // a sender may ask for just one end of the range.
      if (wparam) *reinterpret_cast<int*>(wparam) = minimum;
      if (lparam) *reinterpret_cast<int*>(lparam) = maximum;
      return 0;
    }
    default: return Text_Message(control, message, wparam, lparam);
  }
}

}  // namespace

// Picks the handler by the kind of control first and by the message second, because the same id
// may mean something only to one kind.
LResult Control_Message(Window control, Message_Id message, WParam wparam, LParam lparam) {
  Control_Kind kind;
  // A window that is no control answers 0 to everything; kind is not set in that case and must not
  // be read.
  if (!Get_Control_Kind(control, &kind)) return 0;
  switch (kind) {
    case Control_Kind::Push_Button:
    case Control_Kind::Default_Push_Button:
    case Control_Kind::Owner_Draw_Button:
    case Control_Kind::Check_Box:
    case Control_Kind::Auto_Check_Box:
    case Control_Kind::Radio_Button:
    case Control_Kind::Auto_Radio_Button:
      // The test spans 0x00F0 to 0x00F5. Ids inside it without a case of their own answer 0 in
      // Button_Message; ids outside it are tried as text messages.
      if (message >= MSG_BUTTON_GETCHECK && message <= MSG_BUTTON_CLICK)
        return Button_Message(control, kind, message, wparam);
      return Text_Message(control, message, wparam, lparam);
    case Control_Kind::Edit:
      // Edit_Message has no text fallback, so only its own two ids may be sent there. Another edit
      // message must be added to this test as well as to that switch.
      if (message == MSG_EDIT_LIMITTEXT || message == MSG_EDIT_SETREADONLY)
        return Edit_Message(control, message, wparam);
      return Text_Message(control, message, wparam, lparam);
    case Control_Kind::List_Box: return List_Message(control, message, wparam, lparam);
    case Control_Kind::Drop_Down_List: return Combo_Message(control, message, wparam, lparam);
    case Control_Kind::Horizontal_Scroll_Bar:
    case Control_Kind::Vertical_Scroll_Bar: return Scroll_Message(control, message, wparam, lparam);
    // The remaining kinds answer just the three text messages.
    default: return Text_Message(control, message, wparam, lparam);
  }
}
