/*
 * Runs the diffraction Plot from button press to painted curves. The command checks the outline
 * and the inputs, copies what the sweep needs into plot_run and starts plot_job; the dialog's
 * timer then shows progress and, once the job has finished, writes the results into the curve
 * rings that the paint functions draw. Compute_Diffraction_Curves takes the same path without the
 * job and returns with the curves written. Both share plot_run, so neither starts while plot_job
 * is started.
 */
#include "tools/diffraction_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "design/frequency_grids.h"
#include "design/spl_plot_painter.h"
#include "records/decimal_text.h"
#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "platform/background_job.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/diffraction_sweep.h"
#include "tools/edge_diffraction.h"
#include "tools/response_plot_frame.h"
#include "tools/tool_child_window.h"

// Position within its own ring of the curve to be written next. It moves on once a curve is
// complete, so a full ring overwrites its oldest curve.
std::int32_t spl_curve_slot = 0;
std::int32_t phase_curve_slot = 0;
std::int32_t coupling_curve_slot = 0;
int diffraction_client_width = 0;
int diffraction_client_height = 0;
// Optional hook for a left click in the plot window; null means the click has no further effect.
void (*diffraction_plot_left_click)() = nullptr;

namespace {

constexpr char kPlotTitle[] = "Enclosure Diffraction Modeling";
constexpr float kRadToDeg = 57.288f;
constexpr float kBorder = 2.5f;  // a driver's centre keeps this far from the enclosure's edge
constexpr int kSplPen = 1;       // "Filter SPL Curve"
constexpr int kPhasePen = 2;     // "Driver SPL Curve"
constexpr int kCouplingPen = 3;  // "HBT SPL Curve"

float Text_Value(const char* text, std::size_t width) {
  return static_cast<float>(Decimal_Text_Double(text, width));
}

// Scales the driver's position to the enclosure's units and includes the limits: at a width of 20,
// x may run from 2.5 to 17.5. A NaN coordinate fails the comparisons and counts as outside.
bool Inside_Enclosure(const Baffle_Driver& d, float scale, float w, float h) {
  const float x = d.X * scale, y = d.Y * scale;
  return x >= kBorder && x <= w - kBorder && y >= kBorder && y <= h - kBorder;
}

float Drivers_Distance_m(const Diffraction_Record& r) {
  const float dx = r.Drivers[0].X - r.Drivers[1].X;
  const float dy = r.Drivers[0].Y - r.Drivers[1].Y;
  // The factor under the root divides the distance by 100: positions 30 apart give sqrt(900 *
  // 0.0001) = 0.3 m.
  return std::sqrt((dx * dx + dy * dy) * 0.0001f);
}

bool Two_Drivers(std::int32_t configuration) { return configuration == 1 || configuration == 2; }

// Mean pressure of one driver's diaphragm at one bin.
void Mean_Pressure(const Baffle_Driver& d, const std::vector<Diaphragm_Point>& points, int bin,
                   float* re, float* im) {
  pressure_re = 0;
  pressure_im = 0;
  for (const Diaphragm_Point& p : points) Add_Baffle_Source(d.X + p.x, d.Y + p.y, bin);
  const float n = static_cast<float>(points.size());
  *re = pressure_re / n;
  *im = pressure_im / n;
}

void Finish_Curve(Curve_Buffer& curve, int pen) {
  // The painter compares Visible with exactly 1.0f, so any other value hides the curve.
  curve.Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[pen], curve);
}

void Advance(std::int32_t& slot) { slot = slot >= DIFFRACTION_RING_SLOTS - 1 ? 0 : slot + 1; }

// Keeps a slot read from outside within its ring.
int Ring_Slot(std::int32_t slot) { return slot >= 0 && slot < DIFFRACTION_RING_SLOTS ? slot : 0; }

