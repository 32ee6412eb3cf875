// Window objects, classes, creation and destruction, geometry, texts and metrics on Qt.
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/modal_dialogs.h"
#include "platform/window_internals.h"

namespace {

// What a registered class gives its windows. Apply_Class copies the values into the window, so
// registering the name again or removing it leaves existing windows as they were.
struct Class_Entry {
  std::string name;
  Window_Proc procedure;
  std::uint32_t style;
  Colour background;
  bool has_background;
  int words;
  Icon icon;
};

std::map<std::string, Class_Entry>& Classes() {
  // Never destroyed: widgets may still ask while the application object goes away.
  static auto* classes = new std::map<std::string, Class_Entry>;
  return *classes;
}

// The handles in use. Live tests membership here by address alone, so asking about a stale handle
// reads nothing through it.
std::unordered_set<Window>& Live_Set() {
  static auto* live = new std::unordered_set<Window>;
  return *live;
}

// Destroyed windows are kept (emptied) so that a stale handle never names a new window.
std::vector<std::unique_ptr<Window_Object>>& Graveyard() {
  // Owns the live windows too, from New_Window on. Since objects are not freed at destruction,
  // code that still holds a Window_Object pointer after a handler destroyed the window can go on
  // to test it.
  static auto* all = new std::vector<std::unique_ptr<Window_Object>>;
  return *all;
}

// Ties a widget to its window: Bind_Widget stores the handle as an integer, Window_Of reads it
// back through Live, and Destroy_Window clears it.
const char* const WINDOW_PROPERTY = "tq_window";

// The widget a window draws on and takes its input from. It keeps no handle but asks Window_Of at
// each event, so Bind_Widget must follow construction, and events that arrive after destruction
// find no window.
class Surface_Widget final : public QWidget {
 public:
  Surface_Widget(Window, QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt does not erase the background before a paint event, so the painting has to cover the
    // whole exposed region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  bool event(QEvent* e) override {
    Window w = Window_Of(this);
    // The window layer is offered the event first. What it declines goes to Qt, which calls the
    // handlers below.
    if (w && Deliver_Widget_Event(w, this, e)) return true;
    return QWidget::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    if (Window w = Window_Of(this)) Paint_Surface_Window(w, this, e->region());
  }
  void resizeEvent(QResizeEvent*) override {
    if (Window w = Window_Of(this)) {
      // The bars are placed and the surface is fitted before Report_Size, because that sends
      // MSG_SIZE and the procedure may draw or lay out its children at once.
      Place_Own_Scroll_Bars(w);
      Fit_Surface(w);
      Fit_Over_Children(w);
      Report_Size(w);
    }
  }
  void moveEvent(QMoveEvent*) override {
    Window w = Window_Of(this);
    // The surface of an MDI child moves only inside its sub-window; Sub_Window_Filter reports the
    // moves of the sub-window itself.
    if (w && w->type != Window_Type::Mdi_Child) Report_Move(w);
  }
  void closeEvent(QCloseEvent* e) override {
    // Refusing Qt's close keeps the widget. The request travels as SYSCOMMAND_CLOSE, which
    // Def_Window_Proc turns into MSG_CLOSE, and the widget goes when Destroy_Window runs.
    e->ignore();
    if (Window w = Window_Of(this)) Send_Message(w, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);
  }
};

// The outer widget of a top-level window; its central widget is the surface. It holds the handle
// itself and tests it with Live, as deleteLater leaves the widget in being for a while after its
// window is destroyed.
class Main_Window final : public QMainWindow {
 public:
  explicit Main_Window(Window window) : window_(window) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (Live(window_)) Send_Message(window_, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);
  }
  void moveEvent(QMoveEvent*) override {
    if (Live(window_)) Report_Move(window_);
  }

 private:
  Window window_;
};

// Sub-windows report their moves and turn the close box into MSG_CLOSE.
class Sub_Window_Filter final : public QObject {
 public:
  // The sub-window is passed as the parent, so Qt deletes the filter together with it.
  explicit Sub_Window_Filter(Window window, QObject* parent) : QObject(parent), window_(window) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (!Live(window_)) return false;
    if (e->type() == QEvent::Move) Report_Move(window_);
    if (e->type() == QEvent::Close) {
      e->ignore();
      Send_Message(window_, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);
      // True withholds the event from the sub-window, which would otherwise act on the close
      // itself.
      return true;
    }
    return false;
  }

 private:
  Window window_;
};

// The window system shows a top-level window again (another window moved off it) by
// copying Qt's buffer back, without paint events; the procedures inside expect to repaint,
// as the values they show may have changed meanwhile.
class Expose_Filter final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* object, QEvent* e) override {
    if (e->type() == QEvent::Expose && object->isWindowType()) {
      auto* handle = static_cast<QWindow*>(object);
      if (handle->isExposed()) Mark_Exposed(handle);
    }
    // The filter sits on the application and sees every object's events, so it must let them all
    // pass.
    return false;
  }

 private:
  static void Mark_Exposed(QWindow* handle) {
    // The loop walks the live set itself, so nothing called from here may create or destroy a
    // window.
    for (Window w : Live_Set()) {
      QWidget* widget = w->widget;
      // Controls and MDI client areas have no Surface_Widget and are passed over, as are hidden
      // surfaces.
      if (!widget || !dynamic_cast<Surface_Widget*>(widget) || !widget->isVisible()) continue;
      if (widget->window()->windowHandle() == handle) Apply_Invalidate(w, nullptr, true);
    }
  }
};

