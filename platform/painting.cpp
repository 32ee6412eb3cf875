// The paint cycle of windows that draw on a surface: marks, MSG_PAINT, erase, showing.
#include <QPainter>
#include <QWidget>

#include "platform/application.h"
#include "platform/window_internals.h"

namespace {
std::uint64_t g_paint_messages = 0;  // of every window, destroyed ones included
}  // namespace

// A null window asks for the total. A handle that is no longer live gives 0, although its messages
// still count in the total.
std::uint64_t Paint_Messages_Sent(Window window) {
  if (!window) return g_paint_messages;
  const Window_Object* o = Live(window);
  return o ? o->paint_messages : 0;
}

void Fit_Surface(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->widget) return;
  const Size client = Client_Size(window);
  // At least 1 x 1, because QImage is null at zero width or height and cannot be painted on: a
  // client area of 0 x 30 gets a surface of 1 x 30.
  const QSize size(std::max(client.width, 1), std::max(client.height, 1));
  if (o->surface.size() == size) return;
  Flush_Pending_Lines();
  QImage fresh(size, QImage::Format_RGB32);
  fresh.fill(QColor(Colour_Red(o->background), Colour_Green(o->background), Colour_Blue(o->background)));
  // The old drawing stays at the top left. Growing from 100 to 120 pixels wide leaves a 20-pixel
  // strip in the background colour; shrinking crops.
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
  // Requests add up until the next paint: once one of them asks for an erase, a later one without
  // it does not take that back, and rectangles join the region.
  o->needs_erase = o->needs_erase || erase;
  if (rect) o->invalid += QRect(rect->left, rect->top, rect->Width(), rect->Height());
  else o->invalid_all = true;
  // Marked while its paint message runs, the window is drawn by that paint and shown at
  // its end: asking Qt for another paint here would paint again without end.
  if (o->widget && !o->in_paint && !o->in_paint_message) o->widget->update();
}

void Run_Paint_Cycle(Window window) {
  Window_Object* o = Live(window);
  // The two in_ flags stop a paint from starting inside another one of the same window, for
  // instance when its procedure calls Update_Window.
  if (!o || !o->needs_paint || o->in_paint || o->in_paint_message) return;
  o->in_paint_message = true;
  ++o->paint_messages;
  ++g_paint_messages;
  Send_Message(window, MSG_PAINT, 0, 0);
  // The procedure may have destroyed the window, so the object is looked up again. The mark is
  // cleared even if the procedure never called Begin_Paint; otherwise the window would stay due
  // for painting.
  if (Window_Object* still = Live(window)) {
    still->in_paint_message = false;
    still->needs_paint = false;
  }
}

namespace {

// Shows a window's drawing over its children; input passes through to them.
class Over_Children_Widget final : public QWidget {
 public:
  Over_Children_Widget(Window window, QWidget* parent) : QWidget(parent), window_(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is filled, so the children show through wherever the image is transparent.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    Flush_Pending_Lines();
    if (Window_Object* o = Live(window_)) QPainter(this).drawImage(0, 0, o->over_children_image);
  }