// The driver record's plot scale: the level of row 7 and the dB per row (90 and 5 without
// a driver).
struct Level_Scale {
  float reference = 90;
  float per_division = 5;
};
Level_Scale Plot_Level_Scale() {
  Level_Scale scale;
  if (TQ_Driver_Data) {
    const Driver_Record& d = *TQ_Driver_Data;
    scale.reference = Text_Value(d.dr.Plot_Reference_dB, sizeof d.dr.Plot_Reference_dB);
    scale.per_division = Text_Value(d.dr.Plot_dB_Per_Div, sizeof d.dr.Plot_dB_Per_Div);
  }
  return scale;
}

// Write_Curves dereferences its slots without a test, so one missing buffer is enough to rule out
// a sweep.
bool Curves_Allocated() {
  for (Curve_Buffer* c : diffraction_curves)
    if (!c) return false;
  return true;
}

void Show_Progress(int bin, float spl) {
  if (!diffraction_window) return;
  char title[160];
  std::snprintf(title, sizeof title, "%s  Frequency = %.1f Hz, SPL = %.2f", kPlotTitle,
                bin_freq_grid[bin], spl);
  Set_Window_Text(diffraction_window, title);
}

}  // namespace

// The first test that fails decides the message. The range tests are written as negated
// comparisons so that a NaN is refused as well.
Checked_Result Check_Diffraction_Inputs(float cm_per_position, const char* other_configuration) {
  const auto refuse = [](const char* text) { return Checked_Result{1, Box_Message{text}}; };
  if (!TQ_Driver_Data || !diffraction_record) return refuse("Driver's Dia Data Error");
  Driver_Record& d = *TQ_Driver_Data;
  const Diffraction_Record& r = *diffraction_record;
  const float radius = Text_Value(d.Diameter, sizeof d.Diameter) * 0.5f;
  if (!(radius > 0)) return refuse("Driver's Dia Data Error");
  const float w = Text_Value(d.dr.Enclosure_Width, sizeof d.dr.Enclosure_Width);
  const float h = Text_Value(d.dr.Enclosure_Height, sizeof d.dr.Enclosure_Height);
  // The lower limit of 5 is twice kBorder: at exactly 5 a driver's centre still has one permitted
  // position, 2.5.
  if (!(w >= 5 && h >= 5 && w <= 200 && h <= 200)) return refuse("Enclosure Geometry Data Error");
  const std::int32_t configuration = d.dr.Driver_Configuration();
  // With a single driver the second driver's position is not looked at, whatever the record holds
  // there.
  if (configuration == 0) {
    if (!Inside_Enclosure(r.Drivers[0], cm_per_position, w, h)) return refuse("Driver 1 Geometry Data Error");
  } else if (Two_Drivers(configuration)) {
    // Two drivers at the same spot would turn the coupling curve's sin(x) / x into 0 / 0.
    if (!(Drivers_Distance_m(r) > 0)) return refuse("Driver's Distance Data Error");
    if (!Inside_Enclosure(r.Drivers[0], cm_per_position, w, h)) return refuse("Driver 1 Geometry Data Error");
    if (!Inside_Enclosure(r.Drivers[1], cm_per_position, w, h)) return refuse("Driver 2 Geometry Data Error");
  } else {
    // Only a driver file can hold another configuration; nothing here can model it.
    return refuse(other_configuration);
  }
  return {};
}

