// From the toolbox's Play to the first block on the card, N = 4096 frames at 48 kHz, nine
// input ports into sixteen outputs on the simulated card in real time: the work of Play
// (clearing the engine state, building both filter banks) and of the start timer (events,
// threads, device set-up, the first capture block, its convolution and hand-over). The
// timers' own fixed delays (2 s) are left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "design/frequency_grids.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_start.h"
#include "platform/audio_endpoints.h"
#include "platform/sim_audio.h"
#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

void BM_Play_To_First_Block(benchmark::State& state) {
  const int n = 4096;
  if (Allocate_Design_Buffers() != 0 || Allocate_Engine_Buffers() != 0 ||
      Allocate_Player_Engine_Buffers(true) != 0) {
    state.SkipWithError("no memory");
    return;
  }
  pr_file->TQ_Sampling = 2;
  pr_file->Configuration_Type = 4;  // 7.2 BBM: nine channels
  pr_file->SPL_Only_EQ = 0;
  TQ_Buffer_Size = 3;
  Set_Block_Geometry(TQ_Buffer_Size);
  Build_Bin_Grid(96000);
  input_layout = 1;
  output_layout = 1;
  for (int o = 0; o < 16; ++o) route_matrix[o % 9][o] = 1;
  engine_controls.master_gain.store(1.0f);
  pwszID_Delta_Capture = pwszID_Delta_Render = SIM_AUDIO_ENDPOINT_ID;
  Sim_Audio_Reset();
  Sim_Audio_Set_Sink_Capacity(0);
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Real_Time);
  Sim_Audio_Set_All_Sources(Sim_Sine(1000000.0, 997.0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Reset_Engine_State(n);
    Build_Both_FIR_Banks();
    const auto built = std::chrono::steady_clock::now();
    if (Start_Engine_Threads() != Engine_Start_Result::Ok) {
      state.SkipWithError("the engine did not start");
      break;
    }
    while (Engine_Render_Packets() < 1 && playing_flag.load())
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    const auto first = std::chrono::steady_clock::now();
    Stop_Engine_Threads();
    const double total = std::chrono::duration<double>(first - start).count();
    state.SetIterationTime(total);
    state.counters["build_ms"] = std::chrono::duration<double, std::milli>(built - start).count();
    state.counters["start_to_first_block_ms"] = std::chrono::duration<double, std::milli>(first - built).count();
  }
  Free_Player_Engine_Buffers();
  Free_Engine_Buffers();
  Free_Design_Buffers();
  Sim_Audio_Reset();
}
BENCHMARK(BM_Play_To_First_Block)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
