#pragma once
// Windows of the layer: classes registered by name with a procedure, creation and
// destruction, synchronous and posted messages, the message loop, window words, the MDI
// frame with its client and children, geometry, texts and the system metrics.
//
// Threads: everything here is for the UI thread (the one that called Platform_Initialise),
// except Post_Message, Post_Quit_Message, Set_Window_Text, Invalidate_Window and
// Post_Text_Out, which any thread may call: from another thread they only queue the
// request (never block, never wait for the UI) and the UI thread carries it out when it
// next drains its queue. Any other call from another thread does nothing and answers as
// for a window that does not exist (0, false, nullptr, an empty rectangle or text).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/messages.h"
#include "platform/window_types.h"

// ---- Classes --------------------------------------------------------------------------
enum : std::uint32_t {
  CLASS_VREDRAW = 0x1,   // repaint everything when the height changes
  CLASS_HREDRAW = 0x2,   // ... or the width
  CLASS_DBLCLKS = 0x8,   // deliver double clicks as *DBLCLK messages
};

enum System_Colour { COLOUR_BUTTON_FACE, COLOUR_WINDOW, COLOUR_WINDOW_TEXT };
Colour Get_System_Colour(System_Colour which);

struct Window_Class {
  const char* name;              // copied; the name Create_Window and MDI children use
  Window_Proc procedure;
  std::uint32_t style = CLASS_HREDRAW | CLASS_VREDRAW | CLASS_DBLCLKS;
  Colour background = 0xFFFFFF;  // filled by default processing of MSG_ERASEBKGND
  bool has_background = true;    // false: MSG_ERASEBKGND erases nothing
  int window_words = 0;          // number of LParam-sized words per window
  Icon icon = nullptr;           // caption icon of its frames and MDI children (icons.h)
};

// Registers (or replaces) a class. False when the name or procedure is missing.
bool Register_Window_Class(const Window_Class& window_class);
bool Is_Class_Registered(const char* name);
// Forgets a class: no window of it is created any more (the open ones live on). False
// when there was no such class.
bool Unregister_Window_Class(const char* name);

// Name of the built-in MDI client class; its creation parameter is a Mdi_Client_Params*.
inline constexpr const char* MDI_CLIENT_CLASS = "MDI_Client";
struct Mdi_Client_Params {
  Menu window_menu;    // the popup that lists the open children (after its own items)
  int first_child_id;  // command id of the first listed child; the next ones follow
};

// ---- Creation and destruction ---------------------------------------------------------
// Creates a window of a registered class (or the MDI client). A top-level window (no
// parent) with a menu gets that menu as its menu bar. MSG_CREATE, then MSG_SIZE and
// MSG_MOVE are sent before it returns; a procedure that answers MSG_CREATE with -1
// cancels the creation (the result is then nullptr). `id` is the child id reported in
// MSG_COMMAND. The window is shown when `style` has STYLE_VISIBLE (children) or on
// Show_Window (top-level).
Window Create_Window(const char* class_name, const char* title, std::uint32_t style, int x, int y,
                     int width, int height, Window parent, Menu menu = nullptr, int id = 0,
                     LParam create_param = 0);

// Sends MSG_DESTROY to the window and then to its children (parent first), removes its
// timers and frees it. Messages still queued for it are dropped. Safe to call from within
// its own procedure: its widgets are deleted once no procedure is running any more (after
// the message being dispatched), whether the destroy came from input, a posted message or
// a timer. False when the window does not exist (anymore).
bool Destroy_Window(Window window);

// True while the handle names a live window.
bool Is_Window(Window window);

// ---- Messages -------------------------------------------------------------------------
// Calls the window's procedure at once and returns its result; re-entrant (a procedure
// may send to itself or to others). UI thread only; from another thread, or to a dead
// window, it does nothing and returns 0.
LResult Send_Message(Window window, Message_Id message, WParam wparam, LParam lparam);

// Queues the message for the window; it is dispatched after every message queued before
// it. Any thread; never blocks. False when the queue is full (the message is dropped) or
// the window is nullptr.
bool Post_Message(Window window, Message_Id message, WParam wparam, LParam lparam);

// Ends the running message loop (and any modal loop inside it) with this exit code,
// after the messages already queued. Any thread.
void Post_Quit_Message(int exit_code);

struct Message {
  Window window = nullptr;
  Message_Id id = MSG_NULL;
  WParam wparam = 0;
  LParam lparam = 0;
};

// Waits for the next posted message. False when it is MSG_QUIT (its wparam holds the exit
// code). While waiting, input and painting are handled (they reach the procedures
// directly, as sent messages).
bool Get_Message(Message& message);
// Without waiting: handles pending input and painting, then true and the next posted
// message when there is one; with `remove` false it stays queued for the next Get_Message.
bool Peek_Message(Message& message, bool remove = true);
// Hands a message to its window's procedure.
LResult Dispatch_Message(const Message& message);
// When the message is a keyboard message for the dialog or one of its controls: runs the
// message-filter hooks (keyboard_hook.h), then delivers it, and returns true.
bool Is_Dialog_Message(Window dialog, Message& message);

// The modeless dialogs whose handle variables the message loops consult, in order, for
// every message (Is_Dialog_Message); keys typed into these dialogs also pass the
// message-filter hooks. A slot holding nullptr is skipped.
void Register_Modeless_Dialog_Slot(Window* slot);
void Unregister_Modeless_Dialog_Slot(Window* slot);