namespace {

// The Plot in flight: its copies and results, the workers that fill them, and the dialog
// whose timer shows the progress and takes the result.
struct Plot_Run {
  Diffraction_Sweep sweep;
  bool two = false;
  float drivers_distance_m = 0;
  // Shared between threads while the sweep runs: the worker reports here and the timer reads it
  // through load().
  Diffraction_Sweep_Progress progress;
};
// Belongs to the worker while a job is running; until it has finished, the UI thread may read
// progress but must leave the rest alone.
Plot_Run plot_run;
Background_Job plot_job;  // after plot_run: stops before the copies it reads go away
constexpr std::uintptr_t kPlotTimer = 7028;
constexpr unsigned kPlotPollMs = 50;

// What the sweep needs, taken from the record on this thread.
void Prepare_Run(Plot_Run& run) {
  // Needs both records to exist and no job in flight, since it overwrites plot_run; callers test
  // Sweep_Possible and plot_job first.
  Driver_Record& d = *TQ_Driver_Data;
  const Diffraction_Record& r = *diffraction_record;
  run.two = Two_Drivers(d.dr.Driver_Configuration());
  run.drivers_distance_m = Drivers_Distance_m(r);
  const float radius = Text_Value(d.Diameter, sizeof d.Diameter) * 0.5f;
  // One set of diaphragm sample points serves both drivers, as the record holds a single diameter.
  Prepare_Diffraction_Sweep(run.sweep, r.Drivers, run.two ? 2 : 1,
                            Diaphragm_Sample_Points(radius, piston_model));
  // Cleared so that the first timer tick of this run cannot show the bin and level where the
  // previous one ended.
  run.progress.bins = 0;
  run.progress.last_bin = 0;
  run.progress.last_spl = 0;
}

// The curves of a finished sweep into the current slots; the rings move on.
void Write_Curves(const Plot_Run& run) {
  // The slots are globals that other code can set, so they are brought into range before they
  // index diffraction_curves.
  spl_curve_slot = Ring_Slot(spl_curve_slot);
  phase_curve_slot = Ring_Slot(phase_curve_slot);
  coupling_curve_slot = Ring_Slot(coupling_curve_slot);
  Curve_Buffer& spl = *diffraction_curves[DIFFRACTION_SPL_FIRST + spl_curve_slot];
  Curve_Buffer& phase = *diffraction_curves[DIFFRACTION_PHASE_FIRST + phase_curve_slot];
  for (int k = 0; k < FFT_BINS; ++k) {
    float re, im;
    spl.values[k] = Diffraction_Sweep_Level(run.sweep, k, &re, &im);
    // A zero real part is replaced by a tiny positive one: re = 0 with im = 1 still gives about 90
    // degrees, and a silent bin gives 0 even if re is negative zero.
    phase.values[k] = std::atan2(im, re == 0 ? 1e-12f : re) * kRadToDeg;
  }
  Forget_Baffle_Sources();
  Finish_Curve(spl, kSplPen);
  Advance(spl_curve_slot);
  Finish_Curve(phase, kPhasePen);
  Advance(phase_curve_slot);

  Curve_Buffer& coupling = *diffraction_curves[DIFFRACTION_COUPLING_FIRST + coupling_curve_slot];
  if (!run.two) {
    // Hides just the slot due to be written next and does not advance, so coupling curves of
    // earlier two-driver runs in other slots stay visible.
    coupling.Visible = 0;
    return;
  }
  const float dd = run.drivers_distance_m;
  for (int k = 0; k < FFT_BINS; ++k) {
    // x is the wave number times the driver distance. Towards low frequencies sin(x) / x nears 1
    // and the gain 10 * log10(2), about 3 dB; where the distance is half a wavelength x is pi and
    // the gain about 0 dB.
    const float x = TWO_PI * run.sweep.freq[k] * dd * (1.0f / SPEED_OF_SOUND);
    coupling.values[k] = 10 * std::log10(1 + std::sin(x) / x);
  }
  Finish_Curve(coupling, kCouplingPen);
  Advance(coupling_curve_slot);
}

bool Sweep_Possible() { return TQ_Driver_Data && diffraction_record && Curves_Allocated(); }

}  // namespace

// Blocks until the sweep is done. It neither rebuilds the edge elements nor checks the inputs, so
// the caller must have done both, and it leaves the repaint to the caller.
void Compute_Diffraction_Curves() {
  if (!Sweep_Possible() || plot_job.Started()) return;
  Prepare_Run(plot_run);
  Run_Diffraction_Sweep(plot_run.sweep, 0);
  Write_Curves(plot_run);
}

