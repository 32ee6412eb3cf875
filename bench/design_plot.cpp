// The design plot painted through the real Qt painter at N = 4096: a 4-way channel's Filter
// SPL family (4 curves of 32,769 slots) and all twelve families of it (42 curves).
//   QT_QPA_PLATFORM=offscreen bench_design_plot
#include <benchmark/benchmark.h>

#include <cstdlib>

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

constexpr int kWidth = 1200;
constexpr int kHeight = 700;

LResult Plain_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  return Def_Window_Proc(window, message, wparam, lparam);
}

// A solved 4-way channel at N = 4096 in a window of the plot's size.
Window Prepare() {
  static Window window = [] {
    if (Allocate_Design_Buffers() != 0 || Allocate_Work_Channel() != 0) std::abort();
    Create_Frame_GDI_Objects();
    Set_Block_Geometry(3);
    Build_Bin_Grid(48000);
    Build_Plot_Grids(3, 6);
    Reset_Work_Channel();
    Build_4_Way_Template();
    const int drivers[] = {12, 6, 9, 18};
    for (int d = 0; d < 4; ++d)
      work_channel->Params[drivers[d]][P_OUTPUT_PORT] = static_cast<float>(d + 1);
    work_channel->Params[0][P_INPUT_PORT] = 1;
    if (Solve_Channel_Network().code != 0) std::abort();
    Window_Class plain{};
    plain.name = "Bench_Plot";
    plain.procedure = Plain_Proc;
    Register_Window_Class(plain);
    Window w = Create_Window("Bench_Plot", "plot", STYLE_POPUP | STYLE_VISIBLE, 0, 0, kWidth,
                             kHeight, nullptr);
    Show_Window(w, SHOW_SHOW);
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
  for (Curve_Buffer* c : spl_curves) c->Visible = 0;
  for (int f = 0; f < (all ? 10 : 1); ++f)
    for (int port = 0; port < 4; ++port) {
      Curve_Buffer& c = *spl_curves[kBases[f] + port];
      c.Visible = 1;
      c.Thickness = 1;
      c.Type = 1;
      c.Red = 64.0f * port;
    }
  if (all) spl_curves[CURVE_SYSTEM_SPL]->Visible = spl_curves[CURVE_SYSTEM_PHASE]->Visible = 1;
}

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
  state.counters["slots"] = 8.0 * block_size + 1;
}

void BM_Design_Plot_Filter_SPL(benchmark::State& state) { Paint(state, false); }
void BM_Design_Plot_All_Families(benchmark::State& state) { Paint(state, true); }
BENCHMARK(BM_Design_Plot_Filter_SPL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Design_Plot_All_Families)->Unit(benchmark::kMillisecond);

}  // namespace