 private:
  Window window_;
};

// Qt shows child widgets above their parent's own drawing, so what such a frame draws on its
// surface would be hidden beneath them. With STYLE_CLIPCHILDREN that is accepted, and the surface
// is used.
bool Draws_Over_Children(const Window_Object* o) {
  return o->type == Window_Type::Frame && o->widget && !o->children.empty() &&
         !(o->style & STYLE_CLIPCHILDREN);
}

QImage Clear_Image(QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The window's paint shows its children again, the one over them included.
void Forget_Over_Children(Window_Object* o) {
  // A null image means that no drawing over the children was ever started. Otherwise the image is
  // wiped but keeps its size.
  if (o->over_children_image.isNull()) return;
  o->over_children_image = Clear_Image(o->over_children_image.size());
}

// Shows what is drawn without asking the procedure to draw again.
void Show_Surface(Window_Object* o) {
  // During a Qt paint event the surface is copied to the widget at the end anyway, and an update
  // from here would only cause another event.
  if (!o->widget || o->in_qt_paint) return;
  // Tells the coming paint event, in Paint_Surface_Window, to copy the surface without marking the
  // window for MSG_PAINT.
  o->show_only = true;
  o->widget->update();
}
}  // namespace

void Paint_Surface_Window(Window window, QWidget* widget, const QRegion& exposed) {
  // Neither a show request nor an invalidation explains this event, so Qt has exposed part of the
  // widget: that part is marked for erasing and painting like any invalid area.
  if (Window_Object* o = Live(window); o && !o->show_only && !o->needs_paint && !o->in_paint) {
    o->needs_paint = true;
    o->needs_erase = true;
    o->invalid += exposed;
  }
  if (Window_Object* o = Live(window)) {
    o->show_only = false;
    // Set across the paint cycle so that the Show_Surface call in End_Paint does not schedule
    // another event.
    o->in_qt_paint = true;
  }
  Run_Paint_Cycle(window);
  // MSG_PAINT may have destroyed the window, and then its widget must not be drawn on.
  Window_Object* o = Live(window);
  if (!o) return;
  o->in_qt_paint = false;
  Flush_Pending_Lines();
  QPainter p(widget);
  p.drawImage(0, 0, o->surface);
}

// The procedure draws on the surface before this returns, but the screen follows with Qt's next
// paint event, since Show_Surface only schedules one.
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
  // The surface must have its final size before the region is clipped to it and a context is
  // opened on it.
  Fit_Surface(window);
  Forget_Over_Children(o);
  o->in_paint = true;
  // With nothing recorded as invalid, the whole surface counts as invalid, so a Begin_Paint
  // without a prior invalidation can still draw everywhere.
  QRegion region = o->invalid_all || o->invalid.isEmpty() ? QRegion(o->surface.rect()) : o->invalid;
  region &= QRegion(o->surface.rect());
  if (invalid) {
    // Right and bottom are exclusive, hence the sums: a region at (10, 20) of 30 x 40 gives {10,
    // 20, 40, 60}. QRect::right() would give 39.
    const QRect r = region.boundingRect();
    *invalid = {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
  }
  Drawing_Context* dc = New_Image_Drawing_Context(&o->surface, window);
  Set_Context_Clip(dc, region);
  if (o->needs_erase) {
    // Cleared before sending, so a nested Begin_Paint in the erase handler does not send the
    // message again.
    o->needs_erase = false;
    Send_Message(window, MSG_ERASEBKGND, reinterpret_cast<WParam>(dc), 0);
  }
  return dc;
}

// Must follow each successful Begin_Paint: until then in_paint stays set and Run_Paint_Cycle
// refuses to run. The context is deleted even when the window has died meanwhile. Marks made since
// Begin_Paint are dropped along with the ones just painted.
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

void Fit_Over_Children(Window window) {
  Window_Object* o = Live(window);
  if (!o || !o->over_children || !o->widget) return;
  const QSize size = o->widget->size();
  o->over_children->setGeometry(0, 0, size.width(), size.height());
  if (o->over_children_image.size() == size) return;
  // What was drawn is kept at the top left, and newly gained area starts transparent.
  QImage fresh = Clear_Image(size);
  QPainter(&fresh).drawImage(0, 0, o->over_children_image);
  o->over_children_image = std::move(fresh);
}

// Draws outside the paint cycle, and the result is pair-bound to Release_DC, which deletes it and
// shows the drawing. The widget over the children is created on first need as a child of the
// window's widget, so Qt deletes it together with its parent.
Drawing_Context* Get_DC(Window window) {
  Window_Object* o = Live(window);
  if (!o || !Platform_On_UI_Thread()) return nullptr;
  if (Draws_Over_Children(o)) {
    if (!o->over_children) {
      o->over_children = new Over_Children_Widget(window, o->widget);
      o->over_children_image = Clear_Image(o->widget->size());
      o->over_children->show();
    }
    Fit_Over_Children(window);
    return New_Image_Drawing_Context(&o->over_children_image, window);
  }
  Fit_Surface(window);
  return New_Image_Drawing_Context(&o->surface, window);
}

void Release_DC(Window window, Drawing_Context* dc) {
  delete dc;
  Window_Object* o = Live(window);
  if (!o) return;
  if (o->over_children) {
    o->over_children->raise();  // above children created since
    // Qt repaints the window beneath the drawing as well: that shows, it does not paint.
    o->show_only = true;
    o->over_children->update();
    return;
  }
  Show_Surface(o);
}

// Composes the window's own surface with its drawing over the children; what the child windows
// show themselves is not included. Without a surface the bitmap stays empty.
Bitmap Window_Picture(Window window) {
  Bitmap b;
  Window_Object* o = Live(window);
  if (!o || o->surface.isNull()) return b;
  Flush_Pending_Lines();
  QImage img = o->surface.convertToFormat(QImage::Format_RGB32);
  if (!o->over_children_image.isNull()) QPainter(&img).drawImage(0, 0, o->over_children_image);
  b.width = img.width();
  b.height = img.height();
  b.pixels.resize(static_cast<std::size_t>(b.width) * b.height);
  for (int y = 0; y < b.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
    // Rows are packed without gaps: at width 100, row 3 starts at pixel 300. The offset is widened
    // before multiplying so that large pictures do not overflow int.
    std::copy(line, line + b.width, b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
  }
  return b;
}