// The values given here serve until Probe_Metrics has an application to measure with. The frame
// and caption values also stay when the measured ones make no sense.
struct Metrics {
  int frame_x = 4, frame_y = 4, caption = 20, menu = 22, hscroll = 16, vscroll = 16;
  bool probed = false;
};

// Measures the style's frame by laying out a sub-window that is never shown and looking where its
// inner widget lands. Done once; without an application it returns the defaults and tries again at
// the next call.
Metrics& Probe_Metrics() {
  static Metrics m;
  if (m.probed || !QApplication::instance()) return m;
  // Set before the widgets are built, so a call that comes back in meanwhile returns at once
  // instead of probing again.
  m.probed = true;
  QMdiArea area;
  area.resize(600, 400);
  auto* inner = new QWidget;
  QMdiSubWindow* sub = area.addSubWindow(inner);
  sub->setGeometry(0, 0, 300, 200);
  // An unshown widget is not laid out yet; without this the inner geometry would not tell the
  // borders.
  if (sub->layout()) sub->layout()->activate();
  const QRect g = inner->geometry();
  const int left = g.x(), top = g.y();
  // With the inner widget at (4, 24) and 292 by 172 in size, the bottom border is 200 - 196 = 4
  // and the caption 24 - 4 = 20.
  const int bottom = 200 - (g.y() + g.height());
  if (left > 0 && bottom > 0 && top > bottom) {
    m.frame_x = left;
    m.frame_y = bottom;
    m.caption = top - bottom;
  }
  QMenuBar bar;
  bar.addMenu("File");
  m.menu = std::max(bar.sizeHint().height(), 1);
  m.hscroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m.vscroll = m.hscroll;
  return m;
}

// The object is owned and live before it has a widget, so code that runs during creation must
// allow for a null widget.
Window New_Window(Window_Type type) {
  auto object = std::make_unique<Window_Object>();
  object->type = type;
  Window w = object.get();
  Graveyard().push_back(std::move(object));
  Live_Set().insert(w);
  return w;
}

void Apply_Class(Window w, const Class_Entry& c) {
  w->class_name = c.name;
  w->procedure = c.procedure;
  w->class_style = c.style;
  w->background = c.background;
  w->has_background = c.has_background;
  w->icon = c.icon;
  // Every word starts at 0 and a negative count gives none. The size set here is the index limit
  // of Set_Window_Word and Get_Window_Word.
  w->words.assign(static_cast<std::size_t>(std::max(c.words, 0)), 0);
}

// The parent's list is what makes Destroy_Window take the children along, so a window left out of
// it would outlive its parent.
void Attach_Child(Window parent, Window child) {
  child->parent = parent;
  if (Live(parent)) parent->children.push_back(child);
}

// Qt places a top-level widget by its inside, callers give the outside. With borders of 4 and a
// caption of 20, an outer 300 by 200 at (10, 10) becomes 292 by 172 at (14, 34).
QRect Client_From_Outer(Window w, int x, int y, int width, int height) {
  const Decoration d = Decoration_Of(w);
  return QRect(x + d.left, y + d.top, std::max(width - d.left - d.right, 1),
               std::max(height - d.top - d.bottom, 1));
}

// STYLE_HSCROLL / STYLE_VSCROLL give a window its own bars from the start (range 0..100).
void Add_Styled_Scroll_Bars(Window w) {
  if (w->style & STYLE_HSCROLL) Set_Window_Scroll_Range(w, SCROLL_BAR_HORIZONTAL, 0, 100, false);
  if (w->style & STYLE_VSCROLL) Set_Window_Scroll_Range(w, SCROLL_BAR_VERTICAL, 0, 100, false);
}

// Makes the surface, wraps it in a sub-window and then sends MSG_CREATE. Returns null when the
// client is no MDI area, the class is unknown or the procedure refuses.
Window Create_Mdi_Child(Window client, const Mdi_Create_Params& p) {
  auto* area = qobject_cast<QMdiArea*>(client->widget.data());
  if (!area || !p.class_name) return nullptr;
  auto it = Classes().find(p.class_name);
  if (it == Classes().end()) return nullptr;
  Window w = New_Window(Window_Type::Mdi_Child);
  Apply_Class(w, it->second);
  w->style = p.style;
  w->text = p.title ? p.title : "";
  Attach_Child(client, w);
  QWidget* inner = New_Surface_Widget(w, nullptr);
  QMdiSubWindow* sub = area->addSubWindow(inner);
  // Qt must not delete the sub-window on a close; Destroy_Window decides when it goes.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->installEventFilter(new Sub_Window_Filter(w, sub));
  sub->setWindowTitle(QString::fromUtf8(w->text.c_str()));
  if (w->icon) sub->setWindowIcon(To_Q_Icon(w->icon));
  // New_Surface_Widget made the surface the outer widget. From here moves, titles and showing go
  // to the sub-window.
  w->outer = sub;
  sub->setGeometry(p.x, p.y, std::max(p.width, 1), std::max(p.height, 1));
  if (sub->layout()) sub->layout()->activate();
  // The child is now in two lists of the client, children and mdi_children; Destroy_Window takes
  // it out of both.
  client->mdi_children.push_back(w);
  Add_Styled_Scroll_Bars(w);
  Create_Params cp{p.class_name, p.title, p.style, p.x, p.y, p.width, p.height, client, p.param};
  if (Send_Message(w, MSG_CREATE, 0, reinterpret_cast<LParam>(&cp)) == -1) {
    Destroy_Window(w);
    return nullptr;
  }
  // The procedure may have destroyed its own window during MSG_CREATE without answering -1.
  if (!Live(w)) return nullptr;
  sub->show();
  if (sub->layout()) sub->layout()->activate();
  Fit_Surface(w);
  Report_Size(w);
  Report_Move(w);
  Refresh_Window_Menu(client);
  return w;
}

}  // namespace

