/*
 * Draws measured and transformed responses into the editor window, over either the logarithmic
 * grid or the linear analysis bins. A painter draws the frame first, then sends each curve through
 * Log_Curve or Linear_Curve, which turn values into pixels with HBT_Level_Y and HBT_Phase_Y. Both
 * views share the logarithmic x axis, so the frequency grids must be filled before painting. The
 * client size, the loaded driver record and show_reference_phase are shared state read at each
 * paint. Painting is started either by the window procedure or directly through
 * Paint_On_Editor_Window.
 */
#include "tools/hbt_editor_plot.h"

#include <algorithm>
#include <cmath>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "platform/windows.h"
#include "tools/response_plot_frame.h"
#include "tools/tool_child_window.h"

// Filled through kEditor below; every x and y of the plot is computed from this pair.
int editor_client_width = 0;
int editor_client_height = 0;
// The value 1 shows the measured phase curve and its legend entry; any other value hides both.
int show_reference_phase = 1;

namespace {

constexpr char kEditorTitle[] = "HBT Editor Window";
constexpr float kRadToDeg = 57.288f;
constexpr int kLinearBins = 65536;      // the lower half of the analysis bins
constexpr int kLogPhaseFirst = 160;     // the log HBT phase is shown over 160 .. 2859
constexpr int kPhaseGridEnd = 2860;

// Keeps a y between 19 and height - 21, so a height of 400 allows 19..379. Below a height of 40
// the upper limit would drop under 19, and std::max then puts everything at 19. Clamping before
// the cast also keeps infinite or huge values out of the int conversion.
int Clamp_Y(float y, int height) {
  const float low = 19.0f;
  const float high = static_cast<float>(height - 21);
  // A value that is no number (a driver file's curve can hold one) sits on the top line.
  if (!(y >= low)) return static_cast<int>(low);
  return static_cast<int>(std::min(y, std::max(low, high)));
}

// One curve as a polyline: a move to its first point, a line to every point.
class Curve_Pen {
 public:
  // The pen is selected once here, so one curve must be finished before the next Curve_Pen is made
  // on the same context.
  Curve_Pen(Drawing_Context& dc, const Pen& pen) : dc_(dc) { dc_.Select_Pen(pen); }
  void Point(int x, int y) {
    if (first_) dc_.Move_To(x, y);
    first_ = false;
    dc_.Line_To(x, y);
  }

 private:
  Drawing_Context& dc_;
  bool first_ = true;
};

enum class Value_Kind { level, phase };

int Value_Y(Value_Kind kind, float v, int height) {
  return kind == Value_Kind::level ? HBT_Level_Y(v, height) : HBT_Phase_Y(v, height);
}

// A log-view curve over grid points first .. end - 1.
template <typename Value>
void Log_Curve(Drawing_Context& dc, const Pen& pen, Value_Kind kind, int first, int end,
               Value value) {
  Curve_Pen curve(dc, pen);
  for (int j = first; j < end; ++j)
    curve.Point(static_cast<int>(Response_Grid_X(j, editor_client_width)),
                Value_Y(kind, value(j), editor_client_height));
}

// A linear-view curve: each bin at the x of the first grid point above its frequency.
template <typename Value>
void Linear_Curve(Drawing_Context& dc, const Pen& pen, Value_Kind kind, int grid_limit,
                  Value value) {
  Curve_Pen curve(dc, pen);
  for (int k = 0; k < kLinearBins; ++k) {
    const int j = Log_Grid_Point_Above(bin_freq_grid[k], grid_limit);
    // The bin has no grid point below the limit. It is left out, and the line runs on from the
    // last drawn bin to the next one.
    if (j < 0) continue;
    curve.Point(static_cast<int>(Response_Grid_X(j, editor_client_width)),
                Value_Y(kind, value(k), editor_client_height));
  }
}

// Slots are 20 pixels apart: slot 0 is at y 22 and slot 3 at y 82, inside the legend box of
// 20..100. A hidden entry leaves its slot empty.
void Legend_Entry(Drawing_Context& dc, int slot, const char* label, const Pen& pen) {
  const int y = 22 + 20 * slot;
  dc.Text_Out(66, y, label);
  dc.Select_Pen(pen);
  dc.Move_To(190, y + 6);
  dc.Line_To(230, y + 6);
}

struct Legend_Line {
  const char* label;
  const Pen* pen;
  // False marks an entry that appears only while the reference phase is shown.
  bool shown;
};

void Measured_Linear_Curves(Drawing_Context& dc, const Driver_Record& d, bool phase) {
  Linear_Curve(dc, pen_magenta_4, Value_Kind::level, LOG_GRID_POINTS,
               [&d](int k) { return d.Lin_SPL[k]; });
  if (phase)
    Linear_Curve(dc, pen_green_2, Value_Kind::phase, LOG_GRID_POINTS,
                 [&d](int k) { return d.Lin_Phase[k]; });
}

}  // namespace

// 90 dB lies seven rows below y 20 and one row spans 5 dB. With rows of 30 pixels, 90 dB is at 230
// and 95 dB at 200.
int HBT_Level_Y(float level_db, int height) {
  const float row = Response_Row_Height(height);
  return Clamp_Y(20 + 7 * row + (90 - level_db) * 0.2f * row, height);
}

// Zero degrees lies nine rows below y 20 and one row spans 20 degrees. With rows of 30 pixels, 0
// degrees is at 290 and 180 degrees at 20.
int HBT_Phase_Y(float phase_deg, int height) {
  const float row = Response_Row_Height(height);
  return Clamp_Y(20 + 9 * row - 0.05f * row * phase_deg, height);
}

