// The design plot painted through the real Qt painter at N = 4096: a 4-way channel's Filter
// SPL family (4 curves of 32,769 slots) and all twelve families of it (42 curves). The
// yardstick paints the same picture with the curves, gathered once from the plot's own calls,
// drawn as one polyline each: the plot with no curve shown (grid, scales, texts), then the
// polylines, all in one window context.
//   QT_QPA_PLATFORM=offscreen bench_design_plot
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "design/channel_store.h"
#include "design/frequency_grids.h"
#include "design/solver.h"
#include "design/spl_plot_painter.h"
#include "design/spl_plot_window.h"
#include "design/templates.h"
#include "platform/application.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/design_curves.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/shared_buffers.h"

namespace {

// The window, the plot size globals and the gatherer's Get_Size all use these two values, so
// gathered pixel positions fit the window they are replayed into.
constexpr int kWidth = 1200;
constexpr int kHeight = 700;

// Leaves every message to the default handling, so the plot is painted only by the benchmark
// loops.
LResult Plain_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  return Def_Window_Proc(window, message, wparam, lparam);
}

// A solved 4-way channel at N = 4096 in a window of the plot's size.
Window Prepare() {
  // The initialiser runs once, so all the benchmarks share one window and one solved channel,
  // which are kept until the process ends.
  static Window window = [] {
    if (Allocate_Design_Buffers() != 0 || Allocate_Work_Channel() != 0) std::abort();
    Create_Frame_GDI_Objects();
    Set_Block_Geometry(3);
    Build_Bin_Grid(48000);
    Build_Plot_Grids(3, 6);
    Reset_Work_Channel();
    Build_4_Way_Template();
    const int drivers[] = {12, 6, 9, 18};
    // Drivers 12, 6, 9 and 18 get output ports 1, 2, 3 and 4. Ports must be set before the network
    // is solved below.
    for (int d = 0; d < 4; ++d)
      work_channel->Params[drivers[d]][P_OUTPUT_PORT] = static_cast<float>(d + 1);
    work_channel->Params[0][P_INPUT_PORT] = 1;
    // Without a solved network there would be no meaningful curves to time, so a nonzero code
    // aborts.
    if (Solve_Channel_Network().code != 0) std::abort();
    Window_Class plain{};
    plain.name = "Bench_Plot";
    plain.procedure = Plain_Proc;
    Register_Window_Class(plain);
    Window w = Create_Window("Bench_Plot", "plot", STYLE_POPUP | STYLE_VISIBLE, 0, 0, kWidth,
                             kHeight, nullptr);
    Show_Window(w, SHOW_SHOW);
    // Set by hand, because this window's procedure does nothing with its size.
    spl_plot_width = kWidth;
    spl_plot_height = kHeight;
    active_channel = 1;
    return w;
  }();
  return window;
}

void Show_Families(bool all) {
  static constexpr int kBases[] = {CURVE_FILTER_SPL,   CURVE_DRIVER_SPL,     CURVE_HBT_SPL,
                                   CURVE_FINAL_SPL,    CURVE_FILTER_PHASE,   CURVE_DRIVER_PHASE,
                                   CURVE_HBT_PHASE,    CURVE_FINAL_PHASE,    CURVE_HBT_FILTER_SPL,
                                   CURVE_HBT_FILTER_PHASE};
  // Visibility persists between benchmarks while Prepare builds only once, so a family left on by
  // an earlier run has to be cleared here.
  for (Curve_Buffer* c : spl_curves) c->Visible = 0;
  for (int f = 0; f < (all ? 10 : 1); ++f)
    for (int port = 0; port < 4; ++port) {
      // Relies on the four ports of a family lying next to each other in spl_curves. Ten families
      // of four plus the two system curves make 42; without all, only the first family's four are
      // shown.
      Curve_Buffer& c = *spl_curves[kBases[f] + port];
      c.Visible = 1;
      c.Thickness = 1;
      c.Type = 1;
      // Red values of 0, 64, 128 and 192 give the ports different pens.
      c.Red = 64.0f * port;
    }
  if (all) spl_curves[CURVE_SYSTEM_SPL]->Visible = spl_curves[CURVE_SYSTEM_PHASE]->Visible = 1;
}

// Times the real painter. Choosing and counting the curves happens before the loop, so only
// fetching the context, painting and releasing it are measured.
void Paint(benchmark::State& state, bool all) {
  Window window = Prepare();
  Show_Families(all);
  int curves = 0;
  for (const Curve_Buffer* c : spl_curves) curves += c->Visible == 1.0f;
  for (auto _ : state) {
    Drawing_Context* dc = Get_DC(window);
    Paint_SPL_Plot(*dc);
    Release_DC(window, dc);
  }
  state.counters["curves"] = curves;
  // At N = 4096 this is 8 * 4096 + 1 = 32769.
  state.counters["slots"] = 8.0 * block_size + 1;
}

// Gathers the lines a painter draws into one polyline per run, with its pen: every point it
// is given (one per value slot), or only those that move the pen.
class Polyline_Gatherer final : public Drawing_Context {
 public:
  explicit Polyline_Gatherer(bool every_point) : every_point_(every_point) {}
  // One unbroken line drawn with a single pen; a pen change or a move starts another.
  struct Run {
    Pen pen;
    std::vector<Point> points;
  };
  std::vector<Run> runs;

