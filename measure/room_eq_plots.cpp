/*
 * Paints three fixed-size plot panels and a column of status squares straight from the shared
 * curve table, holding no state of its own. A frame painter draws border, grid, title and scales,
 * then calls its curve painter, which draws the traces first and the legend box over them. Values
 * become pixels through 18 equal rows, and bins become x positions through one logarithmic axis
 * shared by labels, traces and Room_EQ_Plot_Position. Pens, brushes and fonts stay selected in the
 * context between helpers, so the order of the calls matters.
 */
#include "measure/room_eq_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "measure/room_eq_dialog_state.h"
#include "measure/room_eq_state.h"
#include "platform/drawing.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

// Positions at or beyond this one lie past the visible axis (about 280 Hz).
constexpr int LAST_SHOWN_POSITION = 782;
constexpr float TOP_Y = 19.0f;

// R is the height of one grid row: 18 rows lie between y = 20 and h - 20, so h = 400 gives 20
// pixels. Hold keeps a trace one pixel inside the border and needs h of at least 40, or the clamp
// limits would cross.
struct Panel {
  int w, h;
  float R() const { return (h - 40) / 18.0f; }
  int Hold(float y) const { return static_cast<int>(std::clamp(y, TOP_Y, float(h - 21))); }
};

Panel IR_Panel() { return {room_eq_ir_panel_width, room_eq_ir_panel_height}; }
Panel Spl_Panel() { return {room_eq_spl_panel_width, room_eq_spl_panel_height}; }
Panel GD_Panel() { return {room_eq_gd_panel_width, room_eq_gd_panel_height}; }

// The cut limits the number of characters; 4 is just enough for "-180".
std::string Format(const char* format, double value, std::size_t cut = 64) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return std::string(text).substr(0, cut);
}

// The attributes of a curve start at `at`: Visible, Red, Green, Blue, Thickness, Type.
Pen Curve_Pen(const float* attributes) {
  const int type = static_cast<int>(attributes[5]);
  const Line_Style style = type == 2 ? Line_Style::Dot : type == 3 ? Line_Style::Dash : Line_Style::Solid;
  // Only the low byte of each component counts, so 256 would give 0, not full intensity.
  const Colour colour = Make_Colour(static_cast<int>(attributes[1]) & 0xFF,
                                    static_cast<int>(attributes[2]) & 0xFF,
                                    static_cast<int>(attributes[3]) & 0xFF);
  return Create_Pen(style, static_cast<int>(attributes[4]), colour);
}

// Holds data: the curve table exists and the entry is allocated.
const Curve_Buffer* Entry(int e) { return room_eq_curves[e]; }
// The null test comes first because an entry may not be allocated; painters use this result before
// they dereference the entry.
bool Visible_Curve(int e) { return Entry(e) && Entry(e)->Visible == 1.0f; }
// Impulse-response entries keep their attributes at [3100].
bool Visible_IR(int e) { return Entry(e) && (*Entry(e))[3100] == 1.0f; }

void Frame(Drawing_Context& dc, const Panel& p, int right_inset) {
  dc.Select_Pen(pen_blue_2);
  dc.Select_Brush(brush_white);
  dc.Rectangle(59, 18, p.w - right_inset, p.h - 20);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const Colour grid = Make_Colour(0, 128, 0);
  // Rows 0 and 18 coincide with the border, so only the 17 inner ones are dotted.
  for (int k = 1; k <= 17; ++k) {
    const int y = static_cast<int>(20 + k * p.R());
    for (int x = 60; x < p.w - 20; x += 2) dc.Set_Pixel(x, y, grid);
  }
}

// Leaves system_font and the yellow brush selected, so callers select their label font again
// afterwards.
void Title(Drawing_Context& dc, const Panel& p, const char* title, int title_x) {
  dc.Select_Brush(brush_yellow);
  dc.Select_Pen(pen_black);
  dc.Round_Rect(p.w / 2 - 120, 1, p.w / 2 + 135, 21, 15, 15);
  dc.Select_Font(system_font);
  dc.Text_Out(title_x, 2, title);
}

