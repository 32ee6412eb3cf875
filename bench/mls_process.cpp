// The MLS processing page: the diffraction add over all 131,072 bins (the default model, one
// driver, and a round edge at piston model 12 with two drivers), on all cores and on one
// thread; and each other command of the page through its procedure, thumbnails and slot
// refresh included.
//   QT_QPA_PLATFORM=offscreen bench_mls_process
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "design/frequency_grids.h"
#include "measure/mls_diffraction_add.h"
#include "measure/mls_process_commands.h"
#include "measure/mls_process_page.h"
#include "measure/mls_view_state.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/diffraction_record.h"
#include "records/driver_file.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "tools/baffle_model_settings.h"
#include "tools/baffle_term_sum.h"
#include "tools/edge_diffraction.h"

namespace {

void Prepare() {
  static const bool ready = [] {
    if (Allocate_Record_Buffers() != 0) std::abort();
    Create_Frame_GDI_Objects();
    Default_Driver_Record(*TQ_Driver_Data);
    Default_Diffraction_Record();
    Set_Block_Geometry(3);
    Build_Bin_Grid(48000);
    Build_Plot_Grids(3, 6);
    Build_Log_Freq_Grid(3, 6);
    return true;
  }();
  (void)ready;
}

// The diffraction add's sweep: state.range(0) threads (0: all cores).
void Diffraction_Sweep(benchmark::State& state, int model, int edge, int configuration) {
  Prepare();
  piston_model = model;
  edge_type = edge;
  TQ_Driver_Data->dr.Driver_Configuration() = configuration;
  std::strcpy(diffraction_target_text, "1");
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  if (!plan.refusal.empty()) std::abort();
  std::vector<float> re(CURVE_BINS), im(CURVE_BINS);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Sweep_Diffraction_Response(plan, re.data(), im.data(), static_cast<int>(state.range(0))));
  state.counters["points"] = static_cast<double>(plan.points_per_driver * plan.drivers);
  Forget_Baffle_Sources();
}

void BM_Diffraction_Default(benchmark::State& state) {
  Diffraction_Sweep(state, 0, EDGE_TYPE_SQUARE, 0);
}
BENCHMARK(BM_Diffraction_Default)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Diffraction_Round_Piston12_Two_Drivers(benchmark::State& state) {
  Diffraction_Sweep(state, 12, EDGE_TYPE_ROUND, 2);
}
BENCHMARK(BM_Diffraction_Round_Piston12_Two_Drivers)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same model over four pieces of 256 bins spread through the grid on one thread, for a
// one-thread figure that does not take minutes: the whole sweep costs 128 times this.
void BM_Diffraction_Round_Piston12_Two_Drivers_1024_Bins(benchmark::State& state) {
  Prepare();
  piston_model = 12;
  edge_type = EDGE_TYPE_ROUND;
  TQ_Driver_Data->dr.Driver_Configuration() = 2;
  std::strcpy(diffraction_target_text, "1");
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  if (!plan.refusal.empty()) std::abort();
  std::vector<float> re(CURVE_BINS), im(CURVE_BINS);
  for (auto _ : state)
    for (int first = 1; first < CURVE_BINS; first += CURVE_BINS / 4)
      Diffraction_Response_Bins(plan, first, TERM_PIECE_BINS, re.data(), im.data());
  Forget_Baffle_Sources();
}
BENCHMARK(BM_Diffraction_Round_Piston12_Two_Drivers_1024_Bins)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One page command through the page's procedure: the command, the slot refresh where the
// driver record changes, the frequency window's invalidation and the thumbnails.
LResult Quiet_Host(Window, Message_Id m, WParam, LParam) { return m == MSG_INITDIALOG; }

void Page_Command(benchmark::State& state, int id) {
  Prepare();
  static const Dialog_Template host{"Host", "Host", "MS Sans Serif", 8, 0, 0, 200, 400,
                                    STYLE_POPUP | STYLE_CAPTION | STYLE_VISIBLE, {}};
  Window dialog = Create_Dialog(host, nullptr, Quiet_Host, 0);
  frame_window = dialog;
  Window page = Create_MLS_Process_Page(dialog);
  Show_Window(dialog, SHOW_SHOW);
  std::strcpy(copy_target_text, "0");
  std::strcpy(buffer_gain_target_text, "0");
  std::strcpy(buffer_delay_target_text, "0");
  std::strcpy(buffer_gain_text, "0.01");
  std::strcpy(buffer_delay_text, "0.01");
  buffer_sign_flags[0] = 1;
  for (auto _ : state) Send_Message(page, MSG_COMMAND, static_cast<WParam>(id), 0);
  Destroy_Window(dialog);
  frame_window = nullptr;
}

#define TQ_PAGE_BENCH(name, id)                               \
  void BM_Page_##name(benchmark::State& state) { Page_Command(state, id); } \
  BENCHMARK(BM_Page_##name)->Unit(benchmark::kMillisecond)

TQ_PAGE_BENCH(Load_Buffer_1, ID_PROCESS_LOAD_FIRST);
TQ_PAGE_BENCH(Clear_Buffer_1, ID_PROCESS_LOAD_FIRST + 1);
TQ_PAGE_BENCH(Execute_Above, ID_PROCESS_EXECUTE);
TQ_PAGE_BENCH(Merge, ID_PROCESS_MERGE);
TQ_PAGE_BENCH(Add_dB_To_Driver, ID_PROCESS_ADD_DB);
TQ_PAGE_BENCH(Add_Delay_To_Driver, ID_PROCESS_ADD_DELAY);
TQ_PAGE_BENCH(Copy_Master_To_Driver, ID_PROCESS_COPY_MASTER);
TQ_PAGE_BENCH(Phase_Difference, ID_PROCESS_PHASE_DIFFERENCE);
TQ_PAGE_BENCH(Clear_Screen, ID_PROCESS_CLEAR_SCREEN);

}  // namespace