Window New_Window_Object(Window_Type type) { return New_Window(type); }

// ---- Registry -------------------------------------------------------------------------

Window_Object* Live(Window window) {
  // Every window call passes here: from any other thread a window is nobody's to touch
  // (the calls meant for other threads queue their request before they get this far).
  if (!window || !Platform_On_UI_Thread()) return nullptr;
  // Only the address is looked up, so any value may be passed. The result is good until the next
  // call that can destroy windows.
  return Live_Set().count(window) ? window : nullptr;
}

void Register_Live(Window window) { Live_Set().insert(window); }

Window Window_Of(const QWidget* widget) {
  if (!widget) return nullptr;
  const QVariant v = widget->property(WINDOW_PROPERTY);
  if (!v.isValid()) return nullptr;
  return Live(reinterpret_cast<Window>(v.value<quintptr>()));
}

void Bind_Widget(Window window, QWidget* widget) {
  widget->setProperty(WINDOW_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
}

QWidget* New_Surface_Widget(Window window, QWidget* parent) {
  // Runs once, at the first surface, and puts a single filter on the application object, which
  // must therefore exist before any window is made.
  static const bool watching_exposes = [] {
    QCoreApplication::instance()->installEventFilter(new Expose_Filter);
    return true;
  }();
  (void)watching_exposes;
  auto* widget = new Surface_Widget(window, parent);
  Bind_Widget(window, widget);
  window->widget = widget;
  // A window without a frame is its own outer widget; creators that wrap the surface set outer
  // themselves.
  if (!window->outer) window->outer = widget;
  return widget;
}

QWidget* Client_Widget(Window window) {
  Window_Object* o = Live(window);
  return o ? o->widget.data() : nullptr;
}

Colour Get_System_Colour(System_Colour which) {
  if (!Platform_On_UI_Thread()) return 0;
  // Before the application object exists a default palette answers instead.
  const QPalette palette = QApplication::instance() ? QApplication::palette() : QPalette();
  QColor c;
  switch (which) {
    case COLOUR_BUTTON_FACE: c = palette.color(QPalette::Button); break;
    case COLOUR_WINDOW: c = palette.color(QPalette::Base); break;
    case COLOUR_WINDOW_TEXT: c = palette.color(QPalette::Text); break;
  }
  return Make_Colour(c.red(), c.green(), c.blue());
}

bool Register_Window_Class(const Window_Class& c) {
  if (!c.name || !*c.name || !c.procedure || !Platform_On_UI_Thread()) return false;
  // Registering a name again replaces the entry; windows made earlier keep their copies.
  Classes()[c.name] =
      Class_Entry{c.name, c.procedure, c.style, c.background, c.has_background, c.window_words,
                  c.icon};
  return true;
}

bool Is_Class_Registered(const char* name) {
  // The null test comes first because the lookup builds a std::string from the name.
  return name && Platform_On_UI_Thread() && Classes().count(name) != 0;
}

bool Unregister_Window_Class(const char* name) {
  return name && Platform_On_UI_Thread() && Classes().erase(name) != 0;
}

// ---- Creation -------------------------------------------------------------------------

Window Create_Window(const char* class_name, const char* title, std::uint32_t style, int x, int y,
                     int width, int height, Window parent, Menu menu, int id, LParam create_param) {
  if (!Platform_On_UI_Thread() || !class_name) return nullptr;
  // The MDI client is built in: it needs no registered class, takes no procedure and gets no
  // MSG_CREATE. It does need a live parent with a widget.
  if (std::string_view(class_name) == MDI_CLIENT_CLASS) {
    QWidget* host = Client_Widget(parent);
    if (!host) return nullptr;
    Window w = New_Window(Window_Type::Mdi_Client);
    w->class_name = MDI_CLIENT_CLASS;
    w->style = style;
    w->id = id;
    Attach_Child(parent, w);
    auto* area = new QMdiArea(host);
    area->setBackground(QColor(128, 128, 128));
    Bind_Widget(w, area);
    w->widget = area;
    w->outer = area;
    // For this class the creation parameter points to Mdi_Client_Params; it is read here and not
    // kept.
    if (create_param) {
      const auto* p = reinterpret_cast<const Mdi_Client_Params*>(create_param);
      w->window_menu = p->window_menu;
      w->first_child_id = p->first_child_id;
    }
    parent->mdi_client = w;
    area->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    if (style & STYLE_VISIBLE) area->show();
    return w;
  }
  auto it = Classes().find(class_name);
  if (it == Classes().end()) return nullptr;
  // The parent alone decides the kind: none gives a frame with its own main window, any other a
  // child inside the parent's surface.
  const bool top_level = parent == nullptr;
  Window w = New_Window(top_level ? Window_Type::Frame : Window_Type::Custom);
  Apply_Class(w, it->second);
  w->style = style;
  w->id = id;
  w->text = title ? title : "";
  if (top_level) {
    auto* main = new Main_Window(w);
    Bind_Widget(w, main);
    // Set before the surface is made, since New_Surface_Widget takes over an empty outer.
    w->outer = main;
    QWidget* central = New_Surface_Widget(w, nullptr);
    w->outer = main;
    main->setCentralWidget(central);
    main->setWindowTitle(QString::fromUtf8(w->text.c_str()));
    if (w->icon) main->setWindowIcon(To_Q_Icon(w->icon));
    if (menu) {
      w->menu = menu;
      Build_Menu_Bar(menu, main, w);
    }
    main->setGeometry(Client_From_Outer(w, x, y, width, height));
    // Gives the central widget its real size now, before Fit_Surface and MSG_CREATE rely on it.
    if (main->layout()) main->layout()->activate();
  } else {
    QWidget* host = Client_Widget(parent);
    if (!host) {
      // The object was already registered as live, so it has to be withdrawn by hand; there is no
      // widget yet for Destroy_Window to clear up.
      Live_Set().erase(w);
      w->alive = false;
      return nullptr;
    }
    Attach_Child(parent, w);
    QWidget* widget = New_Surface_Widget(w, host);
    widget->setGeometry(x, y, std::max(width, 1), std::max(height, 1));
  }
  Add_Styled_Scroll_Bars(w);
  Fit_Surface(w);
  // Lives on this stack frame and points at the caller's strings, so a procedure that needs them
  // after MSG_CREATE must copy them.
  Create_Params cp{class_name, title, style, x, y, width, height, parent, create_param};
  // An answer of -1 refuses the creation; the half-made window then goes the normal way,
  // MSG_DESTROY included.
  if (Send_Message(w, MSG_CREATE, 0, reinterpret_cast<LParam>(&cp)) == -1) {
    Destroy_Window(w);
    return nullptr;
  }
  if (!Live(w)) return nullptr;
  // Qt holds back resize and move events of a hidden widget, so the first reports are made here.
  // Those Qt sends later are dropped if nothing changed.
  Report_Size(w);
  Report_Move(w);
  if (!top_level && (style & STYLE_VISIBLE)) w->outer->show();
  if (top_level && (style & STYLE_VISIBLE)) Show_Window(w, SHOW_SHOW);
  return w;
}

bool Is_Window(Window window) { return Live(window) != nullptr; }

// Takes a window down from the inside out: owned dialogs, MSG_DESTROY, children, timers and
// capture, the links from its parent, and last the widget. The window stays live until its
// children are gone, so their handlers can still reach it.
bool Destroy_Window(Window window) {
  Window_Object* o = Live(window);
  if (!o || o->destroying || !Platform_On_UI_Thread()) return false;
  // A handler may call Destroy_Window again for the same window; the flag makes that call return
  // false.
  o->destroying = true;
  // Owned dialogs go first, as they cannot outlive their owner's widgets.
  for (Window dialog : std::vector<Window>(o->owned)) Destroy_Window(dialog);
  if (o->type != Window_Type::Control && o->type != Window_Type::Mdi_Client)
    Send_Message(window, MSG_DESTROY, 0, 0);
  if (o->type == Window_Type::Mdi_Client) {
    // A copy is walked, as each child erases itself from the original list. The same holds for the
    // owned and children lists.
    for (Window child : std::vector<Window>(o->mdi_children)) Destroy_Window(child);
  }
  for (Window child : std::vector<Window>(o->children)) Destroy_Window(child);
  Remove_Window_Timers(window);
  Forget_Capture(window);
  // Runs while the window is still live and its widget still exists.
  if (o->on_destroy) o->on_destroy();
  // A modal dialog destroyed before it gave a result counts as cancelled.
  if (o->modal && !o->ended) {
    o->ended = true;
    o->result = IDCANCEL;
  }
  if (Window_Object* p = Live(o->parent)) {
    std::erase(p->children, window);
    std::erase(p->owned, window);
    if (p->type == Window_Type::Mdi_Client) {
      std::erase(p->mdi_children, window);
      Refresh_Window_Menu(p);
    }
    if (p->mdi_client == window) p->mdi_client = nullptr;
  }
  // The window owns its menu, so the menu must not be used after this call.
  if (o->menu) Destroy_Menu(o->menu);
  // From here Live returns null for the handle, and events still on their way to the widgets find
  // no window.
  Live_Set().erase(window);
  o->alive = false;
  QWidget* outer = o->outer.data();
  if (o->widget) o->widget->setProperty(WINDOW_PROPERTY, QVariant());
  if (outer) {
    outer->setProperty(WINDOW_PROPERTY, QVariant());
    outer->hide();
    // Not deleted at once, because this call may come from inside one of the widget's own event
    // handlers, such as closeEvent.
    outer->deleteLater();
  }
  Flush_Pending_Lines();
  // The emptied object stays in the graveyard for the rest of the run, so its image and lists are
  // released here.
  o->surface = QImage();
  o->words.clear();
  o->words.shrink_to_fit();
  o->children.clear();
  o->owned.clear();
  o->on_destroy = nullptr;
  return true;
}

// ---- MDI client -----------------------------------------------------------------------

LResult Mdi_Client_Message(Window client, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_MDICREATE:
      if (!lparam) return 0;
      return reinterpret_cast<LResult>(
          Create_Mdi_Child(client, *reinterpret_cast<const Mdi_Create_Params*>(lparam)));
    case MSG_MDIDESTROY: {
      Window child = reinterpret_cast<Window>(wparam);
      // A client destroys its own children only; a stale handle or another client's child is
      // ignored.
      if (Live(child) && child->parent == client) Destroy_Window(child);
      return 0;
    }
    case MSG_MDIACTIVATE: {
      Window child = reinterpret_cast<Window>(wparam);
      auto* area = qobject_cast<QMdiArea*>(client->widget.data());
      if (Live(child) && area)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(child->outer.data())) area->setActiveSubWindow(sub);
      return 0;
    }
    case MSG_SIZE: return 0;
    default: return 0;
  }
}