void Vertical_Dots(Drawing_Context& dc, const Panel& p, int x) {
  const Colour grid = Make_Colour(0, 128, 0);
  for (int y = 19; y < p.h - 22; y += 2) dc.Set_Pixel(x, y, grid);
}

// The line across the plot at grid row 9.
void Zero_Line(Drawing_Context& dc, const Panel& p, const Pen& pen) {
  dc.Select_Pen(pen);
  dc.Move_To(60, static_cast<int>(20 + 9 * p.R()));
  dc.Line_To(p.w - 20, static_cast<int>(20 + 9 * p.R()));
}

// The axis is longer than the panel: at w = 500 it is 1,120 pixels, and what lies beyond the right
// edge is not drawn. Labels and traces line up only while both use this length.
double Axis_Length(const Panel& p) { return 2.4 * p.w - 80.0; }

// The frequency axis of the SPL and group delay panels: dotted lines and labels.
void Frequency_Axis(Drawing_Context& dc, const Panel& p) {
  const double fmin = Room_EQ_Fmin(room_eq_fmin_index);
  // Pixels per decade, so that the full axis length spans the selected lowest to highest
  // frequency.
  const double k = Axis_Length(p) / std::log10(Room_EQ_Fmax(room_eq_fmax_index) / fmin);
  dc.Select_Font(medium_font);
  // The step grows with the decade. Starting from 5 Hz the lines fall at 5, 6, 7, 8, 9, 10, 20 and
  // so on to 100 and 200, with 7, 9, 50, 70 and 90 left unlabelled to avoid crowding.
  for (double f = fmin; f < 280.0;) {
    const int x = static_cast<int>(60 + k * std::log10(f / fmin));
    Vertical_Dots(dc, p, x);
    const bool label = f < 7 || f == 8 || (f >= 10 && f < 50) || f == 60 || f == 80 ||
                       (f >= 100 && f < 500) || f == 600;
    const bool kilo = (f >= 1000 && f < 5000) || f == 6000 || f == 8000 ||
                      (f >= 10000 && f < 50000) || f == 60000 || f == 80000;
    if (label) dc.Text_Out(x - 1, p.h - 20, Format("%.0f", f));
    if (kilo) dc.Text_Out(x - 1, p.h - 20, Format("%.0fk", f / 1000));
    f += f < 10 ? 1 : f < 100 ? 10 : f < 1000 ? 100 : f < 10000 ? 1000 : 10000;
  }
  dc.Text_Out(p.w - 30, p.h - 20, "Hz");
}

// Draws values[0..4N] of a bin curve on the frequency axis; y_of maps a value to a pixel.
template <class Y_Of>
void Bin_Curve(Drawing_Context& dc, const Panel& p, const Y_Of& y_of) {
  // The cap keeps the loop inside the curve's CURVE_BINS values at large block sizes.
  const int last_bin = std::min(4 * block_size, CURVE_BINS - 1);
  const double step = Axis_Length(p) / RQ_PLOT_POINTS;
  int position = 0;
  bool started = false;
  for (int i = 0; i <= last_bin; ++i) {
    // Both grids rise, so the first position above bin i never moves back.
    while (position < LAST_SHOWN_POSITION && !(room_eq_plot_freqs[position] > bin_freq_grid[i])) ++position;
    if (position >= LAST_SHOWN_POSITION) break;
    const int x = static_cast<int>(60 + position * step);
    const int y = p.Hold(y_of(i));
    // Bins that map to position 0 only move the pen, so the values below the first plot frequency
    // do not pile up as a vertical stroke on the left border.
    if (position == 0 || !started) dc.Move_To(x, y); else dc.Line_To(x, y);
    started = true;
  }
}

// Selects a curve's pen with small_font for one curve and puts the previous ones back.
class With_Curve_Pen {
 public:
  With_Curve_Pen(Drawing_Context& dc, const Pen& pen)
      : dc_(dc), pen_(dc.Select_Pen(pen)), font_(dc.Select_Font(small_font)) {}
  ~With_Curve_Pen() {
    dc_.Select_Font(font_);
    dc_.Select_Pen(pen_);
  }
 private:
  Drawing_Context& dc_;
  Pen pen_;
  Font font_;
};

