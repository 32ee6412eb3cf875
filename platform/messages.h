#pragma once
// Message ids, notification codes, scroll codes and key codes of the windowing layer, and
// the structures some messages point at. A window procedure switches on these the way the
// design documents describe their windows.
#include <cstdint>

#include "platform/window_types.h"

class Drawing_Context;

// ---- Messages -------------------------------------------------------------------------
enum : Message_Id {
  MSG_NULL = 0,
  MSG_CREATE = 0x0001,      // lparam: const Create_Params*; return -1 to refuse creation
  MSG_DESTROY = 0x0002,     // sent before the children are destroyed
  MSG_MOVE = 0x0003,        // lparam: client-area origin (x low, y high, signed) in the
                            // parent's client coordinates (screen for top-level windows)
  MSG_SIZE = 0x0005,        // wparam: SIZE_* ; lparam: client width low, height high
  MSG_ACTIVATE = 0x0006,
  MSG_SETFOCUS = 0x0007,
  MSG_KILLFOCUS = 0x0008,
  MSG_SETTEXT = 0x000C,     // lparam: const char*; sent by Set_Window_Text
  MSG_PAINT = 0x000F,       // use Begin_Paint / End_Paint
  MSG_CLOSE = 0x0010,       // default: Destroy_Window
  MSG_QUIT = 0x0012,        // wparam: exit code; never dispatched to a window
  MSG_ERASEBKGND = 0x0014,  // wparam: Drawing_Context*; return non-zero when erased
  MSG_DRAWITEM = 0x002B,    // owner-drawn button; lparam: const Draw_Item_Info*
  MSG_NOTIFY = 0x004E,      // lparam: Notify_Header* (or a larger struct starting with it)
  MSG_KEYDOWN = 0x0100,     // wparam: KEY_* code
  MSG_KEYUP = 0x0101,
  MSG_CHAR = 0x0102,        // wparam: character code
  MSG_INITDIALOG = 0x0110,  // lparam: the creation parameter; return non-zero for default focus
  MSG_COMMAND = 0x0111,     // wparam: id low, notification code high; lparam: control (Window)
  MSG_SYSCOMMAND = 0x0112,
  MSG_TIMER = 0x0113,       // wparam: timer id
  MSG_HSCROLL = 0x0114,     // wparam: SCROLL_* low, thumb position high; lparam: scroll bar
  MSG_VSCROLL = 0x0115,     //   (0 for a window's own scroll bar)
  MSG_CTLCOLORSTATIC = 0x0138,  // wparam: Drawing_Context* of a static control, lparam: the
                                //   control; return a const Brush* to colour it, 0 for default
  MSG_MOUSEMOVE = 0x0200,   // lparam: client x low, y high (signed); wparam: MOUSE_* flags
  MSG_LBUTTONDOWN = 0x0201,
  MSG_LBUTTONUP = 0x0202,
  MSG_LBUTTONDBLCLK = 0x0203,
  MSG_RBUTTONDOWN = 0x0204,
  MSG_RBUTTONUP = 0x0205,
  MSG_RBUTTONDBLCLK = 0x0206,
  MSG_CAPTURECHANGED = 0x0215,  // sent to the window that loses the mouse capture (to
                                // another window or by Release_Capture); lparam: the new
                                // holder (Window), 0 for none
  MSG_MDICREATE = 0x0220,   // to the MDI client; lparam: const Mdi_Create_Params*; returns
                            //   the child (Window cast to LResult) or 0
  MSG_MDIDESTROY = 0x0221,  // to the MDI client; wparam: the child (Window)
  MSG_MDIACTIVATE = 0x0222, // to the MDI client; wparam: the child to activate
  MSG_USER = 0x0400,        // first id free for the application's own messages
};

// MSG_SIZE wparam values.
enum : WParam { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Mouse flags in wparam of the mouse messages.
enum : WParam { MOUSE_LBUTTON = 0x1, MOUSE_RBUTTON = 0x2, MOUSE_SHIFT = 0x4, MOUSE_CONTROL = 0x8 };

// ---- Notification codes (high word of MSG_COMMAND wparam, or Notify_Header::code) -------
enum : std::uint32_t {
  BUTTON_CLICKED = 0,
  BUTTON_DOUBLECLICKED = 5,

  EDIT_SETFOCUS = 0x0100,
  EDIT_KILLFOCUS = 0x0200,
  EDIT_CHANGE = 0x0300,     // also raised when the program sets the text
  EDIT_MAXTEXT = 0x0501,    // typing stopped at the length limit

  LIST_SELCHANGE = 1,       // list box and drop-down list
  LIST_DBLCLK = 2,
  LIST_SETFOCUS = 4,
  LIST_KILLFOCUS = 5,
  COMBO_SELCHANGE = 1,
  COMBO_SETFOCUS = 3,
  COMBO_KILLFOCUS = 4,

