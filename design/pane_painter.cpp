/*
 * Turns a stored channel record into the picture in its pane. Paint_Pane looks the record up and
 * runs the passes in a fixed order: the diagram first, because its background rectangle covers
 * whatever was there, then the labels, the optional node numbers and the caption on top. The
 * passes share one drawing context and put back the fonts, pens and brushes they select. The label
 * pass also writes to the record, through Derive_Port_Nodes, so painting is not read-only.
 */
#include "design/pane_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "design/channel_store.h"
#include "design/element_symbols.h"
#include "design/filter_blocks.h"
#include "design/nets.h"
#include "design/pane_geometry.h"
#include "design/pane_state.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"

namespace {

constexpr Colour kRed = Make_Colour(228, 0, 0);
constexpr Colour kGreen = Make_Colour(0, 128, 0);
constexpr Colour kDarkRed = Make_Colour(164, 0, 0);
constexpr Colour kMaroon = Make_Colour(128, 0, 0);
constexpr Colour kLightGreen = Make_Colour(0, 164, 0);
constexpr Colour kNavy = Make_Colour(0, 0, 128);
constexpr Colour kRasterGrey = Make_Colour(112, 112, 112);

// Coordinates come from a record that may have been read from any file: kept far inside
// the int range, so an offset added to them never overflows.
int Pixel(int v) { return std::clamp(v, -30000, 30000); }

// One label: its text, font and colour at (x, y); font and colour restored after it.
void Label(Drawing_Context& dc, const Font& font, Colour colour, int x, int y, const char* text) {
  // An empty text leaves the context untouched; names that come back empty end here.
  if (!*text) return;
  const Font previous_font = dc.Select_Font(font);
  const Colour previous_colour = dc.Set_Text_Colour(colour);
  dc.Text_Out(x, y, text);
  dc.Set_Text_Colour(previous_colour);
  dc.Select_Font(previous_font);
}

// A number in a label: any float, NaN and huge values included, fits the buffer.
template <typename... Args>
void Number_Label(Drawing_Context& dc, const Font& font, Colour colour, int x, int y,
                  const char* format, Args... values) {
  // The widest float prints 39 digits before the point, so sign, decimals and the words around it
  // stay well under 128.
  char text[128];
  std::snprintf(text, sizeof text, format, static_cast<double>(values)...);
  Label(dc, font, colour, x, y, text);
}

// The lines stand right of and below the first terminal at (x, y), ten pixels apart from y + 40
// down to y + 100. Delay captions and their values are separate texts on one row, so the value
// starts at a fixed column. The two flags are compared with exactly 1.0f: anything else, NaN
// included, reads as "Do NOT Plot" or "OUT of Phase".
void Driver_Labels(const Channel_Record& r, int i, Drawing_Context& dc, int x, int y) {
  const Element_Params& p = r.Params[i];
  Number_Label(dc, big_font, kDarkRed, x + 15, y + 8, "Out%.0f", p[P_OUTPUT_PORT]);
  Label(dc, small_font, kMaroon, x + 5, y + 30, Driver_Title_Text(r, i).c_str());
  Label(dc, medium_font, kGreen, x + 15, y + 40, p[P_PLOT_FLAG] == 1.0f ? "OK To Plot" : "Do NOT Plot");
  Number_Label(dc, medium_font, kGreen, x + 15, y + 50, "F1: %.1f Hz", p[P_F1]);
  Number_Label(dc, medium_font, kGreen, x + 15, y + 60, "F2: %.1f Hz", p[P_F2]);
  Label(dc, medium_font, kGreen, x + 15, y + 70, "Del:");
  Number_Label(dc, medium_font, kGreen, x + 35, y + 70, "%.3f ms", p[P_CHANNEL_DELAY_MS]);
  Number_Label(dc, medium_font, kGreen, x + 15, y + 90, "Gain: %.1f dB", p[P_CHANNEL_GAIN_DB]);
  Label(dc, medium_font, kGreen, x + 15, y + 100, "CABS:");
  Number_Label(dc, medium_font, kGreen, x + 45, y + 100, "%.3f ms", p[P_CABS_DELAY_MS]);
  Label(dc, medium_font, kMaroon, x + 15, y + 80, p[P_PHASE_SIGN] == 1.0f ? "IN Phase" : "OUT of Phase");
}

void Filter_Labels(const Element_Params& p, Drawing_Context& dc, int x, int y) {
  if (p[P_BYPASS] == 1.0f) {
    Label(dc, small_font, kMaroon, x - 5, y + 17, "By-Passed");
    return;
  }
  const float configuration = p[P_FILTER_CONFIGURATION];
  const char* name = Filter_Configuration_Name(configuration);
  if (!*name) return;  // not a whole number 0..11: no label
  Label(dc, small_font, kMaroon, x - 5, y + 17, name);
  // The empty-name return above leaves only whole numbers 0 to 11, so the conversion is exact and
  // the branches below split that range into 0-2, 3, 4-7 and 8-11, each with the parameters it
  // prints.
  const int c = static_cast<int>(configuration);
  if (c <= 2) {
    Label(dc, medium_font, kNavy, x + 5, y + 30, Filter_Type_Name(p[P_FILTER_TYPE]));
    Number_Label(dc, medium_font, kNavy, x + 5, y + 40, "Fo: %.1f Hz", p[P_FILTER_FREQUENCY]);
  } else if (c == 3) {
    Number_Label(dc, medium_font, kNavy, x + 5, y + 30, "Q: %.3f", p[P_Q_R]);
    Number_Label(dc, medium_font, kNavy, x + 5, y + 40, "Gain: %.2f", p[P_FILTER_GAIN_DB]);
    Number_Label(dc, medium_font, kNavy, x + 5, y + 50, "Fo: %.1f Hz", p[P_FILTER_FREQUENCY]);
  } else if (c <= 7) {
    Number_Label(dc, medium_font, kNavy, x + 5, y + 30, "Gain: %.1f", p[P_FILTER_GAIN_DB]);
    Number_Label(dc, medium_font, kNavy, x + 5, y + 40, "Fc: %.1f Hz", p[P_FILTER_FREQUENCY]);
  } else {
    // The same parameter P_Q_R is printed as Q for configuration 3 and as R here.
    Number_Label(dc, medium_font, kNavy, x + 5, y + 30, "R: %.1f", p[P_Q_R]);
    Number_Label(dc, medium_font, kNavy, x + 5, y + 40, "Fc: %.1f Hz", p[P_FILTER_FREQUENCY]);
  }
}

void Room_EQ_Labels(const Element_Params& p, Drawing_Context& dc, int x, int y) {
  if (p[P_BYPASS] == 1.0f) {
    Label(dc, small_font, kMaroon, x - 5, y + 17, "By-Passed");
    return;
  }
  Label(dc, medium_font, kMaroon, x - 5, y + 18, "RoomEQ");
  Number_Label(dc, medium_font, kNavy, x + 5, y + 30, "F1: %.1f Hz", p[P_F1]);
  Number_Label(dc, medium_font, kNavy, x + 5, y + 40, "F2: %.1f Hz", p[P_F2]);
}

// Where the node numbers of each kind are printed, relative to T1 and T2 (index = kind).
struct Node_Offsets {
  int x1, y1, x2, y2;
  // False for kinds whose second node number is not printed.
  bool second;
};
constexpr Node_Offsets kNodeOffsets[7] = {
    {0, 0, 0, 0, false},   {4, -5, -12, -6, true}, {0, 0, 0, 0, true},    {-8, -12, -5, -12, true},
    {2, 0, 0, 0, false},   {-12, 0, -12, 0, true}, {-8, -12, -5, -12, true}};

}  // namespace

