// The paint cycle of windows that draw on a surface: marks, MSG_PAINT, erase, showing.
#include <QPainter>
#include <QWidget>

#include "platform/application.h"
#include "platform/window_internals.h"

namespace {
std::uint64_t g_paint_messages = 0;  // of every window, destroyed ones included
}  // namespace

std::uint64_t Paint_Messages_Sent(Window window) {
  if (!window) return g_paint_messages;
  const Window_Object* o = Live(window);
  return o ? o->paint_messages : 0;
}

void Fit_Surface(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->widget) return;
  const Size client = Client_Size(window);
  const QSize size(std::max(client.width, 1), std::max(client.height, 1));
  if (o->surface.size() == size) return;
  Flush_Pending_Lines();
  QImage fresh(size, QImage::Format_RGB32);
  fresh.fill(QColor(Colour_Red(o->background), Colour_Green(o->background), Colour_Blue(o->background)));
  if (!o->surface.isNull()) {
    QPainter p(&fresh);
    p.drawImage(0, 0, o->surface);
  }
  o->surface = std::move(fresh);
}

void Apply_Invalidate(Window window, const Rect* rect, bool erase) {
  Window_Object* o = Live(window);
  if (!o) return;
  o->needs_paint = true;
  o->needs_erase = o->needs_erase || erase;
  if (rect) o->invalid += QRect(rect->left, rect->top, rect->Width(), rect->Height());
  else o->invalid_all = true;
  // Marked while its paint message runs, the window is drawn by that paint and shown at
  // its end: asking Qt for another paint here would paint again without end.
  if (o->widget && !o->in_paint && !o->in_paint_message) o->widget->update();
}

void Run_Paint_Cycle(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->needs_paint || o->in_paint || o->in_paint_message) return;
  o->in_paint_message = true;
  ++o->paint_messages;
  ++g_paint_messages;
  Send_Message(window, MSG_PAINT, 0, 0);
  if (Window_Object* still = Live(window)) {
    still->in_paint_message = false;
    still->needs_paint = false;
  }
}

namespace {
// Shows what is drawn without asking the procedure to draw again.
void Show_Surface(Window_Object* o) {
  if (!o->widget || o->in_qt_paint) return;
  o->show_only = true;
  o->widget->update();
}
}  // namespace

void Paint_Surface_Window(Window window, QWidget* widget, const QRegion& exposed) {
  if (Window_Object* o = Live(window); o && !o->show_only && !o->needs_paint && !o->in_paint) {
    o->needs_paint = true;
    o->needs_erase = true;
    o->invalid += exposed;
  }
  if (Window_Object* o = Live(window)) {
    o->show_only = false;
    o->in_qt_paint = true;
  }
  Run_Paint_Cycle(window);
  Window_Object* o = Live(window);
  if (!o) return;
  o->in_qt_paint = false;
  Flush_Pending_Lines();
  QPainter p(widget);
  p.drawImage(0, 0, o->surface);
}

bool Update_Window(Window window) {
  Window_Object* o = Live(window);
  if (!o || !Platform_On_UI_Thread()) return false;
  Run_Paint_Cycle(window);
  if (Window_Object* still = Live(window)) Show_Surface(still);
  return true;
}

Drawing_Context* Begin_Paint(Window window, Rect* invalid) {
  Window_Object* o = Live(window);
  if (!o) return nullptr;
  Fit_Surface(window);
  o->in_paint = true;
  QRegion region = o->invalid_all || o->invalid.isEmpty() ? QRegion(o->surface.rect()) : o->invalid;
  region &= QRegion(o->surface.rect());
  if (invalid) {
    const QRect r = region.boundingRect();
    *invalid = {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
  }
  Drawing_Context* dc = New_Image_Drawing_Context(&o->surface, window);
  Set_Context_Clip(dc, region);
  if (o->needs_erase) {
    o->needs_erase = false;
    Send_Message(window, MSG_ERASEBKGND, reinterpret_cast<WParam>(dc), 0);
  }
  return dc;
}

void End_Paint(Window window, Drawing_Context* dc) {
  delete dc;
  Window_Object* o = Live(window);
  if (!o) return;
  o->in_paint = false;
  o->needs_paint = false;
  o->invalid = QRegion();
  o->invalid_all = false;
  Show_Surface(o);
}

Drawing_Context* Get_DC(Window window) {
  Window_Object* o = Live(window);
  if (!o || !Platform_On_UI_Thread()) return nullptr;
  Fit_Surface(window);
  return New_Image_Drawing_Context(&o->surface, window);
}

void Release_DC(Window window, Drawing_Context* dc) {
  delete dc;
  if (Window_Object* o = Live(window)) Show_Surface(o);
}

Bitmap Window_Picture(Window window) {
  Bitmap b;
  Window_Object* o = Live(window);
  if (!o || o->surface.isNull()) return b;
  Flush_Pending_Lines();
  const QImage img = o->surface.convertToFormat(QImage::Format_RGB32);
  b.width = img.width();
  b.height = img.height();
  b.pixels.resize(static_cast<std::size_t>(b.width) * b.height);
  for (int y = 0; y < b.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
    std::copy(line, line + b.width, b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
  }
  return b;
}
