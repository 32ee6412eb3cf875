// Design-side costs: solving a 4-way channel at every bin, and the driver correction
// (the Hilbert-Bode integral, O(M^2) in M = 16N bins) serial and on every core.
//   bench_design_network --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <utility>
#include <vector>
#include <cstdlib>
#include <thread>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "design/driver_correction.h"
#include "design/filter_blocks.h"
#include "design/frequency_grids.h"
#include "design/solver.h"
#include "design/templates.h"

namespace {

// The design buffers as start-up takes them (zero pages, taken lazily).
void Allocate_Storage_Once() {
  // A local static is initialised on the first call only, so every benchmark may call this and the
  // buffers are taken once. The work channel is tried only after the design buffers returned 0.
  static const bool ok = Allocate_Design_Buffers() == 0 && Allocate_Work_Channel() == 0;
  if (!ok) std::abort();
}

// Maps 512, 1024 and 2048 to geometry 0, 1 and 2; every other n falls through to 3, which is how
// 4096 is selected.
void Set_Block(int n) {
  Set_Block_Geometry(n == 512 ? 0 : n == 1024 ? 1 : n == 2048 ? 2 : 3);
  Build_Bin_Grid(48000);
}

// A 4-way channel with real crossovers: Linkwitz 24 dB and Butterworth slopes.
void Build_Four_Way() {
  // The parameters are written after the reset and the template, so neither can overwrite them.
  Reset_Work_Channel();
  Build_4_Way_Template();
  Element_Params* p = work_channel->Params;
  // Elements of the template that get output ports 1 to 4 in this order: element 12 has port 1,
  // element 18 port 4.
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

// The arguments are the block size and the thread count. Allocation, grid and channel are prepared
// before the loop and stay out of the measured time.
void BM_Solve_Four_Way(benchmark::State& state) {
  Allocate_Storage_Once();
  Set_Block(static_cast<int>(state.range(0)));
  Build_Four_Way();
  const int threads = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(Solve_Channel_Network(threads).code);
  state.counters["bins"] = 8.0 * block_size + 1;
  // A thread argument of 0 is reported as the machine's hardware thread count.
  state.counters["threads"] = threads ? threads : std::thread::hardware_concurrency();
}
BENCHMARK(BM_Solve_Four_Way)
    ->ArgNames({"N", "threads"})
    ->Args({512, 1})->Args({4096, 1})->Args({4096, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Nine channels one after another, as Play solves a 7.2 design.
void BM_Solve_Nine_Channels(benchmark::State& state) {
  // One iteration is nine solves of the same work channel, so divide the time by nine to compare
  // it with a single solve.
  Allocate_Storage_Once();
  Set_Block(4096);
  Build_Four_Way();
  for (auto _ : state)
    for (int channel = 0; channel < 9; ++channel) benchmark::DoNotOptimize(Solve_Channel_Network().code);
}
BENCHMARK(BM_Solve_Nine_Channels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Yardstick on one thread: the filter responses of the same channel and a plain dense LU
// (partial pivoting, double precision) of a node matrix of the same size at every bin.
void BM_Solve_Yardstick_Plain_LU(benchmark::State& state) {
  Allocate_Storage_Once();
  Set_Block(4096);
  Build_Four_Way();
  using Cd = std::complex<double>;
  constexpr int rows = 12;  // the 4-way channel's node rows
  std::vector<int> filters;
  for (int i = 0; i < MAX_ELEMENTS; ++i)
    if (work_channel->Geometry[i].Element_Kind == ELEMENT_FILTER) filters.push_back(i);
  for (auto _ : state) {
    // The bound is inclusive, giving 8N + 1 bins: 32,769 for N = 4096.
    for (int k = 0; k <= 8 * block_size; ++k) {
      // Built anew for each bin because the elimination overwrites both the matrix and the
      // right-hand side.
      Cd a[rows][rows], b[rows];
      for (int i = 0; i < rows; ++i) {
        b[i] = i == 0 ? 1000.0 : 0.0;
        for (int j = 0; j < rows; ++j) a[i][j] = i == j ? Cd(-10.0 - i, 0.0) : Cd(0.0, 0.0);
      }
      for (std::size_t f = 0; f < filters.size(); ++f) {
        float h[2];
        Filter_Block_Response(h, bin_freq_grid[k], filters[f]);
        // Filter f couples column f to the row below it, so f = 3 lands in a[4][3]; the remainders
        // keep the indices inside the matrix, and f = 11 wraps to a[0][11].
        a[(f + 1) % rows][f % rows] += Cd(10.0 * h[0], 10.0 * h[1]);
      }
      for (int c = 0; c < rows; ++c) {
        int pivot = c;
        for (int r = c + 1; r < rows; ++r)
          if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        // Swapping the arrays exchanges whole rows; b must follow, or the equations would lose
        // their right-hand sides.
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < rows; ++r) {
          const Cd l = a[r][c] / a[c][c];
          // Column c is not cleared below the pivot, since the back substitution reads only the
          // diagonal and what lies to its right.
          for (int j = c + 1; j < rows; ++j) a[r][j] -= l * a[c][j];
          b[r] -= l * b[c];
        }
      }
      // Runs from the last row upwards, because each row needs the solved values of the rows below
      // it. The solution replaces b.
      for (int r = rows - 1; r >= 0; --r) {
        for (int j = r + 1; j < rows; ++j) b[r] -= a[r][j] * b[j];
        b[r] /= a[r][r];
      }
      benchmark::DoNotOptimize(b[0]);
    }
  }
}
BENCHMARK(BM_Solve_Yardstick_Plain_LU)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Driver_Correction(benchmark::State& state) {
  Allocate_Storage_Once();
  Set_Block(static_cast<int>(state.range(0)));
  Reset_Work_Channel();
  Driver_Response& d = work_channel->Responses[0];
  // Fills in the first-order low-pass 1 / (1 + jx) with x = f / 1000 Hz; at 1000 Hz this gives re
  // = 0.5 and im = -0.5.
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
  // The terms of one iteration, which the library multiplies by the iterations and divides by the
  // time. For N = 512, m is 8192 and the count 67,100,672.
  state.counters["terms/s"] = benchmark::Counter(m * (m - 1), benchmark::Counter::kIsIterationInvariantRate);
}
// Process CPU time includes the worker threads, so it can exceed the wall time that UseRealTime
// reports on.
BENCHMARK(BM_Driver_Correction)
    ->Args({512, 1})->Args({512, 0})->Args({4096, 1})->Args({4096, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