const char* Pane_Channel_Caption(int channel) {
  static constexpr const char* kSub1[4] = {"Subwoofer 1", "Sub 1 BBM", "Sub 1 SUM", "S1 CABS+BBM"};
  static constexpr const char* kSub2[4] = {"Subwoofer 2", "Sub 2 BBM", "Sub 2 SUM", "S2 CABS+BBM"};
  // Checked before indexing the four-entry tables; mode 2, for example, gives "Sub 1 SUM" and "Sub
  // 2 SUM", and a mode outside 0..3 gives an empty caption that Paint_Pane skips.
  const bool bass_known = bass_mode >= 0 && bass_mode <= 3;
  switch (channel) {
    case CHANNEL_FL: return "Front-Left";
    case CHANNEL_CC: return "Center";
    case CHANNEL_FR: return "Front-Right";
    case CHANNEL_RL: return "Rear-Left";
    case CHANNEL_SB: return bass_known ? kSub1[bass_mode] : "";
    case CHANNEL_RR: return "Rear-Right";
    case CHANNEL_SB2: return bass_known ? kSub2[bass_mode] : "";
    case CHANNEL_SL: return "Side Left";
    case CHANNEL_SR: return "Side Right";
    default: return "";
  }
}

int Draw_Pane_Diagram(Channel_Record& r, Drawing_Context& dc) {
  const Size size = dc.Get_Size();
  const Brush brush = dc.Select_Brush(brush_white);
  dc.Rectangle(0, 0, size.width, size.height);
  dc.Select_Brush(brush);
  // Dots start one step in and stop before the last whole step: a width of 200 gives i = 1..19, so
  // x = 10..190.
  if (show_raster == 1)
    for (int i = 1; i < size.width / GRID_STEP; ++i)
      for (int j = 1; j < size.height / GRID_STEP; ++j)
        dc.Set_Pixel(GRID_STEP * i, GRID_STEP * j, kRasterGrey);
  const Pen pen = dc.Select_Pen(pen_blue);
  // A wire is an L: along Y1 from X1 to X2, then along column X2 to Y2. From (10, 20) to (50, 60)
  // it turns at (50, 20).
  for (int i = 0; i < Bounded_Count(r.Wire_Count); ++i) {
    const Wire& w = r.Wires[i];
    dc.Move_To(Pixel(w.X1), Pixel(w.Y1));
    dc.Line_To(Pixel(w.X2), Pixel(w.Y1));
    dc.Line_To(Pixel(w.X2), Pixel(w.Y2));
  }
  dc.Select_Pen(pen);
  for (int i = 0; i < Bounded_Count(r.Element_Count); ++i) {
    const Element_Geometry& g = r.Geometry[i];
    // Elements at or beyond PANE_MAX_X keep their slot but get no symbol.
    if (g.X1 < PANE_MAX_X) Draw_Element_Symbol(g.Element_Kind, dc, Pixel(g.X1), Pixel(g.Y1));
  }
  return 0;
}