// Returns 1 only when a sweep was started; a refused outline, refused inputs, a missing buffer or
// a Plot already in flight gives 0.
int Diffraction_Plot_Command(Window dialog, Window canvas) {
  if (plot_job.Started()) return 0;  // one Plot at a time
  const Checked_Result baffle = Build_Baffle_Elements();
  if (!baffle.ok()) {
    Show_If_Failed(frame_window, baffle);
    return 0;
  }
  Draw_Baffle_Raster(canvas);
  Draw_Baffle_Elements(canvas);
  Build_Log_Freq_Grid(plot_fmin_index, plot_fmax_index);
  const Checked_Result inputs = Check_Diffraction_Inputs();
  if (!inputs.ok()) {
    Show_If_Failed(dialog, inputs);
    return 0;
  }
  Draw_Baffle(canvas);
  if (!Sweep_Possible()) return 0;
  Prepare_Run(plot_run);
  // The worker uses plot_run itself, not a copy, so Prepare_Run must be complete before the start.
  plot_job.Start([](Background_Job::Control c) {
    Run_Diffraction_Sweep(plot_run.sweep, 0, &c.cancel, &plot_run.progress);
  });
  Set_Timer(dialog, kPlotTimer, kPlotPollMs);
  return 1;
}

// A sweep that has finished but whose result the timer has not yet taken still counts as running,
// because plot_run holds unread results.
bool Diffraction_Plot_Running() { return plot_job.Started(); }

// The result tells whether the timer was this one, not whether anything was done; false leaves the
// tick to the caller's other timers.
bool Poll_Diffraction_Plot(Window dialog, std::uintptr_t timer) {
  if (timer != kPlotTimer) return false;
  // A tick may arrive with no run in flight, for instance one already queued when the run was
  // cancelled.
  if (!plot_job.Started()) {
    Kill_Timer(dialog, kPlotTimer);
    return true;
  }
  if (!plot_job.Finished()) {
    Show_Progress(plot_run.progress.last_bin.load(), plot_run.progress.last_spl.load());
    return true;
  }
  Kill_Timer(dialog, kPlotTimer);
  plot_job.Wait();
  // A cancelled sweep is incomplete and is dropped. The pointers are tested again because the run
  // spans many messages, during which a record or buffer may have gone.
  if (!plot_job.Cancelled() && Sweep_Possible()) {
    // The last tick may have seen an earlier bin, so the caption is brought to the final one.
    Show_Progress(FFT_BINS - 1, Diffraction_Sweep_Level(plot_run.sweep, FFT_BINS - 1, nullptr, nullptr));
    Write_Curves(plot_run);
    if (diffraction_window) Invalidate_Window(diffraction_window, nullptr, true);
  }
  return true;
}

// Waits for the worker to stop, so plot_run is free again on return. The partial results are
// discarded and earlier curves stay as they were.
void Cancel_Diffraction_Plot(Window dialog) {
  if (!plot_job.Started()) return;
  plot_job.Cancel();
  plot_job.Wait();
  Kill_Timer(dialog, kPlotTimer);
}

// Hides the curves without freeing their buffers or clearing their values; the next Plot starts at
// the first slot of each ring.
void Clear_Diffraction_Curves() {
  for (Curve_Buffer* c : diffraction_curves)
    if (c) c->Visible = 0;
  spl_curve_slot = phase_curve_slot = coupling_curve_slot = 0;
  if (diffraction_window) Invalidate_Window(diffraction_window, nullptr, true);
}

// Frame and curves take the same client size and level scale, which keeps the curves aligned with
// the grid lines.
int Paint_Diffraction_Plot(Drawing_Context& dc) {
  Response_Plot_Frame frame;
  frame.width = diffraction_client_width;
  frame.height = diffraction_client_height;
  const Level_Scale scale = Plot_Level_Scale();
  frame.reference_db = scale.reference;
  frame.db_per_division = scale.per_division;
  Paint_Response_Plot_Frame(dc, frame);
  return Paint_Diffraction_Curves(dc);
}