// ---- Default processing ---------------------------------------------------------------

LResult Def_Window_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  Window_Object* o = Live(window);
  if (!o) return 0;
  switch (message) {
    case MSG_CLOSE:
      Destroy_Window(window);
      return 0;
    case MSG_PAINT: {
      Drawing_Context* dc = Begin_Paint(window);
      End_Paint(window, dc);
      return 0;
    }
    case MSG_ERASEBKGND: {
      auto* dc = reinterpret_cast<Drawing_Context*>(wparam);
      if (dc && o->has_background) {
        const Size s = dc->Get_Size();
        dc->Fill_Rect({0, 0, s.width, s.height}, Create_Solid_Brush(o->background));
      }
      // The answer is 1 even when the class has no background and nothing was filled.
      return 1;
    }
    case MSG_SETTEXT:
      Set_Window_Text(window, lparam ? reinterpret_cast<const char*>(lparam) : "");
      return 1;
    // Closing takes the extra step through MSG_CLOSE so that a procedure can handle that message
    // and keep its window open.
    case MSG_SYSCOMMAND:
      // The close box (or the system menu's Close) asks the window to close.
      if ((wparam & SYSCOMMAND_MASK) == SYSCOMMAND_CLOSE) Send_Message(window, MSG_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

LResult Def_Frame_Proc(Window frame, Window mdi_client, Message_Id message, WParam wparam,
                       LParam lparam) {
  // The MDI client fills the whole client area. A frame that needs room for something else has to
  // handle MSG_SIZE itself and not pass it on.
  if (message == MSG_SIZE) {
    if (Window_Object* c = Live(mdi_client)) {
      if (c->widget) c->widget->setGeometry(0, 0, Low_Signed(lparam), High_Signed(lparam));
    }
    return 0;
  }
  // A command may be an entry of the window menu that names a child; that child is activated.
  // Other commands go on to Def_Window_Proc.
  if (message == MSG_COMMAND && lparam == 0) {
    if (Window child = Mdi_Child_For_Command(mdi_client, static_cast<int>(Low_Word(wparam)))) {
      Send_Message(mdi_client, MSG_MDIACTIVATE, reinterpret_cast<WParam>(child), 0);
      return 0;
    }
  }
  return Def_Window_Proc(frame, message, wparam, lparam);
}

LResult Def_MDI_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  Window_Object* o = Live(window);
  if (!o) return 0;
  if (message == MSG_CLOSE) {
    // The close goes through the client, whose MSG_MDIDESTROY does the destroying, not straight to
    // Destroy_Window.
    Send_Message(o->parent, MSG_MDIDESTROY, reinterpret_cast<WParam>(window), 0);
    return 0;
  }
  return Def_Window_Proc(window, message, wparam, lparam);
}

// ---- Send -----------------------------------------------------------------------------

namespace {

// Zero means that the next Send_Message is the outermost one and has to catch what its procedure
// throws.
int g_procedures_at_level = 0;  // procedures running since the innermost loop began

LResult Call_Procedure(Window window, Window_Object* o, Message_Id message, WParam wparam,
                       LParam lparam) {
  switch (o->type) {
    case Window_Type::Mdi_Client: return Mdi_Client_Message(window, message, wparam, lparam);
    case Window_Type::Control: return Control_Message(window, message, wparam, lparam);
    case Window_Type::Dialog: {
      LResult r = o->procedure ? o->procedure(window, message, wparam, lparam) : 0;
      // A dialog procedure answers 0 for what it did not handle, and the default then gets the
      // message, unless the procedure has destroyed the dialog.
      if (r == 0 && Live(window)) r = Default_Dialog_Message(window, message, wparam, lparam);
      return r;
    }
    default:
      return o->procedure ? o->procedure(window, message, wparam, lparam)
                          : Def_Window_Proc(window, message, wparam, lparam);
  }
}

// The last line of defence: the message's work is abandoned, the user is told, the loop
// goes on.
void Report_Abandoned_Message(const char* what) {
  Show_Message_Box(nullptr,
                   std::string("The last action could not be completed and was abandoned.\n\n") + what,
                   "TQ Message", MB_OK | MB_ICONWARNING);
}

// Counts by scope, so the number is right again when an exception leaves the procedure.
struct Procedure_Count {
  Procedure_Count() { ++g_procedures_at_level; }
  ~Procedure_Count() { --g_procedures_at_level; }
};

}  // namespace

// A nested message loop starts counting at 0. A failure in a message it dispatches is thus caught
// inside that loop and does not unwind the procedure that started it; the old count returns with
// the scope.
Loop_Level::Loop_Level() : saved_(g_procedures_at_level) { g_procedures_at_level = 0; }
Loop_Level::~Loop_Level() { g_procedures_at_level = saved_; }

// Calls the window's procedure directly and returns its answer; 0 for a dead window or another
// thread. Exceptions stop at the outermost send of the current loop level.
LResult Send_Message(Window window, Message_Id message, WParam wparam, LParam lparam) {
  Window_Object* o = Live(window);
  if (!o || !Platform_On_UI_Thread()) return 0;
  const Handler_Scope scope;
  // An inner send lets exceptions through. If procedure A sends to B and B throws, A is abandoned
  // as well, and does not go on as though B had answered.
  if (g_procedures_at_level > 0) {
    const Procedure_Count inner;
    return Call_Procedure(window, o, message, wparam, lparam);
  }
  try {
    // Declared inside the try block, so the count is back at 0 before a handler shows its message
    // box, whose own messages are then guarded too.
    const Procedure_Count outermost;
    return Call_Procedure(window, o, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    Report_Abandoned_Message("There is not enough memory for it.");
  } catch (const std::exception& error) {
    Report_Abandoned_Message(error.what());
  } catch (...) {
    Report_Abandoned_Message("An unknown error stopped it.");
  }
  // An abandoned message looks to the sender like one answered with 0.
  return 0;
}

// ---- Words ----------------------------------------------------------------------------

LParam Set_Window_Word(Window window, int index, LParam value) {
  Window_Object* o = Live(window);
  if (!o || index < 0 || static_cast<std::size_t>(index) >= o->words.size()) return 0;
  const LParam old = o->words[static_cast<std::size_t>(index)];
  o->words[static_cast<std::size_t>(index)] = value;
  return old;
}

LParam Get_Window_Word(Window window, int index) {
  Window_Object* o = Live(window);
  if (!o || index < 0 || static_cast<std::size_t>(index) >= o->words.size()) return 0;
  return o->words[static_cast<std::size_t>(index)];
}

// ---- Geometry -------------------------------------------------------------------------

Decoration Decoration_Of(Window w) {
  const Metrics& m = Probe_Metrics();
  switch (w->type) {
    case Window_Type::Frame:
      return {m.frame_x, m.caption + m.frame_y, m.frame_x, m.frame_y};
    case Window_Type::Mdi_Child:
      return {m.frame_x, m.caption + m.frame_y, m.frame_x, m.frame_y};
    case Window_Type::Dialog:
      if (!w->is_page) return {2 + 1, m.caption + 2 + 1, 2 + 1, 2 + 1};
      return {0, 0, 0, 0};
    default:
      return {0, 0, 0, 0};
  }
}

// Sends MSG_SIZE only when the client size differs from the last one reported, so callers may call
// it freely after any layout step.
void Report_Size(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->widget) return;
  const Size s = Client_Size(window);
  if (s == o->last_size) return;
  // Stored before the message goes out; a handler that leads back here with the same size then
  // ends at the test above.
  o->last_size = s;
  // Either flag redraws the whole window, whichever side changed.
  if (o->class_style & (CLASS_HREDRAW | CLASS_VREDRAW)) Invalidate_Window(window, nullptr, true);
  Send_Message(window, MSG_SIZE, SIZE_RESTORED, Make_LParam(s.width, s.height));
}

namespace {
// The origin MSG_MOVE reports: the client area's, in the coordinates the window was
// created in.
Point Reported_Origin(Window_Object* o) {
  QPoint origin;
  if (o->type == Window_Type::Mdi_Child) {
    // The sub-window's position plus the surface's place inside it: (10, 20) and (4, 24) give (14,
    // 44).
    origin = o->outer->pos() + o->widget->mapTo(o->outer.data(), QPoint(0, 0));
  } else if (o->type == Window_Type::Frame) {
    // The geometry already leaves out the system's frame; the mapping adds what lies inside it,
    // such as the menu bar.
    origin = o->outer->geometry().topLeft() + o->widget->mapTo(o->outer.data(), QPoint(0, 0));
  } else if (o->type == Window_Type::Dialog && !o->is_page) {
    origin = o->outer->geometry().topLeft();
  } else {
    origin = o->outer->pos();
  }
  return {origin.x(), origin.y()};
}
}  // namespace

// The counterpart of Report_Size: a repeated position is dropped, and the new one is stored before
// the procedure can move the window again.
void Report_Move(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->widget || !o->outer) return;
  const Point p = Reported_Origin(o);
  if (p == o->last_move) return;
  o->last_move = p;
  Send_Message(window, MSG_MOVE, 0, Make_LParam(p.x, p.y));
}