void Legend_Entry(Drawing_Context& dc, const Pen& pen, const char* text, int w, int y, int line_y) {
  dc.Select_Pen(pen);
  dc.Select_Font(small_font);
  dc.Text_Out(w - 130, y, text);
  dc.Move_To(w - 50, line_y);
  dc.Line_To(w - 25, line_y);
}

// Filled white and drawn after the traces, it hides whatever runs beneath the legend; the entries
// must therefore follow it.
void Legend_Box(Drawing_Context& dc, int w, int bottom) {
  dc.Select_Brush(brush_white);
  dc.Select_Pen(pen_black);
  dc.Round_Rect(w - 133, 20, w - 22, bottom, 5, 5);
}

}  // namespace

// Inverse of the x mapping in Bin_Curve: with a width of 500, x = 340 gives 280 * 2000 / 1120 =
// 500. Nothing is clamped, so pixels left of the axis can give negative positions.
int Room_EQ_Plot_Position(int x) {
  return static_cast<int>((x - 60) * 2000.0 / (2.4 * room_eq_spl_panel_width - 80));
}

int Paint_Room_EQ_IR_Plot(Drawing_Context& dc) {
  const Panel p = IR_Panel();
  const float r = p.R();
  Frame(dc, p, 18);
  // Multiplying before dividing keeps the truncation from adding up: at w = 500 the last line is
  // at 60 + 409, where a truncated column width of 10 would put it at 60 + 390. Each column stands
  // for 50 samples.
  for (int i = 1; i <= 39; ++i) Vertical_Dots(dc, p, 60 + i * (p.w - 80) / 40);
  Title(dc, p, "Impulse Response", p.w / 2 - 60);
  Zero_Line(dc, p, pen_dark_red);
  dc.Select_Font(medium_font);
  for (int n = 0; n <= 18; ++n) dc.Text_Out(30, static_cast<int>(10 + n * r), Format("%.0f", 180 - 20 * n, 4));
  dc.Text_Out(3, (p.h - 15) / 2, "DAC");
  const int index = std::clamp(mls_sampling_index, 0, 2);
  const double rate = std::atof(sampling_rate_texts[index]);
  // The label is the time of sample s - 50: at 48,000 Hz, s = 100 reads 50 / 48 ms, rounded to 1.
  // The x test drops labels that would run into the vertical scale.
  for (int s = -150; s < 2010; s += 50) {
    const int x = static_cast<int>(s * (p.w - 80) * 0.0005 + 23 + (p.w - 80) * 0.025);
    if (x > 50) dc.Text_Out(x, p.h - 20, Format("%.0f", (s - 50) * 1000.0 / rate));
  }
  dc.Text_Out(p.w - 30, p.h - 20, "ms");
  return Paint_Room_EQ_IR_Curves(dc);
}

