// Design-side costs: solving a 4-way channel at every bin, and the driver correction
// (the Hilbert-Bode integral, O(M^2) in M = 16N bins) serial and on every core.
//   bench_design_network --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "design/driver_correction.h"
#include "design/frequency_grids.h"
#include "design/solver.h"
#include "design/templates.h"

namespace {

// The design buffers as start-up takes them (zero pages, taken lazily).
void Allocate_Storage_Once() {
  static const bool ok = Allocate_Design_Buffers() == 0 && Allocate_Work_Channel() == 0;
  if (!ok) std::abort();
}

void Set_Block(int n) {
  Set_Block_Geometry(n == 512 ? 0 : n == 1024 ? 1 : n == 2048 ? 2 : 3);
  Build_Bin_Grid(48000);
}

// A 4-way channel with real crossovers: Linkwitz 24 dB and Butterworth slopes.
void Build_Four_Way() {
  Reset_Work_Channel();
  Build_4_Way_Template();
  Element_Params* p = work_channel->Params;
  const int drivers[] = {12, 6, 9, 18};
  for (int d = 0; d < 4; ++d) p[drivers[d]][P_OUTPUT_PORT] = static_cast<float>(d + 1);
  p[0][P_INPUT_PORT] = 1;
  const struct {
    int element, configuration, type;
    float fc;
  } filters[] = {{1, 3, 0, 1000}, {2, 3, 0, 1000}, {10, 2, 8, 3000}, {11, 1, 2, 16000},
                 {4, 2, 3, 3000}, {5, 2, 8, 800},  {7, 2, 3, 800},   {8, 2, 8, 150},
                 {16, 2, 3, 150}, {17, 1, 8, 20}};
  for (const auto& f : filters) {
    p[f.element][P_FILTER_CONFIGURATION] = static_cast<float>(f.configuration);
    p[f.element][P_FILTER_TYPE] = static_cast<float>(f.type);
    p[f.element][P_FILTER_FREQUENCY] = f.fc;
  }
  p[1][P_Q_R] = 2.0f;
  p[1][P_FILTER_GAIN_DB] = -3.0f;
}

void BM_Solve_Four_Way(benchmark::State& state) {
  Allocate_Storage_Once();
  Set_Block(static_cast<int>(state.range(0)));
  Build_Four_Way();
  for (auto _ : state) benchmark::DoNotOptimize(Solve_Channel_Network().code);
  state.counters["bins"] = 8.0 * block_size + 1;
}
BENCHMARK(BM_Solve_Four_Way)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_Driver_Correction(benchmark::State& state) {
  Allocate_Storage_Once();
  Set_Block(static_cast<int>(state.range(0)));
  Reset_Work_Channel();
  Driver_Response& d = work_channel->Responses[0];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    const double x = bin_freq_grid[k] / 1000.0;
    d.re[k] = static_cast<float>(1 / (1 + x * x));
    d.im[k] = static_cast<float>(-x / (1 + x * x));
  }
  work_channel->Params[0][P_F1] = 30;
  work_channel->Params[0][P_F2] = 20000;
  const int threads = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(Compute_HBT_Minimum_Phase(0, threads));
  const double m = 16.0 * block_size;
  state.counters["threads"] = threads ? threads : std::thread::hardware_concurrency();
  state.counters["terms/s"] = benchmark::Counter(m * (m - 1), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Driver_Correction)
    ->Args({512, 1})->Args({512, 0})->Args({4096, 1})->Args({4096, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
