// The drawing context over a window's surface image. Each call paints with a short-lived
// QPainter, so a paint context and an immediate one may be open on one window at once.
//
// A curve arrives as thousands of Line_To calls, and opening a painter costs far more than
// drawing a short line. So the lines of a run of Line_To calls wait in their context and are
// drawn together, each by its own drawLine as before, with one painter: before the context
// does anything else, before any context draws, and before the surface is shown, read,
// resized or dropped (Flush_Pending_Lines). At most one context has lines waiting.
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/font_faces.h"
#include "platform/window_internals.h"

namespace {

QColor To_Q(Colour c) { return QColor(Colour_Red(c), Colour_Green(c), Colour_Blue(c)); }

class Image_Context;
Image_Context* waiting_context = nullptr;  // the one context whose lines are not drawn yet

class Image_Context final : public Drawing_Context {
 public:
  Image_Context(QImage* image, Window) : image_(image) {}
  ~Image_Context() override { Draw_Waiting_Lines(); }

  void Set_Clip(const QRegion& region) {
    Flush_Pending_Lines();
    clip_ = region;
  }
  Colour Text_Colour() const { return text_colour_; }

  // The waiting lines are drawn with the objects and modes they were given under.
  Pen Select_Pen(const Pen& p) override {
    Flush_Pending_Lines();
    return std::exchange(pen_, p);
  }
  Brush Select_Brush(const Brush& b) override { return std::exchange(brush_, b); }
  Font Select_Font(const Font& f) override { return std::exchange(font_, f); }
  Colour Set_Text_Colour(Colour c) override { return std::exchange(text_colour_, c); }
  Colour Set_Background_Colour(Colour c) override {
    Flush_Pending_Lines();
    return std::exchange(bk_colour_, c);
  }
  Background_Mode Set_Background_Mode(Background_Mode m) override {
    Flush_Pending_Lines();
    return std::exchange(bk_mode_, m);
  }
  Raster_Op Set_Raster_Op(Raster_Op op) override {
    Flush_Pending_Lines();
    return std::exchange(rop_, op);
  }

  void Move_To(int x, int y) override { position_ = {x, y}; }
  void Line_To(int x, int y) override {
    if ((x != position_.x || y != position_.y) && Ok()) {
      if (waiting_context != this) Flush_Pending_Lines();  // another context's lines come first
      waiting_lines_.emplace_back(position_.x, position_.y, x, y);
      waiting_context = this;
      if (waiting_lines_.size() >= MAX_WAITING_LINES) Draw_Waiting_Lines();
    }
    position_ = {x, y};
  }
  void Draw_Waiting_Lines() {
    if (waiting_context == this) waiting_context = nullptr;
    if (waiting_lines_.empty()) return;
    if (Ok()) {
      QPainter p(image_);
      Setup(p, false);
      // Line by line, so a patterned pen starts afresh on each as it always has; a cosmetic
      // pen with flat caps leaves out each line's last pixel, as the painters expect. (A
      // batch of lines in one call is stroked differently where lines meet.)
      for (const QLine& line : waiting_lines_) p.drawLine(line);
    }
    waiting_lines_.clear();
  }
  void Polyline(std::span<const Point> points) override {
    Flush_Pending_Lines();
    if (!Ok() || points.size() < 2) return;
    QPainter p(image_);
    Setup(p, false);
    p.drawPolyline(To_Polygon(points));
  }
  void Polygon(std::span<const Point> points) override {
    Flush_Pending_Lines();
    if (!Ok() || points.size() < 2) return;
    QPainter p(image_);
    Setup(p, true);
    p.drawPolygon(To_Polygon(points));
  }
  void Rectangle(int l, int t, int r, int b) override {
    Flush_Pending_Lines();
    if (!Ok()) return;
    QPainter p(image_);
    Setup(p, true);
    p.drawRect(QRect(l, t, std::max(r - l - 1, 0), std::max(b - t - 1, 0)));
  }
  void Round_Rect(int l, int t, int r, int b, int cw, int ch) override {
    Flush_Pending_Lines();
    if (!Ok()) return;
    QPainter p(image_);
    Setup(p, true);
    p.drawRoundedRect(QRect(l, t, std::max(r - l - 1, 0), std::max(b - t - 1, 0)), cw / 2.0, ch / 2.0);
  }
  void Ellipse(int l, int t, int r, int b) override {
    Flush_Pending_Lines();
    if (!Ok()) return;
    QPainter p(image_);
    Setup(p, true);
    p.drawEllipse(QRect(l, t, std::max(r - l - 1, 0), std::max(b - t - 1, 0)));
  }
  void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override {
    Flush_Pending_Lines();
    if (!Ok()) return;
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double a0 = std::atan2(-(ys - cy), xs - cx) * 180.0 / M_PI;
    const double a1 = std::atan2(-(ye - cy), xe - cx) * 180.0 / M_PI;
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    QPainter p(image_);
    Setup(p, false);
    p.drawArc(QRect(l, t, std::max(r - l - 1, 0), std::max(b - t - 1, 0)),
              static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
  }
  void Fill_Rect(const Rect& rect, const Brush& b) override {
    Flush_Pending_Lines();
    if (!Ok() || b.hollow) return;
    QPainter p(image_);
    if (!clip_.isEmpty()) p.setClipRegion(clip_);
    p.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), To_Q(b.colour));
  }
  void Set_Pixel(int x, int y, Colour c) override {
    Flush_Pending_Lines();
    if (!Ok() || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    if (!clip_.isEmpty() && !clip_.contains(QPoint(x, y))) return;
    image_->setPixel(x, y, qRgb(Colour_Red(c), Colour_Green(c), Colour_Blue(c)));
  }
  void Text_Out(int x, int y, std::string_view text) override {
    Flush_Pending_Lines();
    if (!Ok() || text.empty()) return;
    QPainter p(image_);
    if (!clip_.isEmpty()) p.setClipRegion(clip_);
    const QFont font = To_Q_Font(font_);
    p.setFont(font);
    const QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    const QFontMetrics m(font);
    const QRect box(x, y, m.horizontalAdvance(s), m.height());
    if (bk_mode_ == Background_Mode::Opaque) p.fillRect(box, To_Q(bk_colour_));
    p.setPen(To_Q(text_colour_));
    p.drawText(QPoint(x, y + m.ascent()), s);
  }
  Size Get_Text_Extent(std::string_view text) override {
    const QFontMetrics m(To_Q_Font(font_));
    const QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    return {m.horizontalAdvance(s), m.height()};
  }
  void Draw_Bitmap(const Rect& d, const Bitmap& bitmap, const Rect& s) override {
    Flush_Pending_Lines();
    if (!Ok() || bitmap.width <= 0 || bitmap.height <= 0) return;
    const QImage source(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width,
                        bitmap.height, bitmap.width * 4, QImage::Format_RGB32);
    QPainter p(image_);
    if (!clip_.isEmpty()) p.setClipRegion(clip_);
    p.drawImage(QRect(d.left, d.top, d.Width(), d.Height()), source,
                QRect(s.left, s.top, s.Width(), s.Height()));
  }
  Size Get_Size() override { return image_ ? Size{image_->width(), image_->height()} : Size{}; }

 private:
  bool Ok() const { return image_ && !image_->isNull(); }

  static QPolygon To_Polygon(std::span<const Point> points) {
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const Point& pt : points) poly << QPoint(pt.x, pt.y);
    return poly;
  }