// Takes ten times the logarithm of the power, which equals twenty times that of the magnitude: 3 +
// 4j gives about 14 dB. The floor must be positive, as it sets the result for a zero input: 1e-23
// gives -230 dB.
float HBT_Level_dB(float re, float im, float floor) {
  const float power = re * re + im * im;
  return 10.0f * std::log10(power + floor);
}

// The phase is wrapped to about -180..180 degrees. A real part of zero, negative zero included, is
// replaced by a tiny positive one, so 0 + 0j gives 0 degrees and not 180.
float HBT_Phase_Deg(float re, float im) {
  return std::atan2(im, re == 0.0f ? 1e-12f : re) * kRadToDeg;
}

int Paint_HBT_Plot_Frame(Drawing_Context& dc) {
  Response_Plot_Frame frame;
  frame.width = editor_client_width;
  frame.height = editor_client_height;
  // 0, or no driver, keeps the frame's default title; 1 selects the impedance title, and other
  // values remove the title.
  const int impedance = TQ_Driver_Data ? TQ_Driver_Data->dr.Impedance_Data() : 0;
  if (impedance == 1) {
    frame.title = "Impedance / Phase vs. Frequency";
    frame.title_x_offset = -100;
  } else if (impedance != 0) {
    frame.title = nullptr;
  }
  Paint_Response_Plot_Frame(dc, frame);
  return 0;
}

// Draws the frame and the legend box before the curves and the legend texts after them, so the
// texts stay on top. Without a driver only the frame and the empty box appear.
int Paint_HBT_Plot(Drawing_Context& dc, int linear) {
  Paint_HBT_Plot_Frame(dc);
  dc.Rectangle(62, 20, 250, 100);
  if (TQ_Driver_Data) {
    const Driver_Record& d = *TQ_Driver_Data;
    const bool phase = show_reference_phase == 1;
    const Legend_Line* legend;
    if (linear == 0) {
      Log_Curve(dc, pen_magenta_4, Value_Kind::level, 0, LOG_GRID_POINTS,
                [&d](int j) { return d.Log_SPL[j]; });
      if (phase)
        Log_Curve(dc, pen_green_2, Value_Kind::phase, 0, LOG_GRID_POINTS,
                  [&d](int j) { return d.Log_Phase[j]; });
      Log_Curve(dc, pen_blue_2, Value_Kind::level, 0, LOG_GRID_POINTS, [&d](int j) {
        return HBT_Level_dB(d.Log_HBT_Re[j], d.Log_HBT_Im[j], 1e-23f);
      });
      Log_Curve(dc, pen_dark_red, Value_Kind::phase, kLogPhaseFirst, kPhaseGridEnd,
                [&d](int j) { return HBT_Phase_Deg(d.Log_HBT_Re[j], d.Log_HBT_Im[j]); });
      // The order and pens must match the curves drawn above. The table is static, so legend stays
      // valid after this block.
      static const Legend_Line log_legend[] = {{"Measured Log SPL", &pen_magenta_4, true},
                                               {"Measured Log PH", &pen_green_2, false},
                                               {"HBT Log SPL", &pen_blue_2, true},
                                               {"HBT Log PH", &pen_dark_red, true}};
      legend = log_legend;
    } else {
      Measured_Linear_Curves(dc, d, phase);
      Linear_Curve(dc, pen_red_2, Value_Kind::level, LOG_GRID_POINTS, [&d](int k) {
        return HBT_Level_dB(d.Lin_HBT_Re[k], d.Lin_HBT_Im[k], 1e-23f);
      });
      Linear_Curve(dc, pen_black, Value_Kind::phase, kPhaseGridEnd,
                   [&d](int k) { return HBT_Phase_Deg(d.Lin_HBT_Re[k], d.Lin_HBT_Im[k]); });
      static const Legend_Line lin_legend[] = {{"Measured Lin SPL", &pen_magenta_4, true},
                                               {"Measured Lin PH", &pen_green_2, false},
                                               {"HBT Lin SPL", &pen_red_2, true},
                                               {"HBT Lin PH", &pen_black, true}};
      legend = lin_legend;
    }
    // Both legend tables must keep exactly four entries.
    for (int i = 0; i < 4; ++i)
      if (legend[i].shown || phase) Legend_Entry(dc, i, legend[i].label, *legend[i].pen);
  }
  if (editor_window) Set_Window_Text(editor_window, kEditorTitle);
  return 0;
}

int Refresh_Lin_Freq_Plot(Drawing_Context& dc) {
  // Has to happen before the frame is painted, because the frame picks its title from this flag.
  if (TQ_Driver_Data) TQ_Driver_Data->dr.Impedance_Data() = 0;
  Paint_HBT_Plot_Frame(dc);
  // The measured phase is drawn here regardless of show_reference_phase.
  if (TQ_Driver_Data) Measured_Linear_Curves(dc, *TQ_Driver_Data, true);
  return 0;
}

// Draws at once, outside the window's own paint. The picture lasts until the next repaint, which
// draws the linear view again.
void Paint_On_Editor_Window(int (*painter)(Drawing_Context&, int), int linear) {
  if (!editor_window) return;
  Drawing_Context* dc = Get_DC(editor_window);
  if (!dc) return;
  painter(*dc, linear);
  Release_DC(editor_window, dc);
}

LResult Editor_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  // Static, so the description outlives each call. Its painter always asks for the linear view.
  static const Tool_Child kEditor{SLOT_EDITOR, kEditorTitle, &editor_window, &editor_client_width,
                                  &editor_client_height,
                                  [](Drawing_Context& dc) { Paint_HBT_Plot(dc, 1); }};
  if (Tool_Child_Message(kEditor, window, message, lparam)) return 0;
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}
