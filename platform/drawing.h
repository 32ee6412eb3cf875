#pragma once
// Drawing on windows and controls, for painting (MSG_PAINT) and for immediate drawing
// outside it. Painters take a Drawing_Context&, so a test can hand them a recording one
// (recording_drawing.h). Pens, brushes and fonts are plain values: making one allocates
// nothing, and there is nothing to free.
//
// Semantics the painters rely on: coordinates are client pixels; a line's last pixel is
// not drawn; dotted pens are 3 on / 3 off and dashed 18 on / 6 off at width 1, and the
// pattern runs on across the segments of a polyline; in BACKGROUND_OPAQUE mode (the
// default) the gaps of patterned pens and the cells of text are filled with the
// background colour; rectangles, ellipses and polygons are outlined with the pen and
// filled with the brush (both may be hollow). All drawing is clipped to the window.
// UI thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_types.h"

// A coordinate computed in floating point as a pixel: truncated toward zero and held inside
// the range the drawing takes (numbers from files can be anything); NaN gives 0.
inline constexpr int PIXEL_LIMIT = 1 << 24;
constexpr int To_Pixel(double v) {
  if (!(v == v)) return 0;
  if (v <= -PIXEL_LIMIT) return -PIXEL_LIMIT;
  if (v >= PIXEL_LIMIT) return PIXEL_LIMIT;
  return static_cast<int>(v);
}

enum class Line_Style : std::uint8_t { Solid, Dot, Dash, Hollow };
struct Pen {
  Line_Style style = Line_Style::Solid;
  int width = 1;  // pixels; 0 counts as 1
  Colour colour = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};
inline Pen Create_Pen(Line_Style style, int width, Colour colour) { return {style, width, colour}; }

struct Brush {
  Colour colour = 0xFFFFFF;
  bool hollow = false;
  friend bool operator==(const Brush&, const Brush&) = default;
};
inline Brush Create_Solid_Brush(Colour colour) { return {colour, false}; }
inline constexpr Brush HOLLOW_BRUSH{0, true};
inline constexpr Pen HOLLOW_PEN{Line_Style::Hollow, 1, 0};

enum : int { WEIGHT_THIN = 100, WEIGHT_NORMAL = 400, WEIGHT_BOLD = 700 };
struct Font {
  std::string face;      // "Arial"; the font system's substitute is used when it is missing
  int height = 0;        // cell height in pixels; 0: the system font's
  int width = 0;         // average character width in pixels; 0: natural
  int weight = WEIGHT_NORMAL;
  bool system = false;   // the system font (face, height and width ignored)
  friend bool operator==(const Font&, const Font&) = default;
};
inline Font Create_Font(std::string face, int height, int width, int weight) {
  return {std::move(face), height, width, weight, false};
}
Font System_Font();

enum class Background_Mode : std::uint8_t { Opaque, Transparent };

// How a pen combines with what is there. Not_Xor_Pen and Xor_Pen draw rubber bands that a
// second drawing removes; Not inverts the pixels under the pen.
enum class Raster_Op : std::uint8_t { Copy_Pen, Xor_Pen, Not_Xor_Pen, Not };

// A picture in memory: 0xAARRGGBB pixels, rows top-down.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class Drawing_Context {
 public:
  virtual ~Drawing_Context() = default;

  // Each returns the previous object, for restoring.
  virtual Pen Select_Pen(const Pen& pen) = 0;
  virtual Brush Select_Brush(const Brush& brush) = 0;
  virtual Font Select_Font(const Font& font) = 0;

  virtual Colour Set_Text_Colour(Colour colour) = 0;
  virtual Colour Set_Background_Colour(Colour colour) = 0;
  virtual Background_Mode Set_Background_Mode(Background_Mode mode) = 0;
  virtual Raster_Op Set_Raster_Op(Raster_Op op) = 0;

  virtual void Move_To(int x, int y) = 0;
  virtual void Line_To(int x, int y) = 0;  // the current position moves to (x, y)
  virtual void Polyline(std::span<const Point> points) = 0;
  virtual void Polygon(std::span<const Point> points) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Round_Rect(int left, int top, int right, int bottom, int corner_width,
                          int corner_height) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Counter-clockwise from the ray towards (x_start, y_start) to the one towards
  // (x_end, y_end), on the ellipse inscribed in the rectangle.
  virtual void Arc(int left, int top, int right, int bottom, int x_start, int y_start, int x_end,
                   int y_end) = 0;
  // Fills with the brush; no outline; right and bottom excluded.
  virtual void Fill_Rect(const Rect& rect, const Brush& brush) = 0;
  virtual void Set_Pixel(int x, int y, Colour colour) = 0;
  // Text with its cell's top-left corner at (x, y).
  virtual void Text_Out(int x, int y, std::string_view text) = 0;
  virtual Size Get_Text_Extent(std::string_view text) = 0;
  // Copies a bitmap (or the part `source`) stretched into `destination`.
  virtual void Draw_Bitmap(const Rect& destination, const Bitmap& bitmap, const Rect& source) = 0;
  // The drawable area: the window's client size.
  virtual Size Get_Size() = 0;
};

// Painting: call from MSG_PAINT. Begin_Paint erases the marked area (MSG_ERASEBKGND when
// the mark asked for it) and returns a context clipped to the client area; End_Paint
// shows the result and clears the mark. `invalid`, when given, receives the marked area.
Drawing_Context* Begin_Paint(Window window, Rect* invalid = nullptr);
void End_Paint(Window window, Drawing_Context* dc);

// Immediate drawing on a window or control outside MSG_PAINT; shown at once on release.
// What is drawn stays until the window is next painted. On a top-level window with
// children and without STYLE_CLIPCHILDREN (the frame) it shows over the children, as the
// frame's status lines do over its MDI client.
Drawing_Context* Get_DC(Window window);
void Release_DC(Window window, Drawing_Context* dc);

// Tests: the picture the window shows now (its client area with what is drawn over its
// children, the children themselves not included).
Bitmap Window_Picture(Window window);