int Paint_Room_EQ_IR_Curves(Drawing_Context& dc) {
  const Panel p = IR_Panel();
  const float r = p.R();
  const int location = std::clamp(room_eq_location, 0, ROOM_EQ_LOCATIONS - 1);
  const int ref = RQ_REF_IMPULSE + location, in = RQ_IN_IMPULSE + location;
  const auto x_of = [&](int i) { return static_cast<int>(60 + i * (p.w - 80) * 0.0005); };
  // Zero lies on base_row and 20 units rise one row. With h = 400, base row 9 and scale 1, a value
  // of 40 is drawn at y = 200 - 40 = 160.
  const auto curve = [&](int e, const Pen& pen, float base_row, float scale) {
    With_Curve_Pen selected(dc, pen);
    const float* v = Entry(e)->values;
    for (int i = 0; i < 2000; ++i) {
      const int y = p.Hold(20 + base_row * r - scale * v[i] * r / 20);
      if (i == 0) dc.Move_To(x_of(i), y); else dc.Line_To(x_of(i), y);
    }
  };
  if (Visible_IR(ref)) curve(ref, Curve_Pen(&(*Entry(ref))[3100]), 4, 1.0f);
  // The zoom doubles per index, from 1 to 64, and applies to the measured response only; the
  // reference stays at 1 on row 4.
  if (Visible_IR(in)) curve(in, Curve_Pen(&(*Entry(in))[3100]), 9, std::ldexp(1.0f, std::clamp(ir_zoom_index, 0, 6)));
  if (Entry(RQ_WINDOW_OVERLAY)) {
    const Curve_Buffer& overlay = *Entry(RQ_WINDOW_OVERLAY);
    dc.Select_Pen(pen_dark_green);
    bool drawing = false;
    // Element 2000 is the overlay's on flag, not a sample; unless it is exactly 1 nothing is
    // drawn.
    for (int i = 0; i < 2000 && overlay[2000] == 1.0f; ++i) {
      const int y = p.Hold(20 + 9 * r - overlay[i] * r / 20);
      if (!drawing) dc.Move_To(x_of(i), y); else dc.Line_To(x_of(i), y);
      drawing = true;
    }
  }
  Legend_Box(dc, p.w, 70);
  if (Visible_IR(ref)) Legend_Entry(dc, Curve_Pen(&(*Entry(ref))[3100]), "Reference IR", p.w, 30, 30);
  if (Visible_IR(in)) Legend_Entry(dc, Curve_Pen(&(*Entry(in))[3100]), "Measured IR", p.w, 50, 50);
  return 0;
}

int Paint_Room_EQ_Spl_Frame(Drawing_Context& dc) {
  const Panel p = Spl_Panel();
  const float r = p.R();
  Frame(dc, p, 19);
  Frequency_Axis(dc, p);
  Title(dc, p, "Measured SPL / Phase", p.w / 2 - 80);
  Zero_Line(dc, p, pen_blue);
  dc.Select_Font(medium_font);
  // Both scales share the rows: row 7 reads 90 dB and 40 degrees, row 9 reads 80 dB and 0 degrees.
  for (int n = 0; n <= 18; ++n) {
    const int y = static_cast<int>(10 + n * r);
    dc.Text_Out(3, y, Format("%.0f", 125 - 5 * n, 4));
    dc.Text_Out(30, y, Format("%.0f", 180 - 20 * n, 4));
  }
  dc.Text_Out(3, p.h - 15, "dB");
  dc.Text_Out(30, p.h - 15, "deg");
  return Paint_Room_EQ_Spl_Curves(dc);
}

int Paint_Room_EQ_Spl_Curves(Drawing_Context& dc) {
  const Panel p = Spl_Panel();
  const float r = p.R();
  // Stored levels are relative to 90 dB, so 0 belongs on row 7 at 5 dB per row; -10 lands on row
  // 9, labelled 80. The returned function copies r and the pointer, so it outlives this call.
  const auto level = [&](const float* v) { return [=](int i) { return 20 + 7 * r - v[i] * r / 5; }; };
  // Zero degrees is row 9 at 20 degrees per row, so 90 lands halfway between rows 4 and 5.
  const auto phase = [&](const float* v) { return [=](int i) { return 20 + 9 * r - v[i] * r / 20; }; };
  const auto pen_of = [](int e) { return Curve_Pen(&Entry(e)->Visible); };
  // These flags drive both traces and legend, so the two cannot disagree. The average level has no
  // show switch of its own.
  const bool avg_level = Visible_Curve(RQ_AVERAGE_LEVEL);
  const bool avg_phase = show_measured_phase == 1 && Visible_Curve(RQ_AVERAGE_PHASE);
  const bool eq_level = show_room_eq_spl == 1 && Visible_Curve(RQ_EQ_LEVEL);
  const bool eq_phase = show_room_eq_phase == 1 && Visible_Curve(RQ_EQ_PHASE);
  const bool equalised = show_equalized_room == 1 && Visible_Curve(RQ_EQUALISED_LEVEL);
  const auto draw = [&](bool shown, int e, bool is_level) {
    if (!shown) return;
    With_Curve_Pen selected(dc, pen_of(e));
    const float* v = Entry(e)->values;
    if (is_level) Bin_Curve(dc, p, level(v)); else Bin_Curve(dc, p, phase(v));
  };
  // Later traces cover earlier ones, which puts the equalised level on top.
  draw(avg_level, RQ_AVERAGE_LEVEL, true);
  draw(avg_phase, RQ_AVERAGE_PHASE, false);
  draw(eq_level, RQ_EQ_LEVEL, true);
  draw(eq_phase, RQ_EQ_PHASE, false);
  {
    // The threshold uses the level scale and is drawn whatever the visibility flags say.
    With_Curve_Pen selected(dc, pen_black);
    Bin_Curve(dc, p, [&](int i) { return 20 + 7 * r - eq_threshold_line[i] * r / 5; });
  }
  draw(equalised, RQ_EQUALISED_LEVEL, true);

  Legend_Box(dc, p.w, 116);
  if (avg_level) Legend_Entry(dc, pen_of(RQ_AVERAGE_LEVEL), "Measured SPL", p.w, 20, 25);
  if (avg_phase) Legend_Entry(dc, pen_of(RQ_AVERAGE_PHASE), "Measured PH", p.w, 40, 45);
  if (eq_phase) Legend_Entry(dc, pen_of(RQ_EQ_PHASE), "Room EQ PH", p.w, 60, 65);
  if (eq_level) Legend_Entry(dc, pen_of(RQ_EQ_LEVEL), "Room EQ SPL", p.w, 80, 85);
  if (equalised) Legend_Entry(dc, pen_of(RQ_EQUALISED_LEVEL), "Equalized Room", p.w, 100, 105);
  return 0;
}