int Draw_Element_Labels(Channel_Record& r, Drawing_Context& dc) {
  // Transparent, so the text does not blank out wires and symbols behind it.
  const Background_Mode mode = dc.Set_Background_Mode(Background_Mode::Transparent);
  const int n = Element_List_Length(r);
  for (int i = 0; i < n; ++i) {
    const Element_Geometry& g = r.Geometry[i];
    const int x = Pixel(g.X1);
    const int y = Pixel(g.Y1);
    switch (g.Element_Kind) {
      case ELEMENT_DRIVER: Driver_Labels(r, i, dc, x, y); break;
      case ELEMENT_INPUT:
        Number_Label(dc, big_font, kLightGreen, x - 20, y - 30, "In%.0f", r.Params[i][P_INPUT_PORT]);
        break;
      case ELEMENT_FILTER: Filter_Labels(r.Params[i], dc, x, y); break;
      case ELEMENT_ROOM_EQ: Room_EQ_Labels(r.Params[i], dc, x, y); break;
      default: break;
    }
    dc.Set_Text_Colour(0);
  }
  dc.Set_Background_Mode(mode);
  // Every paint ends this pass by refreshing the record's port nodes; skipping the label pass
  // would leave them as they were.
  Derive_Port_Nodes(r);
  return 0;
}

int Draw_Node_Numbers(const Channel_Record& r, Drawing_Context& dc) {
  const Font font = dc.Select_Font(medium_font);
  dc.Set_Text_Colour(kMaroon);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const int n = Element_List_Length(r);
  // Sixteen bytes hold any 32-bit int: at most eleven characters with the sign, plus the
  // terminator.
  char text[16];
  for (int i = 0; i < n; ++i) {
    const Element_Geometry& g = r.Geometry[i];
    // Keeps the index inside kNodeOffsets, whose entry 0 is only a filler.
    if (g.Element_Kind < 1 || g.Element_Kind > 6) continue;
    const Node_Offsets& at = kNodeOffsets[g.Element_Kind];
    if (g.Node1 >= 0) {
      std::snprintf(text, sizeof text, "%d", g.Node1);
      dc.Text_Out(Pixel(g.X1) + at.x1, Pixel(g.Y1) + at.y1, text);
    }
    if (at.second && g.Node2 >= 0) {
      std::snprintf(text, sizeof text, "%d", g.Node2);
      dc.Text_Out(Pixel(g.X2) + at.x2, Pixel(g.Y2) + at.y2, text);
    }
  }
  dc.Set_Background_Mode(Background_Mode::Opaque);
  dc.Set_Text_Colour(0);
  dc.Select_Font(font);
  return 0;
}

int Paint_Pane(int channel, Window, Drawing_Context& dc) {
  Channel_Record* record = Channel_Record_Of(channel);
  // Tested before any drawing, since the passes below take the record by reference.
  if (!record) return 0;
  Draw_Pane_Diagram(*record, dc);
  Draw_Element_Labels(*record, dc);
  if (show_nodes == 1) Draw_Node_Numbers(*record, dc);
  const Font font = dc.Select_Font(big_font);
  // Chosen at paint time, so a change of the active channel shows only once both panes involved
  // are repainted.
  dc.Set_Text_Colour(active_channel == channel ? kRed : kGreen);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const char* caption = Pane_Channel_Caption(channel);
  if (*caption) dc.Text_Out(2, dc.Get_Size().height - 30, caption);
  dc.Set_Background_Mode(Background_Mode::Opaque);
  dc.Set_Text_Colour(kGreen);
  dc.Select_Font(font);
  return 0;
}
