// The room equaliser's recompute at N = 4096 with two measured locations and a driver
// correction, split as the dialog runs it: what the UI thread does (copying the inputs,
// writing the result back) against what the worker does (the averages and both integrals).
// `ui_ms` is what the window is held for; `ui_share` is its part of the whole.
//   bench_room_eq_recompute --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "support/fastest_seconds.h"
#include "design/channel_store.h"
#include "design/frequency_grids.h"
#include "measure/room_eq_computation.h"
#include "measure/room_eq_state.h"
#include "records/channel_record.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

constexpr int BATCHES = 5;
constexpr int ELEMENT = 3;

void Set_Up_Room_EQ_4096() {
  work_channel = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
  work_spectrum = static_cast<float*>(std::calloc(2 * CURVE_BINS + 2, sizeof(float)));
  for (int e = RQ_LOCATION_LEVEL; e <= RQ_WINDOW_OVERLAY; ++e)
    room_eq_curves[e] = static_cast<Curve_Buffer*>(std::calloc(1, sizeof(Curve_Buffer)));
  if (!work_channel || !work_spectrum) std::abort();
  TQ_Buffer_Size = 3;
  Set_Block_Geometry(3);
  Build_Bin_Grid(48000);
  work_channel->Geometry[0].Element_Kind = ELEMENT_INPUT;
  work_channel->Geometry[1].Element_Kind = ELEMENT_DRIVER;
  work_channel->Geometry[2].Element_Kind = ELEMENT_DRIVER;
  work_channel->Geometry[ELEMENT].Element_Kind = ELEMENT_ROOM_EQ;
  work_channel->Params[1][P_OUTPUT_PORT] = 3.0f;
  Element_Params& eq = work_channel->Params[ELEMENT];
  eq[P_F1] = 20.0f;
  eq[P_F2] = 200.0f;
  eq[P_CORRECT_WITH_OUTPUT] = 2.0f;
  eq[P_SLOPE_BELOW_10HZ] = 10.0f;
  selected_element = ELEMENT;
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    work_channel->Correction_Spectra[1][2 * k] = static_cast<float>(0.8 * std::cos(k * 0.0002));
    work_channel->Correction_Spectra[1][2 * k + 1] = static_cast<float>(0.8 * std::sin(k * 0.0002));
  }
  for (int location : {0, 3}) {
    room_eq_curves[RQ_LOCATION_LEVEL + location]->Has_Data = 1.0f;
    for (int k = 0; k < CURVE_BINS; ++k) {
      room_eq_curves[RQ_LOCATION_LEVEL + location]->values[k] = static_cast<float>(4.0 * std::sin(k * 0.003 + location));
      room_eq_curves[RQ_LOCATION_PHASE + location]->values[k] = static_cast<float>(30.0 * std::cos(k * 0.001));
    }
  }
}

void BM_Room_EQ_Recompute_4096(benchmark::State& state) {
  Set_Up_Room_EQ_4096();
  Room_EQ_Recompute r;
  double ui = 0, worker = 0;
  for (auto _ : state) {
    ui = Fastest_Seconds(BATCHES, [&] {
      Take_Room_EQ_Inputs(true, r);
      Store_Room_EQ_Results(r);
    });
    worker = Fastest_Seconds(BATCHES, [&] {
      Take_Room_EQ_Inputs(true, r);  // fresh inputs each run: worker_ms holds one copy too
      benchmark::DoNotOptimize(Run_Room_EQ_Recompute(r));
    });
  }
  state.counters["ui_ms"] = 1e3 * ui;
  state.counters["worker_ms"] = 1e3 * worker;
  state.counters["ui_share"] = ui / (ui + worker);
}
BENCHMARK(BM_Room_EQ_Recompute_4096)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