int Paint_Room_EQ_Group_Delay_Frame(Drawing_Context& dc) {
  const Panel p = GD_Panel();
  const float r = p.R();
  Frame(dc, p, 19);
  Frequency_Axis(dc, p);
  Title(dc, p, "Excess Group Delay", p.w / 2 - 60);
  dc.Select_Font(medium_font);
  // Counted from the bottom: q = 0 is -20 ms on the lower border and q = 18 is 340 ms at the top.
  for (int q = 0; q <= 18; ++q)
    dc.Text_Out(20, static_cast<int>(p.h - 20 - (10 + q * r)), Format("%.0f", 20 * q - 20, 4));
  dc.Text_Out(20, p.h - 15, "ms");
  return Paint_Room_EQ_Group_Delay_Curve(dc);
}

int Paint_Room_EQ_Group_Delay_Curve(Drawing_Context& dc) {
  const Panel p = GD_Panel();
  const float r = p.R();
  const bool shown = Visible_Curve(RQ_GROUP_DELAY);
  if (shown) {
    const Pen pen = Curve_Pen(&Entry(RQ_GROUP_DELAY)->Visible);
    With_Curve_Pen selected(dc, pen);
    const float* v = Entry(RQ_GROUP_DELAY)->values;
    // Zero is row 17, one above the bottom, at 20 ms per row: 100 ms lands on row 12. Delays
    // outside -20 to 340 ms are held at the plot's edges.
    Bin_Curve(dc, p, [&](int i) { return 20 + 17 * r - v[i] * r / 20; });
  }
  Legend_Box(dc, p.w, 35);
  if (shown) Legend_Entry(dc, Curve_Pen(&Entry(RQ_GROUP_DELAY)->Visible), "Excess Gr Del", p.w, 20, 25);
  return 0;
}

int Paint_Location_Indicators(Drawing_Context& dc) {
  // One top per location; with a larger ROOM_EQ_LOCATIONS the added entries would be 0 and their
  // squares drawn at the top.
  constexpr int tops[ROOM_EQ_LOCATIONS] = {8, 32, 54, 77, 98, 122};
  for (int k = 0; k < ROOM_EQ_LOCATIONS; ++k) {
    const Curve_Buffer* level = Entry(RQ_LOCATION_LEVEL + k);
    const bool measured = level && level->Has_Data == 1.0f;
    dc.Select_Brush(meter_brushes[measured ? 2 : 17]);
    dc.Rectangle(0, tops[k], 10, tops[k] + 10);
  }
  return 0;
}