// Takes the present place and size as already reported, so the next MSG_MOVE or MSG_SIZE comes
// with a real change.
void Note_Geometry_Quietly(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->widget || !o->outer) return;
  o->last_move = Reported_Origin(o);
  o->last_size = Client_Size(window);
}

// For frames and free-standing dialogs the rectangle is the outer one, borders included; for
// pages, children and controls it is the widget's own, in the parent's coordinates.
bool Move_Window(Window window, int x, int y, int width, int height, bool repaint) {
  Window_Object* o = Live(window);
  if (!o || !o->outer || !Platform_On_UI_Thread()) return false;
  width = std::max(width, 1);
  height = std::max(height, 1);
  switch (o->type) {
    case Window_Type::Frame:
    case Window_Type::Dialog:
      if (o->type == Window_Type::Frame || !o->is_page) {
        o->outer->setGeometry(Client_From_Outer(window, x, y, width, height));
        break;
      }
      [[fallthrough]];
    default:
      o->outer->setGeometry(x, y, width, height);
  }
  // The surface has to take its new size first, because the calls below measure it.
  if (o->outer->layout()) o->outer->layout()->activate();
  Fit_Surface(window);
  Report_Move(window);
  Report_Size(window);
  if (repaint) Invalidate_Window(window, nullptr, true);
  return true;
}