  // Opens a new run even if no line follows. Such empty runs are harmless, since the replay skips
  // them.
  Pen Select_Pen(const Pen& p) override {
    Pen old = pen_;
    pen_ = p;
    runs.push_back({p, {}});
    return old;
  }
  Brush Select_Brush(const Brush& b) override { return b; }
  Font Select_Font(const Font& f) override { return f; }
  Colour Set_Text_Colour(Colour c) override { return c; }
  Colour Set_Background_Colour(Colour c) override { return c; }
  Background_Mode Set_Background_Mode(Background_Mode m) override { return m; }
  Raster_Op Set_Raster_Op(Raster_Op op) override { return op; }
  // Only remembers the position. The starting point enters the run with the first Line_To, so a
  // move with no line after it adds no point.
  void Move_To(int x, int y) override {
    runs.push_back({pen_, {}});
    at_ = {x, y};
  }
  void Line_To(int x, int y) override {
    // Covers a line drawn before any pen selection or move, which then starts from the initial
    // position with the initial pen.
    if (runs.empty()) runs.push_back({pen_, {}});
    std::vector<Point>& points = runs.back().points;
    if (points.empty()) points.push_back(at_);
    // From (10, 5), lines to (10, 5), (10, 5) and (11, 6) leave two points when repeats are
    // dropped and four when every point is kept. at_ is updated either way, so each comparison is
    // with the latest position.
    if (every_point_ || x != at_.x || y != at_.y) points.push_back({x, y});
    at_ = {x, y};
  }
  // Only Move_To and Line_To are gathered. Curves drawn through any other call would be missing
  // from the replay.
  void Polyline(std::span<const Point>) override {}
  void Polygon(std::span<const Point>) override {}
  void Rectangle(int, int, int, int) override {}
  void Round_Rect(int, int, int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void Arc(int, int, int, int, int, int, int, int) override {}
  void Fill_Rect(const Rect&, const Brush&) override {}
  void Set_Pixel(int, int, Colour) override {}
  void Text_Out(int, int, std::string_view) override {}
  Size Get_Text_Extent(std::string_view text) override { return {8 * static_cast<int>(text.size()), 16}; }
  void Draw_Bitmap(const Rect&, const Bitmap&, const Rect&) override {}
  Size Get_Size() override { return {kWidth, kHeight}; }

 private:
  bool every_point_;
  Pen pen_;
  Point at_;
};

// Families must be chosen before gathering, since the gatherer receives whatever curves are drawn
// at that moment. Gathering is done once and is not timed, so the loop measures the bare plot plus
// the polylines.
void Paint_Polylines(benchmark::State& state, bool all, bool every_point) {
  Window window = Prepare();
  Show_Families(all);
  Polyline_Gatherer gathered(every_point);
  Draw_SPL_Curves(gathered);
  std::size_t points = 0;
  // Counts the points of all runs, including single-point ones that are never painted.
  for (const auto& run : gathered.runs) points += run.points.size();
  for (auto _ : state) {
    Drawing_Context* dc = Get_DC(window);
    // A shown curve goes from 1 to -1, which no longer equals 1, and a hidden one stays at zero.
    // Negating again restores both, so the two loops must stay paired around the paint call.
    for (Curve_Buffer* c : spl_curves) c->Visible = -c->Visible;  // hidden for the frame only
    Paint_SPL_Plot(*dc);
    for (Curve_Buffer* c : spl_curves) c->Visible = -c->Visible;
    // Replayed after the plot so the curves lie on top of the grid.
    for (const auto& run : gathered.runs) {
      // Fewer than two points make no segment.
      if (run.points.size() < 2) continue;
      dc->Select_Pen(run.pen);
      dc->Polyline(run.points);
    }
    Release_DC(window, dc);
  }
  state.counters["points"] = static_cast<double>(points);
}

// These wrappers only fix the flags. The Yardstick pair drops points that repeat the previous
// pixel and the Every_Slot pair keeps them, so their difference shows what the repeats cost.
void BM_Design_Plot_Filter_SPL(benchmark::State& state) { Paint(state, false); }
void BM_Design_Plot_All_Families(benchmark::State& state) { Paint(state, true); }
void BM_Polyline_Yardstick_Filter_SPL(benchmark::State& state) { Paint_Polylines(state, false, false); }
void BM_Polyline_Yardstick_All_Families(benchmark::State& state) { Paint_Polylines(state, true, false); }
void BM_Polyline_Every_Slot_Filter_SPL(benchmark::State& state) { Paint_Polylines(state, false, true); }
void BM_Polyline_Every_Slot_All_Families(benchmark::State& state) { Paint_Polylines(state, true, true); }
BENCHMARK(BM_Design_Plot_Filter_SPL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polyline_Yardstick_Filter_SPL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polyline_Every_Slot_Filter_SPL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design_Plot_All_Families)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polyline_Yardstick_All_Families)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polyline_Every_Slot_All_Families)->Unit(benchmark::kMillisecond);

}  // namespace
