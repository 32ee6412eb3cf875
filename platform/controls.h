#pragma once
// Controls created by code (Create_Control) or from dialog templates, and the calls that
// drive them. Each control reports to its parent:
//   buttons, check boxes, radios  MSG_COMMAND (id, BUTTON_CLICKED)
//   edits                         MSG_COMMAND (id, EDIT_CHANGE / EDIT_SETFOCUS / EDIT_KILLFOCUS)
//                                 EDIT_CHANGE also when the program sets the text
//   list boxes                    MSG_COMMAND (id, LIST_SELCHANGE / LIST_DBLCLK /
//                                 LIST_SETFOCUS / LIST_KILLFOCUS)
//   drop-down lists               MSG_COMMAND (id, COMBO_SELCHANGE ...)
//   scroll bars                   MSG_HSCROLL / MSG_VSCROLL (code, position; lparam = bar)
//   tab controls                  MSG_NOTIFY NOTIFY_TAB_SELCHANGE
//   list views                    MSG_NOTIFY NOTIFY_LISTVIEW_GETDISPINFO (texts on request),
//                                 NOTIFY_CLICK
// A scroll bar does not move by itself: the program sets the position it wants.
// Indexes count from 0; -1 means none. UI thread only.
#include <string>

#include "platform/dialog_template.h"
#include "platform/drawing.h"
#include "platform/window_types.h"

// Creates a control child of `parent` at (x, y, width, height) in the parent's client
// pixels. STYLE_VISIBLE shows it.
Window Create_Control(Control_Kind kind, const char* text, std::uint32_t style, int x, int y,
                      int width, int height, Window parent, int id);
// The kind of a control; false for windows that are not controls.
bool Get_Control_Kind(Window window, Control_Kind* kind);

// Tests: acts as a click on a button, check box or radio (notifications included).
bool Click_Button(Window control);

// The font a control draws its text in (a tab control: its tabs, not its pages; an
// owner-drawn button: selected into the context its parent draws with). False for
// windows that are not controls.
bool Set_Control_Font(Window control, const Font& font);
// The font set last, or System_Font() when none was.
Font Get_Control_Font(Window control);

// ---- Buttons --------------------------------------------------------------------------
bool Button_Set_Check(Window control, int state);  // 0 unchecked, 1 checked
int Button_Get_Check(Window control);

// ---- Edits ----------------------------------------------------------------------------
// Most characters the user may type (0: no limit). Program-set texts are not cut.
bool Edit_Set_Limit(Window control, int max_characters);
bool Edit_Set_Read_Only(Window control, bool read_only);

// ---- List boxes and drop-down lists ---------------------------------------------------
// Adds at the end (or sorted with LIST_SORT); returns the entry's index.
int List_Add_String(Window control, const char* text);
int List_Insert_String(Window control, int index, const char* text);  // -1: at the end
bool List_Delete_String(Window control, int index);
bool List_Reset(Window control);
int List_Get_Count(Window control);
std::string List_Get_Text(Window control, int index);
// Selects an entry (-1: none) without notifying.
bool List_Set_Selection(Window control, int index);
int List_Get_Selection(Window control);
// The entry with the focus rectangle; the selection when there is no other.
int List_Get_Caret_Index(Window control);
bool List_Set_Caret_Index(Window control, int index);
int List_Find_String(Window control, const char* text);  // exact match, or -1

// ---- Scroll bars ----------------------------------------------------------------------
bool Scroll_Set_Range(Window control, int minimum, int maximum, bool redraw = true);
bool Scroll_Get_Range(Window control, int* minimum, int* maximum);
// Clamped to the range; returns the previous position.
int Scroll_Set_Position(Window control, int position, bool redraw = true);
int Scroll_Get_Position(Window control);
// Where a bar's scroll code moves it: a line or a page either way, the thumb's own position
// for the thumb codes, the ends for LEFT (TOP) and RIGHT (BOTTOM); clamped to minimum ..
// maximum. A code it does not know leaves the position as it is (clamped).
struct Scroll_Steps {
  int line;
  int page;
  int minimum;
  int maximum;
};
int Scroll_Position_After(int position, std::uint32_t code, int thumb, const Scroll_Steps& steps);
// Tests: as the user pressing a part of the bar; sends the scroll message with this code
// (and, for the thumb codes, this position).
bool Scroll_Simulate(Window control, std::uint32_t code, int thumb_position = 0);

// ---- A window's own scroll bars --------------------------------------------------------
// Along the bottom (horizontal) or the right edge (vertical) of a window, outside its
// client area; made when a range or position is first set. They report to the window
// itself: MSG_HSCROLL / MSG_VSCROLL with lparam 0.
enum Scroll_Bar_Kind { SCROLL_BAR_HORIZONTAL, SCROLL_BAR_VERTICAL };
bool Set_Window_Scroll_Range(Window window, Scroll_Bar_Kind which, int minimum, int maximum,
                             bool redraw = true);
int Set_Window_Scroll_Position(Window window, Scroll_Bar_Kind which, int position,
                               bool redraw = true);
int Get_Window_Scroll_Position(Window window, Scroll_Bar_Kind which);
// The bar as a control (for Scroll_Simulate in tests), or nullptr while there is none.
Window Get_Window_Scroll_Bar(Window window, Scroll_Bar_Kind which);

// ---- Tab controls ---------------------------------------------------------------------
int Tab_Insert_Item(Window control, int index, const char* text);
int Tab_Get_Count(Window control);
int Tab_Get_Selection(Window control);
// Selects a tab without notifying (send the notification yourself if wanted).
int Tab_Set_Selection(Window control, int index);
// The page area below the tabs, in the tab control's client coordinates.
Rect Tab_Get_Page_Rect(Window control);
// Where tab `index` is drawn, in the same coordinates (empty for no such tab).
Rect Tab_Get_Item_Rect(Window control, int index);

// ---- Report-style list views ----------------------------------------------------------
int List_View_Insert_Column(Window control, int index, const char* title, int width);
// Inserts a row whose texts are asked for with NOTIFY_LISTVIEW_GETDISPINFO.
int List_View_Insert_Item(Window control, int index, LParam item_param = 0);
bool List_View_Delete_All(Window control);
int List_View_Get_Count(Window control);
// Next selected item after `start` (-1: from the top), or -1.
int List_View_Get_Next_Selected(Window control, int start = -1);
bool List_View_Select(Window control, int index);
// Asks for the rows' texts again.
bool List_View_Refresh(Window control);
// Tests: the text the list view shows for a cell (asks the parent).
std::string List_View_Get_Text(Window control, int item, int sub_item);