// Undoes Client_From_Outer: 292 by 172 at (14, 34) gives back 10, 10, 310, 210. Children and
// controls are given in their parent's coordinates, not the screen's.
Rect Get_Window_Rect(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->outer) return {};
  const QRect g = o->outer->geometry();
  if (o->type == Window_Type::Frame || (o->type == Window_Type::Dialog && !o->is_page)) {
    const Decoration d = Decoration_Of(window);
    return {g.x() - d.left, g.y() - d.top, g.x() + g.width() + d.right, g.y() + g.height() + d.bottom};
  }
  return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

Rect Get_Client_Rect(Window window) {
  const Size s = Client_Size(window);
  return {0, 0, s.width, s.height};
}

Size Client_Size(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->widget) return {};
  Size s{o->widget->width(), o->widget->height()};
  // isHidden rather than isVisible, so a bar counts even while the window around it is not yet
  // shown. A bar 16 high leaves 184 of a height of 200.
  if (Window_Object* h = Live(o->own_bars[0]); h && h->widget && !h->widget->isHidden())
    s.height = std::max(s.height - Get_System_Metric(METRIC_CY_HSCROLL), 0);
  if (Window_Object* v = Live(o->own_bars[1]); v && v->widget && !v->widget->isHidden())
    s.width = std::max(s.width - Get_System_Metric(METRIC_CX_VSCROLL), 0);
  return s;
}

