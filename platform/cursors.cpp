/*
 * Keeps one program-wide cursor on top of Qt's override cursor stack, and moves or reads the mouse
 * pointer. The kind last set is remembered here, so it can be handed back to callers that restore
 * it later. While no application object exists, the cursor kind is merely recorded, pointer moves
 * are dropped and the position reads as a default Point.
 */
#include "platform/cursors.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include "platform/window_types.h"

namespace {
Cursor_Kind g_cursor = Cursor_Kind::Arrow;

Qt::CursorShape Shape(Cursor_Kind kind) {
  switch (kind) {
    case Cursor_Kind::Wait: return Qt::WaitCursor;
    case Cursor_Kind::Cross: return Qt::CrossCursor;
    case Cursor_Kind::Size_West_East: return Qt::SizeHorCursor;
    case Cursor_Kind::Size_North_South: return Qt::SizeVerCursor;
    case Cursor_Kind::Arrow: break;
  }
  return Qt::ArrowCursor;
}
}  // namespace

Cursor_Kind Set_Cursor(Cursor_Kind cursor) {
  const Cursor_Kind previous = g_cursor;
  // Asking for the kind already recorded leaves Qt's override stack untouched.
  if (cursor == g_cursor || !QGuiApplication::instance()) {
    g_cursor = cursor;
    return previous;
  }
  // One override at most, so that Arrow always returns to the windows' own cursors.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (cursor != Cursor_Kind::Arrow) QGuiApplication::setOverrideCursor(QCursor(Shape(cursor)));
  g_cursor = cursor;
  return previous;
}

Cursor_Kind Get_Cursor() { return g_cursor; }

void Set_Cursor_Position(Point screen) {
  if (QGuiApplication::instance()) QCursor::setPos(screen.x, screen.y);
}

Point Get_Cursor_Position() {
  if (!QGuiApplication::instance()) return {};
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}