  // MSG_NOTIFY codes.
  NOTIFY_CLICK = 0xFFFFFFFEu,           // list view: a click on an item
  NOTIFY_TAB_SELCHANGE = 0xFFFFFDD9u,   // tab control: the selected tab changed
  NOTIFY_LISTVIEW_GETDISPINFO = 0xFFFFFF4Fu,  // list view asks for a cell's text
};

// ---- Scroll codes (low word of MSG_HSCROLL / MSG_VSCROLL wparam) ----------------------
enum : std::uint32_t {
  SCROLL_LINELEFT = 0,  // also "line up"
  SCROLL_LINERIGHT = 1, // "line down"
  SCROLL_PAGELEFT = 2,
  SCROLL_PAGERIGHT = 3,
  SCROLL_THUMBPOSITION = 4,  // thumb released; high word holds the position
  SCROLL_THUMBTRACK = 5,     // thumb dragged; high word holds the position
  SCROLL_LEFT = 6,           // home ("top")
  SCROLL_RIGHT = 7,          // end ("bottom")
  SCROLL_ENDSCROLL = 8,
};
inline constexpr std::uint32_t SCROLL_LINEUP = SCROLL_LINELEFT;
inline constexpr std::uint32_t SCROLL_LINEDOWN = SCROLL_LINERIGHT;
inline constexpr std::uint32_t SCROLL_PAGEUP = SCROLL_PAGELEFT;
inline constexpr std::uint32_t SCROLL_PAGEDOWN = SCROLL_PAGERIGHT;
inline constexpr std::uint32_t SCROLL_TOP = SCROLL_LEFT;
inline constexpr std::uint32_t SCROLL_BOTTOM = SCROLL_RIGHT;

// ---- Key codes (wparam of MSG_KEYDOWN / MSG_KEYUP) --------------------------------------
// Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').
enum : WParam {
  KEY_BACK = 0x08,
  KEY_TAB = 0x09,
  KEY_RETURN = 0x0D,
  KEY_SHIFT = 0x10,
  KEY_CONTROL = 0x11,
  KEY_ESCAPE = 0x1B,
  KEY_SPACE = 0x20,
  KEY_PRIOR = 0x21,  // page up
  KEY_NEXT = 0x22,   // page down
  KEY_END = 0x23,
  KEY_HOME = 0x24,
  KEY_LEFT = 0x25,
  KEY_UP = 0x26,
  KEY_RIGHT = 0x27,
  KEY_DOWN = 0x28,
  KEY_INSERT = 0x2D,
  KEY_DELETE = 0x2E,
  KEY_NUMPAD0 = 0x60,  // .. KEY_NUMPAD0 + 9
  KEY_MULTIPLY = 0x6A,
  KEY_ADD = 0x6B,
  KEY_SUBTRACT = 0x6D,
  KEY_DECIMAL = 0x6E,
  KEY_DIVIDE = 0x6F,
  KEY_F1 = 0x70,  // .. KEY_F1 + 11
};

// ---- Structures carried by messages ---------------------------------------------------

// MSG_CREATE lparam.
struct Create_Params {
  const char* class_name;
  const char* title;
  std::uint32_t style;
  int x, y, width, height;
  Window parent;
  LParam create_param;  // the parameter given to Create_Window / Mdi_Create_Params::param
};

// MSG_MDICREATE lparam.
struct Mdi_Create_Params {
  const char* class_name;
  const char* title;
  int x, y, width, height;  // outer rectangle in MDI-client coordinates
  std::uint32_t style = 0;
  LParam param = 0;
};

// First member of every MSG_NOTIFY structure.
struct Notify_Header {
  Window from;
  int id;
  std::uint32_t code;
};

// NOTIFY_LISTVIEW_GETDISPINFO: fill `text` (at most text_capacity - 1 bytes and a 0).
struct List_View_Display_Info {
  Notify_Header header;
  int item;
  int sub_item;
  LParam item_param;
  char* text;
  int text_capacity;
};

// NOTIFY_CLICK of a list view.
struct List_View_Activate {
  Notify_Header header;
  int item;     // -1 when the click hit no item
  int sub_item;
};

// MSG_DRAWITEM lparam: paint the face of an owner-drawn button.
enum : std::uint32_t { DRAW_SELECTED = 0x1, DRAW_FOCUS = 0x10, DRAW_DISABLED = 0x4 };
struct Draw_Item_Info {
  int control_id;
  Window control;
  Drawing_Context* dc;
  Rect rect;             // the control's client rectangle
  std::uint32_t state;   // DRAW_* bits
};