// Puts the bars into the strips Client_Size leaves free. With both bars shown, neither covers the
// corner at the bottom right.
void Place_Own_Scroll_Bars(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->widget) return;
  const Size client = Client_Size(window);
  if (Window_Object* h = Live(o->own_bars[0]); h && h->widget)
    h->widget->setGeometry(0, client.height, client.width, Get_System_Metric(METRIC_CY_HSCROLL));
  if (Window_Object* v = Live(o->own_bars[1]); v && v->widget)
    v->widget->setGeometry(client.width, 0, Get_System_Metric(METRIC_CX_VSCROLL), client.height);
}

Point Client_To_Screen(Window window, Point point) {
  Window_Object* o = Live(window);
  if (!o || !o->widget) return point;
  const QPoint g = o->widget->mapToGlobal(QPoint(point.x, point.y));
  return {g.x(), g.y()};
}

Point Screen_To_Client(Window window, Point point) {
  Window_Object* o = Live(window);
  if (!o || !o->widget) return point;
  const QPoint g = o->widget->mapFromGlobal(QPoint(point.x, point.y));
  return {g.x(), g.y()};
}

bool Show_Window(Window window, Show_Command command) {
  Window_Object* o = Live(window);
  if (!o || !o->outer) return false;
  // Read before the command, because the caller is told whether the window was visible until now.
  const bool was = o->outer->isVisible();
  switch (command) {
    case SHOW_HIDE: o->outer->hide(); break;
    case SHOW_MINIMIZED: o->outer->showMinimized(); break;
    case SHOW_MAXIMIZED: o->outer->showMaximized(); break;
    default: o->outer->show(); break;
  }
  if (o->outer->layout()) o->outer->layout()->activate();
  Fit_Surface(window);
  Report_Size(window);
  return was;
}

bool Is_Window_Visible(Window window) {
  Window_Object* o = Live(window);
  return o && o->outer && o->outer->isVisible();
}

bool Bring_Window_To_Top(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->outer) return false;
  if (o->type == Window_Type::Mdi_Child) {
    // Raising alone would not make the child the active one, so the MDI area is told first.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(o->outer.data())) {
      if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    }
  }
  o->outer->raise();
  return true;
}

// ---- Texts, state ---------------------------------------------------------------------

void Apply_Window_Text(Window window, const std::string& text) {
  Window_Object* o = Live(window);
  if (!o) return;
  // A control keeps its text in its own widget, so text stored here would not be seen by
  // Get_Window_Text.
  if (o->type == Window_Type::Control) {
    Control_Set_Text(window, text);
    return;
  }
  o->text = text;
  if (o->outer && (o->type == Window_Type::Frame || o->type == Window_Type::Mdi_Child ||
                   o->type == Window_Type::Dialog))
    o->outer->setWindowTitle(QString::fromUtf8(text.c_str()));
  // The window menu lists the children by title.
  if (o->type == Window_Type::Mdi_Child) Refresh_Window_Menu(o->parent);
}

std::string Get_Window_Text(Window window) {
  Window_Object* o = Live(window);
  if (!o) return {};
  if (o->type == Window_Type::Control) return Control_Get_Text(window);
  return o->text;
}

std::size_t Get_Window_Text(Window window, char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  const std::string text = Get_Window_Text(window);
  // Counts bytes and keeps one for the final zero: "Hello" with a capacity of 5 gives "Hell" and
  // returns 4.
  const std::size_t n = std::min(text.size(), capacity - 1);
  text.copy(buffer, n);
  buffer[n] = 0;
  return n;
}

