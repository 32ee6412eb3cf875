// Clipboard bitmaps and pictures of windows as shown (children and dialogs over them).
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/window_internals.h"

namespace {

// Copies one row at a time through scanLine, so the packed rows of a Bitmap need not match the row
// stride QImage uses. It reads width x height pixels without checking, so the caller must know
// that pixels holds that many.
QImage To_Image(const Bitmap& b) {
  QImage image(b.width, b.height, QImage::Format_RGB32);
  for (int y = 0; y < b.height; ++y)
    std::copy(b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width,
              b.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * b.width,
              reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  return image;
}

Bitmap To_Bitmap(const QImage& source) {
  // Converting first makes every pixel 32 bits wide whatever the source format, which the cast of
  // the scan lines below relies on.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  Bitmap b;
  b.width = image.width();
  b.height = image.height();
  b.pixels.resize(static_cast<std::size_t>(b.width) * b.height);
  for (int y = 0; y < b.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::copy(line, line + b.width, b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
  }
  return b;
}

}  // namespace

bool Set_Clipboard_Bitmap(const Bitmap& bitmap) {
  // The pixel count must match the size exactly, because To_Image trusts it: a 4 x 3 bitmap needs
  // 12 pixels.
  if (!Platform_On_UI_Thread() || bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height)
    return false;
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) return false;
  const QImage image = To_Image(bitmap);
  clipboard->setImage(image);
  // Only a clipboard that really holds the picture counts as success.
  const QImage back = clipboard->image();
  return !back.isNull() && back.size() == image.size();
}

std::optional<Bitmap> Get_Clipboard_Bitmap() {
  if (!Platform_On_UI_Thread()) return std::nullopt;
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) return std::nullopt;
  return To_Bitmap(image);
}

std::optional<Bitmap> Capture_Window_Area(Window window, int width, int height) {
  Window_Object* o = Live(window);
  if (!o || !o->widget || width <= 0 || height <= 0 || !Platform_On_UI_Thread()) return std::nullopt;
  QImage picture(width, height, QImage::Format_RGB32);
  if (picture.isNull()) return std::nullopt;
  // A new QImage holds undefined pixels; the fill makes whatever no widget paints black.
  picture.fill(Qt::black);
  QWidget* widget = o->widget;
  {
    // The inner block ends the painter before To_Bitmap reads the picture.
    QPainter p(&picture);
    widget->render(&p, QPoint(0, 0), QRegion(0, 0, width, height), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    // Dialogs are top-level widgets of their own: lay those of this program over the area.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == widget->window() || !top->isVisible() || !(top->windowFlags() & Qt::Dialog)) continue;
      // Both corners are in screen coordinates, so the difference is the place inside the picture:
      // a window at (130, 90) over a client origin of (100, 50) is drawn at (30, 40).
      const QPoint at = top->mapToGlobal(QPoint(0, 0)) - origin;
      top->render(&p, at, QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    }
  }
  return To_Bitmap(picture);
}

std::optional<Bitmap> Capture_Client_Area(Window window) {
  // An empty client rectangle yields nothing, since Capture_Window_Area turns down a width or
  // height of zero.
  const Rect r = Get_Client_Rect(window);
  return Capture_Window_Area(window, r.Width(), r.Height());
}