// The application's message loop: Get_Message, the registered modeless dialogs, then
// Dispatch_Message, until MSG_QUIT; returns its exit code.
int Run_Message_Loop();

// Tests: handles pending input and painting and dispatches every posted message,
// including those posted meanwhile and the paints that paints ask for, without waiting.
// Returns the number of posted messages dispatched. A MSG_QUIT found on the way is kept
// for Quit_Requested.
int Pump_Messages();
// Tests: the exit code of a MSG_QUIT seen by Pump_Messages, consumed by the call.
bool Quit_Requested(int* exit_code = nullptr);

// ---- Default processing ---------------------------------------------------------------
LResult Def_Window_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
// Default processing of a frame: MSG_SIZE fits the MDI client to the client area, command
// ids of listed children activate them; everything else as Def_Window_Proc.
LResult Def_Frame_Proc(Window frame, Window mdi_client, Message_Id message, WParam wparam,
                       LParam lparam);
// Default processing of an MDI child (MSG_CLOSE asks the MDI client to destroy it).
LResult Def_MDI_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);

// ---- Window words ---------------------------------------------------------------------
// Words 0 .. window_words - 1 of the class; others read 0 and are not stored. Set returns
// the previous value.
LParam Set_Window_Word(Window window, int index, LParam value);
LParam Get_Window_Word(Window window, int index);

// ---- Geometry, visibility, text -------------------------------------------------------
enum Show_Command { SHOW_HIDE = 0, SHOW_NORMAL = 1, SHOW_MINIMIZED = 2, SHOW_MAXIMIZED = 3,
                    SHOW_SHOW = 5, SHOW_DEFAULT = 10 };
bool Show_Window(Window window, Show_Command command);
bool Is_Window_Visible(Window window);

// Moves and sizes the outer rectangle, in the coordinates the window was created in
// (MDI-client coordinates for MDI children, parent client coordinates for controls,
// screen coordinates for top-level windows and dialogs). MSG_MOVE / MSG_SIZE follow.
bool Move_Window(Window window, int x, int y, int width, int height, bool repaint = true);
// The outer rectangle in those coordinates.
Rect Get_Window_Rect(Window window);
// The client rectangle: (0, 0, client width, client height).
Rect Get_Client_Rect(Window window);
Point Client_To_Screen(Window window, Point point);
Point Screen_To_Client(Window window, Point point);
bool Bring_Window_To_Top(Window window);

// Marks the client area (or `rect` of it) for repaint; MSG_PAINT follows when the UI is
// idle and the window is shown, or at once on Update_Window. Any thread.
bool Invalidate_Window(Window window, const Rect* rect = nullptr, bool erase = true);
// Draws one line of text (up to 255 bytes) at (x, y) of the client area, in the system
// font, black on the window's background, when the UI thread next drains its queue. What
// is drawn stays until the window is next painted. Any thread; never blocks. Meant for the
// status lines of worker threads.
bool Post_Text_Out(Window window, int x, int y, const char* text);

// Sends MSG_PAINT now if part of the window is marked.
bool Update_Window(Window window);
// How many MSG_PAINT the layer has sent to `window` (nullptr: to every window so far):
// a window left alone stops painting, which tests and benchmarks check by this count.
std::uint64_t Paint_Messages_Sent(Window window = nullptr);

// Caption of a window, text of a control (an edit raises EDIT_CHANGE). Any thread; from
// another thread the text is copied (up to 255 bytes) and set later.
bool Set_Window_Text(Window window, const char* text);
std::string Get_Window_Text(Window window);
// Copies at most capacity - 1 bytes and a terminating 0; returns the bytes copied.
std::size_t Get_Window_Text(Window window, char* buffer, std::size_t capacity);

bool Enable_Window(Window window, bool enable);
bool Is_Window_Enabled(Window window);
// Keyboard focus; returns the window that had it.
Window Set_Focus(Window window);
Window Get_Focus();
// Mouse capture for drags: the window gets the mouse messages while the button is held,
// also outside it. Set returns the window that had it. Whoever loses it gets
// MSG_CAPTURECHANGED: on Release_Capture, when another window takes it, when it (or a
// window it lies in) is disabled, and when a modal box or dialog opens.
Window Set_Capture(Window window);
void Release_Capture();
Window Get_Capture();

Window Get_Parent(Window window);
// The class a window was created with ("" for none); the journeys find windows by it.
std::string Get_Class_Name(Window window);
Menu Get_Window_Menu(Window window);

// ---- System metrics --------------------------------------------------------------------
// The layer's own values, consistent with its MDI children and dialogs: an MDI child's
// outer rectangle is its client rectangle grown by FRAME on the left, right and bottom and
// by CAPTION + FRAME on the top; a dialog's by EDGE + 1 around and CAPTION on top.
enum System_Metric {
  METRIC_CX_SCREEN,
  METRIC_CY_SCREEN,
  METRIC_CX_FRAME,
  METRIC_CY_FRAME,
  METRIC_CY_CAPTION,
  METRIC_CX_EDGE,
  METRIC_CY_EDGE,
  METRIC_CY_MENU,
  METRIC_CY_HSCROLL,
  METRIC_CX_VSCROLL,
  METRIC_SCREEN_BITS_PER_PIXEL,
};
int Get_System_Metric(System_Metric metric);
// The part of the screen not covered by panels, in screen coordinates.
Rect Get_Work_Area();
