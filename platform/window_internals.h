#pragma once
// Inside of the windowing layer: the object behind a Window handle and the Qt widgets that
// carry it. Included only by the layer's own .cpp files (it pulls in Qt).
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/drawing.h"
#include "platform/windows.h"

class QMdiArea;
class QMdiSubWindow;
class QMainWindow;
class QEventLoop;

enum class Window_Type { Custom, Frame, Mdi_Client, Mdi_Child, Dialog, Control };

struct Window_Object {
  Window_Type type = Window_Type::Custom;
  bool alive = true;
  bool destroying = false;
  std::string class_name;
  Window_Proc procedure = nullptr;  // window procedure, or dialog procedure for dialogs
  std::uint32_t class_style = 0;
  Colour background = 0xFFFFFF;
  bool has_background = true;
  std::uint32_t style = 0;
  Window parent = nullptr;  // parent, or owner of a top-level dialog
  std::vector<Window> children;
  std::vector<Window> owned;  // top-level dialogs owned by this window
  int id = 0;
  Icon icon = nullptr;  // the class's
  std::vector<LParam> words;
  std::string text;

  QPointer<QWidget> widget;  // the client area
  QPointer<QWidget> outer;   // frame of it (sub-window, main window) or the widget itself

  // Custom windows, dialogs and canvases draw into this surface; the widget shows it.
  QImage surface;
  bool needs_paint = true;
  bool needs_erase = true;
  QRegion invalid;
  bool invalid_all = false;  // the whole client area, whatever its size by then
  bool in_paint = false;
  bool in_paint_message = false;  // its MSG_PAINT is being handled
  std::uint64_t paint_messages = 0;
  // Top-level windows whose children are not clipped: what Get_DC draws shows over the
  // children (the frame's MDI client) until the window is next painted.
  QPointer<QWidget> over_children;
  QImage over_children_image;
  bool show_only = false;  // the layer asked Qt to show the surface, not to repaint it
  bool in_qt_paint = false;  // inside the widget's paint event: what is drawn shows anyway

  // Frame and MDI client.
  Menu menu = nullptr;
  Window mdi_client = nullptr;
  Menu window_menu = nullptr;
  int first_child_id = 0;
  std::vector<Window> mdi_children;  // in creation order

  // Dialogs.
  bool ended = false;
  LResult result = 0;
  bool modal = false;
  int base_unit_x = 8;   // average character width of the template font
  int base_unit_y = 16;  // character height
  bool is_page = false;

  // Controls.
  Control_Kind kind = Control_Kind::Static_Text;
  int edit_limit = 0;
  int scroll_min = 0, scroll_max = 100, scroll_pos = 0;
  bool mouse_down = false;  // list box: a click is in progress
  bool own_bar = false;                 // a window's own scroll bar (reports with lparam 0)
  Window own_bars[2] = {nullptr, nullptr};  // this window's own horizontal, vertical bar
  bool suppress_notify = false;
  bool has_font = false;  // Set_Control_Font was called
  Font font;
  std::function<void()> on_destroy;  // control-specific clean-up

  Point last_move{-100000, -100000};
  Size last_size{-1, -1};
};

// Registry and message plumbing shared by the layer's files.
Window_Object* Live(Window window);  // nullptr when dead
QWidget* Client_Widget(Window window);  // where children of the window go
void Register_Live(Window window);
Window Window_Of(const QWidget* widget);  // the window a widget shows, or nullptr
void Bind_Widget(Window window, QWidget* widget);

// Geometry reports, sent when the value changed.
void Report_Size(Window window);
void Report_Move(Window window);
// Takes the present place and size as already reported: a dialog's procedure hears of
// them only when they change after its creation, as its opener places it.
void Note_Geometry_Quietly(Window window);

// Decoration of top-level windows in our outer-rectangle convention.
struct Decoration {
  int left, top, right, bottom;
};
Decoration Decoration_Of(Window window);

// Paint cycle of a surface window: send MSG_PAINT when marked, then show the surface. A
// paint that Qt starts by itself (the window uncovered, raised or grown) marks `exposed`
// first, so the procedure redraws what the user sees.
void Paint_Surface_Window(Window window, QWidget* widget, const QRegion& exposed);
// Make the surface the size of the client area (keeping what is drawn).
void Fit_Surface(Window window);
// Sizes what is drawn over the children with the client area (painting.cpp).
void Fit_Over_Children(Window window);

// Mouse, key and focus events of our widgets, as messages.
bool Deliver_Widget_Event(Window window, QWidget* widget, class QEvent* event);

