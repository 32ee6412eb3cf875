// Dialogs from templates: creation, modal runs, default handling and item access.
#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/font_faces.h"
#include "platform/modal_dialogs.h"
#include "platform/window_internals.h"

namespace {

struct Base_Units {
  int x, y;
};

QFont Template_Font(const Dialog_Template& t) {
  return Make_Q_Font(t.font_face ? t.font_face : "", Template_Font_Height(t.font_points), 0,
                     WEIGHT_NORMAL);
}

Base_Units Units_Of(const QFont& font) {
  const QFontMetrics m(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int x = (m.horizontalAdvance(letters) / 26 + 1) / 2;
  return {std::max(x, 1), std::max(m.height(), 1)};
}

Rect Map(Base_Units u, Rect r) {
  return {r.left * u.x / 4, r.top * u.y / 8, r.right * u.x / 4, r.bottom * u.y / 8};
}

// Client origin of a top-level dialog: its client area at `client_at` (templates put
// several beside their owner), or centred in the work area when none is given. Either is
// moved back into the work area where the outer rectangle would reach past an edge; one
// larger than the work area keeps its top left corner visible.
QPoint Origin_In_Work_Area(Window w, const Rect& client, std::optional<QPoint> client_at) {
  const Decoration d = Decoration_Of(w);
  const Rect work = Get_Work_Area();
  const int outer_width = client.Width() + d.left + d.right;
  const int outer_height = client.Height() + d.top + d.bottom;
  const QPoint wanted = client_at ? *client_at - QPoint(d.left, d.top)
                                  : QPoint(work.left + (work.Width() - outer_width) / 2,
                                           work.top + (work.Height() - outer_height) / 2);
  const int left = std::max(std::min(wanted.x(), work.right - outer_width), work.left);
  const int top = std::max(std::min(wanted.y(), work.bottom - outer_height), work.top);
  return {left + d.left, top + d.top};
}

Window Make_Dialog(const Dialog_Template& t, Window owner, Dialog_Proc procedure, LParam param,
                   bool modal) {
  if (!Platform_On_UI_Thread()) return nullptr;
  const bool page = (t.style & (static_cast<std::uint32_t>(DIALOG_CONTROL) | STYLE_CHILD)) != 0;
  QWidget* host = Client_Widget(owner);
  if (page && !host) return nullptr;
  Window w = New_Window_Object(Window_Type::Dialog);
  w->class_name = t.name ? t.name : "";
  w->procedure = procedure;
  w->style = t.style;
  w->text = t.caption ? t.caption : "";
  w->is_page = page;
  w->modal = modal;
  w->class_style = CLASS_DBLCLKS;
  w->background = Get_System_Colour(COLOUR_BUTTON_FACE);
  w->parent = owner;
  const QFont font = Template_Font(t);
  const Base_Units units = Units_Of(font);
  w->base_unit_x = units.x;
  w->base_unit_y = units.y;
  if (Live(owner)) (page ? owner->children : owner->owned).push_back(w);
  QWidget* top_host = host ? host->window() : nullptr;
  QWidget* widget = New_Surface_Widget(w, page ? host : top_host);
  const Rect area = Map(units, {t.x, t.y, t.x + t.width, t.y + t.height});
  if (page) {
    widget->setGeometry(area.left, area.top, std::max(area.Width(), 1), std::max(area.Height(), 1));
  } else {
    widget->setWindowFlags(Qt::Dialog);
    // A window of its own: usable even when its owner is disabled (by an outer modal run).
    widget->setEnabled(true);
    widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
    std::optional<QPoint> at;
    if (!(t.style & DIALOG_CENTER))
      at = host ? host->mapToGlobal(QPoint(area.left, area.top)) : QPoint(area.left, area.top);
    const QPoint origin = Origin_In_Work_Area(w, area, at);
    widget->setGeometry(origin.x(), origin.y(), std::max(area.Width(), 1),
                        std::max(area.Height(), 1));
    if (modal) widget->setWindowModality(Qt::ApplicationModal);
  }
  Fit_Surface(w);
  widget->setFont(font);  // the controls take it from the dialog
  for (const Control_Template& c : t.controls) {
    const Rect r = Map(units, {c.x, c.y, c.x + c.width, c.y + c.height});
    std::uint32_t style = c.style | STYLE_CHILD;
    if (!(c.style & CONTROL_HIDDEN)) style |= STYLE_VISIBLE;
    Create_Control_Window(c.kind, c.text, style, r.left, r.top, r.Width(), r.Height(), w, c.id);
  }
  Window first_control = w->children.empty() ? nullptr : w->children.front();
  // Where the template puts the dialog is not news to its procedure: a move handler
  // would write it into the placement slot before the opener reads the slot.
  Note_Geometry_Quietly(w);
  const LResult focus_default =
      Send_Message(w, MSG_INITDIALOG, reinterpret_cast<WParam>(first_control), param);
  if (!Live(w)) return nullptr;
  if (modal || (t.style & STYLE_VISIBLE) || page) widget->show();
  if (focus_default && first_control && Live(first_control)) Set_Focus(first_control);
  return w;
}

// The button Return presses: the dialog's default id (IDOK) when that is a default button,
// as the system's own dialogs answer; else the first default button. A template may give
// the default look to several buttons without Return pressing the first of them.
Window Default_Button(Window dialog) {
  Control_Kind ok_kind;
  if (Window ok = Get_Dialog_Item(dialog, IDOK);
      ok && Get_Control_Kind(ok, &ok_kind) && ok_kind == Control_Kind::Default_Push_Button)
    return ok;
  for (Window c : dialog->children) {
    Control_Kind kind;
    if (Get_Control_Kind(c, &kind) && kind == Control_Kind::Default_Push_Button) return c;
  }
  return nullptr;
}

}  // namespace

LResult Default_Dialog_Message(Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_CLOSE:
      Send_Message(dialog, MSG_COMMAND, Make_WParam(IDCANCEL, BUTTON_CLICKED), 0);
      return 0;
    case MSG_SYSCOMMAND:
      if ((wparam & SYSCOMMAND_MASK) == SYSCOMMAND_CLOSE) Send_Message(dialog, MSG_CLOSE, 0, 0);
      return 0;
    case MSG_KEYDOWN:
      if (wparam == KEY_ESCAPE) {
        Send_Message(dialog, MSG_COMMAND, Make_WParam(IDCANCEL, BUTTON_CLICKED), 0);
      } else if (wparam == KEY_RETURN) {
        if (Window b = Default_Button(dialog)) Click_Button(b);
      }
      return 0;
    case MSG_PAINT:
    case MSG_ERASEBKGND:
    case MSG_SETTEXT:
      return Def_Window_Proc(dialog, message, wparam, lparam);
    default:
      return 0;
  }
}

