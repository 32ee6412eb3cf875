/*
 * Turns drawing calls into lines of text appended to `calls` in call order, so a painter's output
 * can be compared as strings. The state setters also swap the new value into a public field and
 * return the old one, which lets a painter restore it afterwards. Shapes are logged without
 * consulting that state, so a test reads the preceding pen or brush line to know how a shape was
 * drawn. Measuring text adds no line.
 */
#include "platform/recording_drawing.h"

#include <cstdio>
#include <utility>

namespace {
// Six digits and the terminator fit the eight bytes. Red comes first however Colour packs its
// parts: red 0, green 255, blue 255 gives "00ffff".
std::string Hex(Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", Colour_Red(c), Colour_Green(c), Colour_Blue(c));
  return text;
}
const char* Style_Name(Line_Style s) {
  switch (s) {
    case Line_Style::Solid: return "solid";
    case Line_Style::Dot: return "dot";
    case Line_Style::Dash: return "dash";
    case Line_Style::Hollow: return "hollow";
  }
  return "?";
}
// The points (0,0) and (5,7) give "2: 0 0 5 7"; an empty span gives "0:".
std::string Points(std::span<const Point> points) {
  std::string s = std::to_string(points.size()) + ":";
  for (const Point& p : points) s += " " + std::to_string(p.x) + " " + std::to_string(p.y);
  return s;
}
// Arc also uses this for its start and end points, which are four numbers in a row as well.
std::string Box(int l, int t, int r, int b) {
  return std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " + std::to_string(b);
}
}  // namespace

// The match is on plain characters, not on whole words: "text" also finds "text-colour" lines,
// while "text " with the space finds only drawn text. An empty prefix returns every line.
std::vector<std::string> Recording_Drawing_Context::Calls_Starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

Pen Recording_Drawing_Context::Select_Pen(const Pen& p) {
  calls.push_back(std::string("pen ") + Style_Name(p.style) + " " + std::to_string(p.width) + " " + Hex(p.colour));
  return std::exchange(pen, p);
}
Brush Recording_Drawing_Context::Select_Brush(const Brush& b) {
  // A hollow brush is logged without its colour, so two hollow brushes of different colours give
  // the same line.
  calls.push_back(b.hollow ? std::string("brush hollow") : "brush " + Hex(b.colour));
  return std::exchange(brush, b);
}
Font Recording_Drawing_Context::Select_Font(const Font& f) {
  calls.push_back(f.system ? std::string("font system")
                           : "font " + f.face + " " + std::to_string(f.height) + " " +
                                 std::to_string(f.width) + " " + std::to_string(f.weight));
  return std::exchange(font, f);
}
Colour Recording_Drawing_Context::Set_Text_Colour(Colour c) {
  calls.push_back("text-colour " + Hex(c));
  return std::exchange(text_colour, c);
}
Colour Recording_Drawing_Context::Set_Background_Colour(Colour c) {
  calls.push_back("bk-colour " + Hex(c));
  return std::exchange(background_colour, c);
}
Background_Mode Recording_Drawing_Context::Set_Background_Mode(Background_Mode m) {
  calls.push_back(m == Background_Mode::Opaque ? "bk-mode opaque" : "bk-mode transparent");
  return std::exchange(background_mode, m);
}
Raster_Op Recording_Drawing_Context::Set_Raster_Op(Raster_Op op) {
  // Indexed by the enumerator's value, so the order must follow Raster_Op and a new operation
  // needs a name here.
  static const char* const names[] = {"copy", "xor", "notxor", "not"};
  calls.push_back(std::string("rop ") + names[static_cast<int>(op)]);
  return std::exchange(raster_op, op);
}
void Recording_Drawing_Context::Move_To(int x, int y) {
  calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
  position = {x, y};
}
void Recording_Drawing_Context::Line_To(int x, int y) {
  calls.push_back("line " + std::to_string(x) + " " + std::to_string(y));
  // The end of the line becomes the current position, as after Move_To; Polyline and the other
  // shapes leave it alone.
  position = {x, y};
}
void Recording_Drawing_Context::Polyline(std::span<const Point> points) {
  calls.push_back("polyline " + Points(points));
}
void Recording_Drawing_Context::Polygon(std::span<const Point> points) {
  calls.push_back("polygon " + Points(points));
}
void Recording_Drawing_Context::Rectangle(int l, int t, int r, int b) { calls.push_back("rect " + Box(l, t, r, b)); }
void Recording_Drawing_Context::Round_Rect(int l, int t, int r, int b, int cw, int ch) {
  calls.push_back("round-rect " + Box(l, t, r, b) + " " + std::to_string(cw) + " " + std::to_string(ch));
}
void Recording_Drawing_Context::Ellipse(int l, int t, int r, int b) { calls.push_back("ellipse " + Box(l, t, r, b)); }
void Recording_Drawing_Context::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  calls.push_back("arc " + Box(l, t, r, b) + " " + Box(xs, ys, xe, ye));
}
// Logs the brush passed in and leaves the selected one unchanged.
void Recording_Drawing_Context::Fill_Rect(const Rect& rect, const Brush& b) {
  calls.push_back("fill " + Box(rect.left, rect.top, rect.right, rect.bottom) + " " +
                  (b.hollow ? std::string("hollow") : Hex(b.colour)));
}
void Recording_Drawing_Context::Set_Pixel(int x, int y, Colour c) {
  calls.push_back("pixel " + std::to_string(x) + " " + std::to_string(y) + " " + Hex(c));
}
void Recording_Drawing_Context::Text_Out(int x, int y, std::string_view text) {
  calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(text));
}
// Counts bytes, not characters: with the default 8 by 16 cell "Hello" measures 40 by 16, and a
// two-byte UTF-8 letter counts as two cells.
Size Recording_Drawing_Context::Get_Text_Extent(std::string_view text) {
  return {static_cast<int>(text.size()) * char_width_, char_height_};
}
// Only the destination is logged; the bitmap and its source rectangle leave no trace.
void Recording_Drawing_Context::Draw_Bitmap(const Rect& d, const Bitmap&, const Rect&) {
  calls.push_back("bitmap " + Box(d.left, d.top, d.right, d.bottom));
}