int Paint_Diffraction_Curves(Drawing_Context& dc) {
  const int w = diffraction_client_width;
  const int h = diffraction_client_height;
  const float g = Response_Row_Height(h);
  const Level_Scale scale = Plot_Level_Scale();
  const float reference = scale.reference;
  const float per_division = scale.per_division;
  // A scale of 0 dB per row would put every level at infinity: draw them on row 7.
  const float level_scale = per_division != 0 ? g / per_division : 0;
  const Background_Mode old_mode = dc.Set_Background_Mode(Background_Mode::Transparent);
  const Font old_font = dc.Select_Font(small_font);
  struct Ring {
    int first;
    const char* name;
    int name_y;
    int line_y;
    bool phase;
  };
  const Ring rings[] = {{DIFFRACTION_SPL_FIRST, "SPL", 25, 25, false},
                        {DIFFRACTION_PHASE_FIRST, "Ph", 45, 30, true},
                        {DIFFRACTION_COUPLING_FIRST, "Cpl", 65, 35, false}};
  // The second limit keeps j inside the curve's values however large block_size is.
  const int last_bin = std::min(8 * block_size, FFT_BINS - 1);
  for (const Ring& ring : rings) {
    if (ring.phase && show_phase != 1) continue;
    for (int i = ring.first; i < ring.first + DIFFRACTION_RING_SLOTS; ++i) {
      const Curve_Buffer* curve = diffraction_curves[i];
      if (!curve || curve->Visible != 1.0f) continue;
      const Pen old_pen = dc.Select_Pen(Curve_Pen(*curve));
      dc.Text_Out(w - 75, ring.name_y, ring.name);
      // i is the index into diffraction_curves, so successive curves of a ring get legend strokes
      // 3 pixels apart.
      dc.Move_To(w - 50, ring.line_y + 3 * i);
      dc.Line_To(w - 25, ring.line_y + 3 * i);
      for (int j = 0; j <= last_bin; ++j) {
        const int k = Log_Grid_Point_Above(bin_freq_grid[j], LOG_GRID_POINTS);
        // Bins for which the logarithmic grid has no point are left out.
        if (k < 0) continue;
        const int x = static_cast<int>(Response_Grid_X(k, w));
        const float v = curve->values[j];
        // Phase has 0 degrees on row 9 at 20 degrees per row, so 180 reaches the top at y = 20. A
        // level lies on row 7 when v + 90 equals the reference; with 90 and 5 dB per row, v = 10
        // lies two rows higher.
        float y = ring.phase ? 20 + 9 * g - 0.05f * g * v
                             : 20 + 7 * g - level_scale * (v + 90 - reference);
        // Must precede the clamp, which lets NaN through, and converting NaN to int is undefined.
        // Such bins are drawn at the bottom edge.
        if (std::isnan(y)) y = static_cast<float>(h - 21);
        // std::clamp needs its upper limit to be no less than the lower one; in a window 30 pixels
        // high h - 21 is 9, so the limit is raised to 19.
        const int yi = static_cast<int>(std::clamp(y, 19.0f, std::max(19.0f, h - 21.0f)));
        // Grid point 0 starts the curve afresh; otherwise its first stroke would come from the end
        // of the legend mark.
        if (k == 0) dc.Move_To(x, yi);
        dc.Line_To(x, yi);
      }
      dc.Select_Pen(old_pen);
    }
  }
  dc.Select_Font(old_font);
  dc.Set_Background_Mode(old_mode);
  return 0;
}

LResult Diffraction_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  static const Tool_Child kPlot{SLOT_DIFFRACTION, kPlotTitle, &diffraction_window,
                                &diffraction_client_width, &diffraction_client_height,
                                [](Drawing_Context& dc) { Paint_Diffraction_Plot(dc); }};
  // The shared child-window handler sees each message first; the switch gets just those it does
  // not take.
  if (Tool_Child_Message(kPlot, window, message, lparam)) return 0;
  switch (message) {
    case MSG_LBUTTONDOWN:
      if (diffraction_plot_left_click) diffraction_plot_left_click();
      return 1;
    case MSG_RBUTTONDOWN:
      Invalidate_Window(window, nullptr, true);
      return 1;
    default:
      return Def_MDI_Child_Proc(window, message, wparam, lparam);
  }
}