// Drawing context over a QImage (drawing.cpp).
Drawing_Context* New_Image_Drawing_Context(QImage* image, Window window);
// Draws the lines a context has gathered and not yet drawn; call before a surface is shown,
// read, replaced or dropped.
void Flush_Pending_Lines();
void Set_Context_Clip(Drawing_Context* dc, const QRegion& region);
// The Qt font a layer font draws with (drawing.cpp).
class QFont;
QFont To_Q_Font(const Font& font);

// Dialog default handling (dialogs.cpp).
LResult Default_Dialog_Message(Window dialog, Message_Id message, WParam wparam, LParam lparam);
// Control messages (controls.cpp).
Window Create_Control_Window(Control_Kind kind, const char* text, std::uint32_t style, int x,
                             int y, int width, int height, Window parent, int id);
void Notify_Parent_Command(Window control, std::uint32_t code);

// The Qt icon behind an Icon handle; a null icon for nullptr (icons.cpp).
class QIcon;
QIcon To_Q_Icon(Icon icon);

// Mouse capture (window_core.cpp): a destroyed window loses it without a message; a
// disabled one, or one inside a disabled window, loses it with MSG_CAPTURECHANGED.
void Forget_Capture(Window window);
void Release_Capture_Within(Window window);

// Item messages to controls (control_messages.cpp).
LResult Control_Message(Window control, Message_Id message, WParam wparam, LParam lparam);

// Timers (timers.cpp).
void Remove_Window_Timers(Window window);
// lparam of the layer's own MSG_TIMER, telling it from timer messages the program posts.
inline constexpr LParam TIMER_FROM_LAYER = 0x7154;
// False when the timer was killed meanwhile: its queued message is dropped.
bool Timer_Message_Dispatched(Window window, std::uintptr_t id);

// Menus (menus.cpp).
QWidget* Build_Menu_Bar(Menu menu, QMainWindow* owner, Window frame);
void Refresh_Window_Menu(Window mdi_client);
Window Mdi_Child_For_Command(Window mdi_client, int id);
void Menu_Attach_To_Window(Menu menu, Window window);

// Keys into dialogs pass the message-filter hooks (keyboard_hook.cpp).
void Install_Key_Filter();
bool Is_In_Hooked_Dialog(Window window);
// Key code of a Qt key; with `keypad` a digit gets its keypad code (KEY_NUMPAD0 + d).
WParam Key_Code_From_Qt(int qt_key, const QString& text, bool keypad = false);
inline bool Is_Keypad_Key(const QKeyEvent& k) { return (k.modifiers() & Qt::KeypadModifier) != 0; }

// Posted-message queue (message_queue.cpp).
void Start_Message_Queue();

// Control texts (controls.cpp).
void Control_Set_Text(Window control, const std::string& text);
std::string Control_Get_Text(Window control);
// MDI client messages (window_core.cpp).
LResult Mdi_Client_Message(Window client, Message_Id message, WParam wparam, LParam lparam);
// The surface widget behind custom windows, dialogs and canvases.
QWidget* New_Surface_Widget(Window window, QWidget* parent);
// The paint cycle alone (MSG_PAINT when marked), without showing.
void Run_Paint_Cycle(Window window);
// The UI-thread halves of calls any thread may make.
void Apply_Window_Text(Window window, const std::string& text);
void Apply_Invalidate(Window window, const Rect* rect, bool erase);
Window New_Window_Object(Window_Type type);
Colour Context_Text_Colour(Drawing_Context* dc);

// While a procedure runs, a loop of Qt's own that it starts (a message box) must still
// dispatch posted messages and timers: the scope marks "not waiting in Get_Message".
class Handler_Scope {
 public:
  Handler_Scope();
  ~Handler_Scope();
  Handler_Scope(const Handler_Scope&) = delete;
  Handler_Scope& operator=(const Handler_Scope&) = delete;

 private:
  int saved_;
};

// A message loop of its own (a modal dialog, a message box, a file dialog) starts a new level:
// the first procedure entered at a level is the one that turns an exception escaping its
// message into a box, so nothing thrown crosses a loop or a Qt event handler.
class Loop_Level {
 public:
  Loop_Level();
  ~Loop_Level();
  Loop_Level(const Loop_Level&) = delete;
  Loop_Level& operator=(const Loop_Level&) = delete;

 private:
  int saved_;
};

// Deletes the widgets of destroyed windows now, unless a procedure is running (then the
// next dispatch at loop level does it).
void Free_Destroyed_Widgets();

// The client size: the widget less the window's own scroll bars.
Size Client_Size(Window window);
void Place_Own_Scroll_Bars(Window window);