LResult Run_Modal_Dialog(const Dialog_Template& t, Window owner, Dialog_Proc procedure,
                         LParam param, void (*before_loop)(Window, void*), void* context) {
  const Loop_Level loop;  // the dialog's own messages, its first one included
  Window owner_top = owner;
  while (Live(owner_top) && Live(owner_top->parent) &&
         !(owner_top->type == Window_Type::Frame ||
           (owner_top->type == Window_Type::Dialog && !owner_top->is_page)))
    owner_top = owner_top->parent;
  const bool disable_owner = Live(owner_top) && Is_Window_Enabled(owner_top);
  Window dialog = Make_Dialog(t, owner, procedure, param, true);
  if (!dialog) return -1;
  if (disable_owner) Enable_Window(owner_top, false);
  if (before_loop) before_loop(dialog, context);
  Message m;
  while (Live(dialog) && !dialog->ended) {
    if (!Get_Message(m)) {
      Post_Quit_Message(static_cast<int>(m.wparam));  // the outer loop must end too
      break;
    }
    if (!Is_Dialog_Message(dialog, m)) Dispatch_Message(m);
  }
  const LResult result = dialog->ended ? dialog->result : static_cast<LResult>(IDCANCEL);
  if (disable_owner && Live(owner_top)) Enable_Window(owner_top, true);
  Destroy_Window(dialog);
  return result;
}