  void Setup(QPainter& p, bool fill) {
    if (!clip_.isEmpty()) p.setClipRegion(clip_);
    switch (rop_) {
      case Raster_Op::Copy_Pen: break;
      case Raster_Op::Xor_Pen: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
      case Raster_Op::Not_Xor_Pen: p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
      case Raster_Op::Not: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    }
    if (pen_.style == Line_Style::Hollow) {
      p.setPen(Qt::NoPen);
    } else {
      QPen pen(To_Q(pen_.colour));
      const int width = std::max(pen_.width, 1);
      pen.setWidth(width);
      pen.setCosmetic(true);
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      // Dot 3 on / 3 off and dash 18 on / 6 off in pixels; Qt counts in pen widths.
      if (pen_.style == Line_Style::Dot) pen.setDashPattern({3.0 / width, 3.0 / width});
      if (pen_.style == Line_Style::Dash) pen.setDashPattern({18.0 / width, 6.0 / width});
      p.setPen(pen);
    }
    p.setBackgroundMode(bk_mode_ == Background_Mode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(To_Q(bk_colour_));
    if (fill && !brush_.hollow) p.setBrush(To_Q(brush_.colour));
    else p.setBrush(Qt::NoBrush);
  }

  // Enough for a curve or two; a longer run is drawn in parts, which looks the same.
  static constexpr std::size_t MAX_WAITING_LINES = 16384;

  QImage* image_;
  std::vector<QLine> waiting_lines_;
  QRegion clip_;
  Pen pen_;
  Brush brush_;
  Font font_ = System_Font();
  Colour text_colour_ = 0;
  Colour bk_colour_ = 0xFFFFFF;
  Background_Mode bk_mode_ = Background_Mode::Opaque;
  Raster_Op rop_ = Raster_Op::Copy_Pen;
  Point position_;
};

}  // namespace

void Flush_Pending_Lines() {
  if (waiting_context) waiting_context->Draw_Waiting_Lines();
}

QFont To_Q_Font(const Font& f) {
  if (f.system || f.face.empty()) {
    // The system font's cell holds 3 pixels of internal leading (16: characters of 13), and
    // its glyphs are as wide as its character height makes them, not its cell.
    constexpr int kSystemLeading = 3;
    const int cell = f.height > 0 ? f.height : 16;
    return Make_Q_Font("System", -std::max(cell - kSystemLeading, 1), 0, WEIGHT_BOLD);
  }
  return Make_Q_Font(f.face, f.height, f.width, f.weight);
}

Font System_Font() {
  Font f;
  f.system = true;
  f.height = 16;
  f.weight = WEIGHT_BOLD;
  return f;
}

Drawing_Context* New_Image_Drawing_Context(QImage* image, Window window) {
  return new Image_Context(image, window);
}

void Set_Context_Clip(Drawing_Context* dc, const QRegion& region) {
  if (auto* c = dynamic_cast<Image_Context*>(dc)) c->Set_Clip(region);
}

Colour Context_Text_Colour(Drawing_Context* dc) {
  auto* c = dynamic_cast<Image_Context*>(dc);
  return c ? c->Text_Colour() : 0;
}