// Qt disables a widget's child windows with it, but a dialog is only owned by its window:
// the modal dialog that disables its owner must stay usable. Dialogs the program disabled
// itself stay so.
static void Keep_Owned_Dialogs_Enabled(QWidget* widget) {
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    // Qt sets WA_ForceDisabled on a widget that was disabled itself and not merely through its
    // parent.
    if (!child->isWindow() || child->testAttribute(Qt::WA_ForceDisabled)) continue;
    Window w = Window_Of(child);
    if (Live(w) && w->type == Window_Type::Dialog && !w->is_page) child->setEnabled(true);
  }
}

// Returns whether the window was disabled before, not whether the call succeeded.
bool Enable_Window(Window window, bool enable) {
  Window_Object* o = Live(window);
  if (!o || !o->outer) return false;
  const bool was_disabled = !o->outer->isEnabled();
  // A disabled window takes no mouse input, so a drag inside it ends here.
  if (!enable) Release_Capture_Within(window);
  o->outer->setEnabled(enable);
  if (!enable) Keep_Owned_Dialogs_Enabled(o->outer);
  return was_disabled;
}

bool Is_Window_Enabled(Window window) {
  Window_Object* o = Live(window);
  return o && o->outer && o->outer->isEnabled();
}

Window Get_Focus() {
  return Platform_On_UI_Thread() ? Window_Of(QApplication::focusWidget()) : nullptr;
}

Window Set_Focus(Window window) {
  Window previous = Get_Focus();
  Window_Object* o = Live(window);
  if (!o || !o->widget) return previous;
  QWidget* target = o->widget;
  if (target->focusProxy()) target = target->focusProxy();
  // Qt gives the keyboard only to a widget in the active window, so that window is activated
  // first.
  if (QWidget* top = target->window(); top && top->isVisible()) top->activateWindow();
  target->setFocus(Qt::OtherFocusReason);
  return previous;
}

// ---- Mouse capture --------------------------------------------------------------------

namespace {
// May name a window that has since been destroyed, so it is read through Live.
Window g_capture = nullptr;

// The capture ends: Qt's grab goes and the window that had it hears so (lparam: the
// window that takes it over, or 0).
void End_Capture(Window successor) {
  Window previous = Live(g_capture);
  // Cleared before the message, so a handler that asks for the capture or releases it finds none
  // and cannot start this again.
  g_capture = nullptr;
  if (!previous) return;
  if (previous->widget) previous->widget->releaseMouse();
  Send_Message(previous, MSG_CAPTURECHANGED, 0, reinterpret_cast<LParam>(successor));
}
}  // namespace

Window Set_Capture(Window window) {
  Window_Object* o = Live(window);
  if (!o) return nullptr;
  Window previous = Live(g_capture);
  // A window that takes the capture again gets no MSG_CAPTURECHANGED.
  if (previous != window) End_Capture(window);
  // Set after the loser was told, so this call wins even if that handler took the capture itself.
  g_capture = window;
  // Qt grabs only for a shown widget; the messages below hold either way.
  if (o->widget && o->widget->isVisible()) o->widget->grabMouse();
  return previous;
}

void Release_Capture() {
  if (Platform_On_UI_Thread()) End_Capture(nullptr);
}

Window Get_Capture() { return Live(g_capture); }

// Drops the capture without a message, for a window that is being destroyed. It must run while the
// window is still live, or Qt's grab would stay.
void Forget_Capture(Window window) {
  if (window != g_capture) return;
  if (Window_Object* o = Live(window); o && o->widget) o->widget->releaseMouse();
  g_capture = nullptr;
}

void Release_Capture_Within(Window window) {
  // Walks up from the window that has the capture; it ends if the given window is that one or one
  // of its ancestors.
  for (Window w = Live(g_capture); w; w = Live(w->parent))
    if (w == window) {
      End_Capture(nullptr);
      return;
    }
}

Window Get_Parent(Window window) {
  Window_Object* o = Live(window);
  return o ? Live(o->parent) : nullptr;
}
std::string Get_Class_Name(Window window) {
  Window_Object* o = Live(window);
  return o ? o->class_name : std::string();
}
Menu Get_Window_Menu(Window window) {
  Window_Object* o = Live(window);
  return o ? o->menu : nullptr;
}

// ---- Metrics --------------------------------------------------------------------------

int Get_System_Metric(System_Metric metric) {
  if (!Platform_On_UI_Thread()) return 0;
  const Metrics& m = Probe_Metrics();
  // Without an application or screen, fixed values of 800 by 600 at 32 bits are returned.
  QScreen* screen = QApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  switch (metric) {
    case METRIC_CX_SCREEN: return screen ? screen->geometry().width() : 800;
    case METRIC_CY_SCREEN: return screen ? screen->geometry().height() : 600;
    case METRIC_CX_FRAME: return m.frame_x;
    case METRIC_CY_FRAME: return m.frame_y;
    case METRIC_CY_CAPTION: return m.caption;
    case METRIC_CX_EDGE:
    case METRIC_CY_EDGE: return 2;
    case METRIC_CY_MENU: return m.menu;
    case METRIC_CY_HSCROLL: return m.hscroll;
    case METRIC_CX_VSCROLL: return m.vscroll;
    case METRIC_SCREEN_BITS_PER_PIXEL: return screen ? screen->depth() : 32;
  }
  return 0;
}

Rect Get_Work_Area() {
  if (!Platform_On_UI_Thread()) return {};
  QScreen* screen = QApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return {0, 0, 800, 600};
  const QRect r = screen->availableGeometry();
  // Right and bottom lie one past the last pixel; QRect's own right() and bottom() would be one
  // less.
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