LResult Dialog_Box(const Dialog_Template& t, Window owner, Dialog_Proc procedure, LParam param) {
  Release_Capture();  // the modal run takes the mouse
  if (Modal_Provider* provider = Current_Modal_Provider())
    return provider->Dialog_Box(t, owner, procedure, param);
  return Run_Modal_Dialog(t, owner, procedure, param);
}

Window Create_Dialog(const Dialog_Template& t, Window owner, Dialog_Proc procedure, LParam param) {
  return Make_Dialog(t, owner, procedure, param, false);
}

bool End_Dialog(Window dialog, LResult result) {
  Window_Object* o = Live(dialog);
  if (!o || o->type != Window_Type::Dialog) return false;
  o->ended = true;
  o->result = result;
  if (o->modal) Post_Message(dialog, MSG_NULL, 0, 0);  // wakes the modal loop
  return true;
}

bool Dialog_Ended(Window dialog, LResult* result) {
  // Also answers for a dialog that its loop has destroyed already.
  if (!dialog || !dialog->ended) return false;
  if (result) *result = dialog->result;
  return true;
}

Window Get_Dialog_Item(Window dialog, int id) {
  Window_Object* o = Live(dialog);
  if (!o) return nullptr;
  for (Window c : o->children)
    if (Live(c) && c->id == id) return c;
  return nullptr;
}

bool Set_Dialog_Item_Text(Window dialog, int id, const char* text) {
  Window item = Get_Dialog_Item(dialog, id);
  return item && Set_Window_Text(item, text);
}

std::string Get_Dialog_Item_Text(Window dialog, int id) {
  Window item = Get_Dialog_Item(dialog, id);
  return item ? Get_Window_Text(item) : std::string();
}

std::size_t Get_Dialog_Item_Text(Window dialog, int id, char* buffer, std::size_t capacity) {
  Window item = Get_Dialog_Item(dialog, id);
  if (!item) {
    if (buffer && capacity) buffer[0] = 0;
    return 0;
  }
  return Get_Window_Text(item, buffer, capacity);
}

bool Set_Dialog_Item_Int(Window dialog, int id, int value) {
  char text[16];
  const auto r = std::to_chars(text, text + sizeof text - 1, value);
  *r.ptr = 0;
  return Set_Dialog_Item_Text(dialog, id, text);
}

int Get_Dialog_Item_Int(Window dialog, int id, bool* ok) {
  const std::string text = Get_Dialog_Item_Text(dialog, id);
  std::size_t start = text.find_first_not_of(" \t");
  int value = 0;
  bool good = false;
  if (start != std::string::npos) {
    if (text[start] == '+') ++start;
    const auto r = std::from_chars(text.data() + start, text.data() + text.size(), value);
    good = r.ec == std::errc();
  }
  if (ok) *ok = good;
  return good ? value : 0;
}

bool Check_Dialog_Button(Window dialog, int id, int state) {
  Window item = Get_Dialog_Item(dialog, id);
  return item && Button_Set_Check(item, state);
}

int Is_Dialog_Button_Checked(Window dialog, int id) {
  Window item = Get_Dialog_Item(dialog, id);
  return item ? Button_Get_Check(item) : 0;
}

LResult Send_Dialog_Item_Message(Window dialog, int id, Message_Id message, WParam wparam,
                                 LParam lparam) {
  return Send_Message(Get_Dialog_Item(dialog, id), message, wparam, lparam);
}

Rect Map_Dialog_Rect(Window dialog, Rect r) {
  Window_Object* o = Live(dialog);
  if (!o) return r;
  return Map({o->base_unit_x, o->base_unit_y}, r);
}

Rect Map_Dialog_Rect(const Dialog_Template& t, Rect r) { return Map(Units_Of(Template_Font(t)), r); }
