// Qt input events of our own widgets, turned into the messages the procedures expect.
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/window_internals.h"

// Tries fixed ranges first, then the table of named keys, then the typed text, and returns 0 when
// none gives a code; the callers below send no key message for 0. The keypad flag changes digits
// only: Key_7 becomes '7', or KEY_NUMPAD0 + 7 with the flag set.
WParam Key_Code_From_Qt(int key, const QString& text, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WParam>('A' + (key - Qt::Key_A));
  // Keypad digits have codes of their own, apart from the digits of the main keyboard.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<WParam>((keypad ? int(KEY_NUMPAD0) : int('0')) + (key - Qt::Key_0));
  // Relies on the function key codes being consecutive on both sides: F5 is four past F1, so it
  // gives KEY_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return KEY_F1 + static_cast<WParam>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return KEY_BACK;
    case Qt::Key_Tab: return KEY_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KEY_RETURN;
    case Qt::Key_Shift: return KEY_SHIFT;
    case Qt::Key_Control: return KEY_CONTROL;
    case Qt::Key_Escape: return KEY_ESCAPE;
    case Qt::Key_Space: return KEY_SPACE;
    case Qt::Key_PageUp: return KEY_PRIOR;
    case Qt::Key_PageDown: return KEY_NEXT;
    case Qt::Key_End: return KEY_END;
    case Qt::Key_Home: return KEY_HOME;
    case Qt::Key_Left: return KEY_LEFT;
    case Qt::Key_Up: return KEY_UP;
    case Qt::Key_Right: return KEY_RIGHT;
    case Qt::Key_Down: return KEY_DOWN;
    case Qt::Key_Insert: return KEY_INSERT;
    case Qt::Key_Delete: return KEY_DELETE;
    case Qt::Key_Asterisk: return KEY_MULTIPLY;
    case Qt::Key_Plus: return KEY_ADD;
    case Qt::Key_Minus: return KEY_SUBTRACT;
    case Qt::Key_Slash: return KEY_DIVIDE;
    default: break;
  }
  // Upper-casing gives both cases of a letter outside A to Z the same code, so Shift does not
  // change it.
  if (!text.isEmpty()) return static_cast<WParam>(text.at(0).toUpper().unicode());
  return 0;
}

namespace {
// The position is relative to the widget that got the event and is rounded to whole pixels: (10.6,
// 3.2) is packed as (11, 3).
LParam Mouse_Point(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return Make_LParam(p.x(), p.y());
}
// Qt's buttons() is the state after the event: a press includes its own button, a release no
// longer does. Letting go of the left button while the right is held gives MOUSE_RBUTTON alone.
WParam Mouse_Flags(const QMouseEvent* e) {
  WParam flags = 0;
  if (e->buttons() & Qt::LeftButton) flags |= MOUSE_LBUTTON;
  if (e->buttons() & Qt::RightButton) flags |= MOUSE_RBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) flags |= MOUSE_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) flags |= MOUSE_CONTROL;
  return flags;
}
}  // namespace

// The result tells whether the event counts as handled, not whether a message was sent: focus
// events, and keys in dialogs, send theirs and still return false.
bool Deliver_Widget_Event(Window window, QWidget*, QEvent* e) {
  Window_Object* o = Live(window);
  if (!o) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      // Qt reports the second press of a double click only as MouseButtonDblClick, so a class
      // without CLASS_DBLCLKS must get it as a plain button-down or it would miss that press.
      const bool dbl = e->type() == QEvent::MouseButtonDblClick && (o->class_style & CLASS_DBLCLKS);
      Message_Id id;
      if (m->button() == Qt::LeftButton) id = dbl ? MSG_LBUTTONDBLCLK : MSG_LBUTTONDOWN;
      else if (m->button() == Qt::RightButton) id = dbl ? MSG_RBUTTONDBLCLK : MSG_RBUTTONDOWN;
      else return false;
      Send_Message(window, id, Mouse_Flags(m), Mouse_Point(m));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton) Send_Message(window, MSG_LBUTTONUP, Mouse_Flags(m), Mouse_Point(m));
      else if (m->button() == Qt::RightButton) Send_Message(window, MSG_RBUTTONUP, Mouse_Flags(m), Mouse_Point(m));
      else return false;
      return true;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      Send_Message(window, MSG_MOUSEMOVE, Mouse_Flags(m), Mouse_Point(m));
      return true;
    }
    case QEvent::KeyPress: {
      // Dialogs keep Qt's own keyboard navigation; they see the keys as well.
      auto* k = static_cast<QKeyEvent*>(e);
      const WParam code = Key_Code_From_Qt(k->key(), k->text(), Is_Keypad_Key(*k));
      if (code) Send_Message(window, MSG_KEYDOWN, code, 0);
      // The key-down handler may have destroyed the window, hence the second check. Control
      // characters, such as those of Backspace or Escape, fail isPrint and yield no MSG_CHAR.
      if (Live(window) && !k->text().isEmpty() && k->text().at(0).isPrint())
        Send_Message(window, MSG_CHAR, k->text().at(0).unicode(), 0);
      return o->type != Window_Type::Dialog;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      const WParam code = Key_Code_From_Qt(k->key(), k->text(), Is_Keypad_Key(*k));
      if (code) Send_Message(window, MSG_KEYUP, code, 0);
      return o->type != Window_Type::Dialog;
    }
    case QEvent::FocusIn:
      Send_Message(window, MSG_SETFOCUS, 0, 0);
      return false;
    case QEvent::FocusOut:
      Send_Message(window, MSG_KILLFOCUS, 0, 0);
      return false;
    default:
      return false;
  }
}
