// The export dialog's full optimisation sweep ("SPL Only EQ", 49 candidate window lengths,
// each re-synthesised and analysed with the long transform) at N = 4096, with the impulse-
// response window open, against the yardstick of 49 FFTW complex transforms of the analysis
// size. What the user waits after pressing "3. IR Optimization".
//   QT_QPA_PLATFORM=offscreen bench_ir_export_sweep
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "design/frequency_grids.h"
#include "design/solver.h"
#include "fir/export_ir_dialog.h"
#include "fir/ir_child_windows.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

#if __has_include(<fftw3.h>)
#include <fftw3.h>
// Without the FFTW header the yardstick is left out and the sweep still builds and runs alone.
#define TQ_HAVE_FFTW 1
#endif

namespace {

// Has to agree with the block geometry chosen in Prepare, because it sizes the spectra filled
// there and the yardstick's input.
constexpr int kN = 4096;

// The set-up sits in the initialiser of a static, so it runs on the first call only; later calls
// get the same dialog, and both settings of longer_fft work on the same windows and data.
Window Prepare() {
  static Window dialog = [] {
    if (Allocate_Design_Buffers() != 0 || Allocate_Record_Buffers() != 0 || Allocate_Engine_Buffers() != 0)
      std::abort();
    Create_Frame_GDI_Objects();
    TQ_Buffer_Size = 3;
    Set_Block_Geometry(3);
    Build_Bin_Grid(48000);
    Build_Plot_Grids(3, 6);
    pr_file->TQ_Sampling = 1;
    pr_file->SPL_Only_EQ = 1;
    // Fills 4 * 4096 + 1 = 16385 bins of output 0 with the low-pass 1 / (1 + jx). Its corner lies
    // near bin 205, as 0.05 * 4096 = 204.8. Only the real parts of the reference are written.
    for (int j = 0; j <= 4 * kN; ++j) {
      const double x = j / (0.05 * kN);
      fir_target_spectra[0][2 * j] = static_cast<float>(1 / (1 + x * x));
      fir_target_spectra[0][2 * j + 1] = static_cast<float>(-x / (1 + x * x));
      final_reference_spectra[0][2 * j] = 1.0f;
    }
    output_polarity[0] = 1;
    ir_transfer_function = 0;
    Window_Class ir_class{};
    ir_class.name = "Bench_IR";
    ir_class.procedure = szChild_IR_Proc;
    // The class must be registered before Create_Window can find it by name. It carries the
    // program's own window procedure, so the open window behaves as the real one does.
    Register_Window_Class(ir_class);
    ir_window_width = 1000;
    ir_window_height = 400;
    ir_window = Create_Window("Bench_IR", "IR", STYLE_POPUP | STYLE_VISIBLE, 0, 0, 1000, 400, nullptr);
    return Create_Dialog(export_impulse_response_template, nullptr, &Export_Impulse_Response_Dialog_Proc, 0);
  }();
  return dialog;
}

void BM_IR_Optimization_Sweep(benchmark::State& state) {
  Window dialog = Prepare();
  // Set after Prepare, so this value stands whatever the first-time set-up left there.
  ir_longer_fft = static_cast<int>(state.range(0));
  for (auto _ : state)
    Send_Message(dialog, MSG_COMMAND, Make_WParam(ID_IR_OPTIMIZE, BUTTON_CLICKED),
                 reinterpret_cast<LParam>(Get_Dialog_Item(dialog, ID_IR_OPTIMIZE)));
}
BENCHMARK(BM_IR_Optimization_Sweep)->ArgName("longer_fft")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TQ_HAVE_FFTW
void BM_Yardstick_49_FFTW_Transforms(benchmark::State& state) {
  // The two settings give 2^17 and 2^18 points.
  const int points = state.range(0) ? 262144 : 131072;
  auto* x = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * points));
  fftwf_plan plan = fftwf_plan_dft_1d(points, x, x, FFTW_FORWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    for (int c = 0; c < 49; ++c) {
      // The transform works in place and overwrites its input, so x is filled again before each
      // one, and that filling is part of the measured time. The first 65536 points carry data and
      // the rest are zero: half of the shorter transform, three quarters of the longer.
      for (int k = 0; k < points; ++k) x[k][0] = k < 16 * kN ? static_cast<float>(k % 13) : 0.0f, x[k][1] = 0;
      fftwf_execute(plan);
    }
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(x);
}
BENCHMARK(BM_Yardstick_49_FFTW_Transforms)->ArgName("longer_fft")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
