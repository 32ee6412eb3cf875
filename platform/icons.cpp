// The built-in application icon, drawn in code so that no image file has to be found at
// run time: a cabinet with a tweeter above a woofer.
#include "platform/icons.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/application.h"
#include "platform/window_internals.h"

struct Icon_Object {
  QIcon icon;
};

namespace {

QImage Draw_Cabinet(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size / 64.0;
  p.setPen(QPen(QColor(20, 20, 28), 2 * s));
  p.setBrush(QColor(60, 64, 80));
  p.drawRoundedRect(QRectF(12 * s, 2 * s, 40 * s, 60 * s), 5 * s, 5 * s);
  p.setBrush(QColor(200, 170, 60));
  p.drawEllipse(QPointF(32 * s, 16 * s), 7 * s, 7 * s);  // tweeter
  p.setBrush(QColor(150, 150, 160));
  p.drawEllipse(QPointF(32 * s, 42 * s), 15 * s, 15 * s);  // woofer
  p.setBrush(QColor(30, 30, 36));
  p.drawEllipse(QPointF(32 * s, 42 * s), 5 * s, 5 * s);
  return image;
}

}  // namespace

QIcon To_Q_Icon(Icon icon) { return icon ? icon->icon : QIcon(); }

Icon Load_Application_Icon() {
  if (!Platform_On_UI_Thread()) return nullptr;  // pixmaps belong to the UI thread
  static const Icon_Object* application = [] {
    auto* made = new Icon_Object;
    for (int size : {16, 32, 48, 64}) made->icon.addPixmap(QPixmap::fromImage(Draw_Cabinet(size)));
    return made;
  }();
  return application;
}

Icon Get_Window_Icon(Window window) {
  // What the widget really carries, so that a class icon that was never applied shows.
  Window_Object* o = Live(window);
  if (!o || !o->icon || !o->outer || !Platform_On_UI_Thread()) return nullptr;
  return o->outer->windowIcon().cacheKey() == o->icon->icon.cacheKey() ? o->icon : nullptr;
}

Bitmap Icon_Picture(Icon icon, int size) {
  Bitmap b;
  if (!icon || size < 1 || !Platform_On_UI_Thread()) return b;
  const QImage image = icon->icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
  b.width = image.width();
  b.height = image.height();
  b.pixels.resize(static_cast<std::size_t>(b.width) * b.height);
  for (int y = 0; y < b.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::copy(line, line + b.width, b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
  }
  return b;
}
