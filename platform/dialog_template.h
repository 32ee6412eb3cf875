#pragma once
// The table type resources/ uses for dialog templates: caption, font, size in dialog
// units, style, and the controls with kind, id, text, rectangle and style. Dialog units
// are converted to pixels from the template's font: x * average character width / 4,
// y * character height / 8.
#include <cstdint>
#include <span>

#include "platform/window_types.h"

enum class Control_Kind : std::uint8_t {
  Push_Button,
  Default_Push_Button,  // pressed by Return
  Owner_Draw_Button,    // its face comes from MSG_DRAWITEM to the parent
  Check_Box,            // not automatic: the program sets the check state itself
  Auto_Check_Box,       // toggles on a click
  Radio_Button,         // not automatic
  Auto_Radio_Button,    // unchecks the other automatic radios of its group
  Group_Box,
  Static_Text,          // a label (TEXT_CENTER / TEXT_RIGHT align it)
  Static_Canvas,        // an empty area the program draws on (Get_DC); clicks pass through
                        //   to the window under it
  Edit,
  Drop_Down_List,
  List_Box,
  Horizontal_Scroll_Bar,
  Vertical_Scroll_Bar,
  Tab_Control,
  List_View,            // report style: columns, rows with texts supplied on request
};

// Control style bits, combined with the STYLE_* window bits (STYLE_VISIBLE is implied for
// template controls unless CONTROL_HIDDEN is given).
enum : std::uint32_t {
  CONTROL_HIDDEN = 0x0001,
  TEXT_CENTER = 0x0002,        // static, button
  TEXT_RIGHT = 0x0004,
  EDIT_READONLY = 0x0010,
  EDIT_NUMBER = 0x0020,        // digits only
  EDIT_PASSWORD = 0x0040,
  EDIT_MULTILINE = 0x0080,
  LIST_SORT = 0x0100,          // list box, drop-down list: keep entries sorted
  LIST_NOTIFY = 0x0200,        // list box: report clicks and double clicks
  LIST_NO_INTEGRAL_HEIGHT = 0x0400,  // list box: keep the height given (else whole rows)
  LISTVIEW_SHOW_SELECTION_ALWAYS = 0x1000,
  LISTVIEW_GRID_LINES = 0x2000,
  LISTVIEW_FULL_ROW_SELECT = 0x4000,
  CONTROL_CLIENT_EDGE = 0x8000,  // sunken border
};

struct Control_Template {
  Control_Kind kind;
  int id;
  const char* text;  // caption, label or initial text; nullptr for none
  int x, y, width, height;  // dialog units
  std::uint32_t style = 0;
};

// Dialog styles, combined with STYLE_* (STYLE_CAPTION, STYLE_SYSMENU, STYLE_CHILD ...).
enum : std::uint32_t {
  DIALOG_MODAL_FRAME = 0x0080,
  DIALOG_CENTER = 0x0800,     // centred in the work area (a top-level dialog)
  DIALOG_CONTROL = 0x0400,    // a page inside another dialog or a tab control
};

struct Dialog_Template {
  const char* name;       // "EnterScales"
  const char* caption;    // "Printout Control"
  const char* font_face;  // "MS Sans Serif"; a substitute is used when it is missing
  int font_points;        // 8
  int x, y, width, height;  // dialog units
  std::uint32_t style;
  std::span<const Control_Template> controls;
};
