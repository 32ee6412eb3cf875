#pragma once
// A Drawing_Context that draws nothing and records every call as one line of text, with
// the state it was drawn in, so a test can check what a painter did:
//   "pen solid 2 0000c0", "brush 00ffff", "font Arial 24 14 700", "text-colour 000000",
//   "bk-colour ...", "bk-mode opaque|transparent", "rop copy|xor|notxor|not",
//   "move 10 20", "line 30 40", "polyline 3: 0 0 1 1 2 2", "polygon ...",
//   "rect 0 0 10 10", "round-rect 0 0 10 10 4 4", "ellipse ...", "arc ...",
//   "fill 0 0 10 10 ffff00", "pixel 3 4 ff0000", "text 5 6 Hello", "bitmap 0 0 10 10"
// Colours are written as rrggbb.
#include <string>
#include <vector>

#include "platform/drawing.h"

class Recording_Drawing_Context final : public Drawing_Context {
 public:
  explicit Recording_Drawing_Context(Size size = {800, 600}, int char_width = 8,
                                     int char_height = 16)
      : size_(size), char_width_(char_width), char_height_(char_height) {}

  std::vector<std::string> calls;

  // The current state, for checks after painting.
  Pen pen;
  Brush brush;
  Font font = System_Font();
  Colour text_colour = 0;
  Colour background_colour = 0xFFFFFF;
  Background_Mode background_mode = Background_Mode::Opaque;
  Raster_Op raster_op = Raster_Op::Copy_Pen;
  Point position;

  // Calls starting with `prefix`.
  std::vector<std::string> Calls_Starting(const std::string& prefix) const;
  int Count(const std::string& prefix) const { return static_cast<int>(Calls_Starting(prefix).size()); }

  Pen Select_Pen(const Pen& p) override;
  Brush Select_Brush(const Brush& b) override;
  Font Select_Font(const Font& f) override;
  Colour Set_Text_Colour(Colour c) override;
  Colour Set_Background_Colour(Colour c) override;
  Background_Mode Set_Background_Mode(Background_Mode m) override;
  Raster_Op Set_Raster_Op(Raster_Op op) override;
  void Move_To(int x, int y) override;
  void Line_To(int x, int y) override;
  void Polyline(std::span<const Point> points) override;
  void Polygon(std::span<const Point> points) override;
  void Rectangle(int l, int t, int r, int b) override;
  void Round_Rect(int l, int t, int r, int b, int cw, int ch) override;
  void Ellipse(int l, int t, int r, int b) override;
  void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;
  void Fill_Rect(const Rect& rect, const Brush& b) override;
  void Set_Pixel(int x, int y, Colour c) override;
  void Text_Out(int x, int y, std::string_view text) override;
  Size Get_Text_Extent(std::string_view text) override;
  void Draw_Bitmap(const Rect& destination, const Bitmap& bitmap, const Rect& source) override;
  Size Get_Size() override { return size_; }

 private:
  Size size_;
  int char_width_;
  int char_height_;
};
