// The gain-phase integrals at N = 4096 on every core, each against its yardstick in the
// same run: a plain AVX2 sum of the same terms (one target at a time, a true division per
// term) spread over the same threads. Both sides are timed as the fastest of several
// batches; `ratio` is ours over the yardstick.
//   bench_gain_phase --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/fastest_seconds.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "design/driver_correction.h"
#include "design/frequency_grids.h"
#include "design/gain_phase_sums.h"
#include "measure/room_eq_minimum_phase.h"
#include "platform/parallel_blocks.h"
#include "tools/hbt_transform.h"

namespace {

// Used for both ours and the yardstick, so that neither side gets more chances at a fast batch.
constexpr int BATCHES = 5;

// The yardstick: every target's sum over all other nodes, eight nodes per step.
__attribute__((target("avx2,fma"))) double Yardstick_Target(const float* w, const float* L, const float* c,
                                                            int n, int i) {
  const __m256 wi = _mm256_set1_ps(w[i]), li = _mm256_set1_ps(L[i]);
  __m256 acc = _mm256_setzero_ps();
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256 wj = _mm256_loadu_ps(w + j);
    // The difference of squares is taken as (wj - wi)(wj + wi): for close frequencies, squaring
    // first in single precision would lose most of the difference to rounding.
    const __m256 d = _mm256_mul_ps(_mm256_sub_ps(wj, wi), _mm256_add_ps(wj, wi));
    const __m256 t = _mm256_div_ps(_mm256_mul_ps(_mm256_loadu_ps(c + j), _mm256_sub_ps(_mm256_loadu_ps(L + j), li)), d);
    // The target's own node has d = 0 and gives 0 / 0, a NaN that would spoil the whole sum. The
    // compare mask turns that lane into zero, which leaves the node out without a branch.
    acc = _mm256_add_ps(acc, _mm256_andnot_ps(_mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_EQ_OQ), t));
  }
  alignas(32) float lanes[8];
  _mm256_store_ps(lanes, acc);
  double s = 0;
  for (float v : lanes) s += v;
  // Takes the last n % 8 nodes one by one and skips the target by index. At 65536 or 131072 nodes
  // there are none left over.
  for (; j < n; ++j)
    if (j != i) s += c[j] * (L[j] - L[i]) / ((w[j] - w[i]) * (w[j] + w[i]));
  return s;
}

// Times the plain sum with each of the n nodes as target once. It reads bin_freq_grid, so
// Set_Block_4096 must have run before it.
double Yardstick_Seconds(int n) {
  std::vector<float> w(n), L(n), c(n);
  for (int k = 0; k < n; ++k) {
    w[k] = 6.284f * bin_freq_grid[k];
    L[k] = 90.0f - 10.0f * std::log10(1.0f + std::pow(bin_freq_grid[k] / 3000.0f, 2.0f));
  }
  // Each weight spans the distance between the two neighbours of a node; at either end the missing
  // neighbour is replaced by the node itself, so k = 0 uses w[1] - w[0]. It needs a loop of its
  // own because w[k + 1] must already be filled.
  for (int k = 0; k < n; ++k) c[k] = 0.0576f * ((k + 1 < n ? w[k + 1] : w[k]) - (k > 0 ? w[k - 1] : w[k]));
  std::vector<double> sums(n);
  return Fastest_Seconds(BATCHES, [&] {
    // Targets go out in blocks of 64, rounded up: 65536 targets make 1024 blocks. Each block
    // writes only its own stretch of sums, so the threads need no lock.
    Run_Blocks_In_Parallel((n + 63) / 64, 0, [&](int b) {
      for (int i = 64 * b; i < std::min(n, 64 * b + 64); ++i) sums[i] = Yardstick_Target(w.data(), L.data(), c.data(), n, i);
    });
    benchmark::DoNotOptimize(sums.data());
  });
}

void Report(benchmark::State& state, double ours, double yardstick) {
  state.counters["ours_ms"] = 1e3 * ours;
  state.counters["yardstick_ms"] = 1e3 * yardstick;
  // Below 1 means ours is faster than the yardstick.
  state.counters["ratio"] = ours / yardstick;
  state.counters["avx2"] = Gain_Phase_Uses_AVX2() ? 1 : 0;
}

void Set_Block_4096() {
  // The static makes the allocation happen once per process, however many benchmarks call this;
  // the geometry and the grid are set again on each call.
  static const bool ok = Allocate_Design_Buffers() == 0 && Allocate_Work_Channel() == 0;
  if (!ok) std::abort();
  Set_Block_Geometry(3);
  Build_Bin_Grid(48000);
}

void BM_HBT_Linear_4096(benchmark::State& state) {
  Set_Block_4096();
  // Static, because TQ_Driver_Data keeps pointing at the record after the benchmark returns.
  static Driver_Record* record = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
  TQ_Driver_Data = record;
  std::strcpy(record->Pin, "1.0");
  std::strcpy(record->HP_Stop, "20");
  std::strcpy(record->HP_Slope, "12");
  std::strcpy(record->LP_Start, "40000");
  std::strcpy(record->LP_Slope, "12");
  record->dr.Distance = 1.0f;
  for (int k = 0; k < DRIVER_BINS; ++k)
    record->Lin_SPL[k] = 90.0f - 10.0f * std::log10(1.0f + std::pow(bin_freq_grid[k] / 3000.0f, 2.0f));
  // 32 * 4096 = 131072 bins, twice as many as in the other two benchmarks.
  const int n = 32 * block_size;
  double ours = 0;
  // The state loop runs once, as registered below, and Fastest_Seconds repeats the work itself.
  // The yardstick is timed after the loop and stays out of the benchmark's own time.
  for (auto _ : state) ours = Fastest_Seconds(BATCHES, [] { benchmark::DoNotOptimize(Compute_Linear_HBT().code); });
  Report(state, ours, Yardstick_Seconds(n));
  state.counters["bins"] = n;
}
BENCHMARK(BM_HBT_Linear_4096)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Driver_Correction_4096(benchmark::State& state) {
  Set_Block_4096();
  Reset_Work_Channel();
  Driver_Response& d = work_channel->Responses[0];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    // A first-order low-pass, 1 / (1 + jx), with its corner at 1000 Hz: there x = 1 gives 0.5 -
    // 0.5j, a magnitude of 0.707.
    const double x = bin_freq_grid[k] / 1000.0;
    d.re[k] = static_cast<float>(1 / (1 + x * x));
    d.im[k] = static_cast<float>(-x / (1 + x * x));
  }
  work_channel->Params[0][P_F1] = 30;
  work_channel->Params[0][P_F2] = 20000;
  double ours = 0;
  for (auto _ : state) ours = Fastest_Seconds(BATCHES, [] { benchmark::DoNotOptimize(Compute_HBT_Minimum_Phase(0, 0)); });
  Report(state, ours, Yardstick_Seconds(16 * block_size));
}
BENCHMARK(BM_Driver_Correction_4096)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Room_EQ_Minimum_Phase_4096(benchmark::State& state) {
  Set_Block_4096();
  const int n = 16 * block_size;
  std::vector<float> levels(n), spectrum(2 * n);
  // A slow ripple of 3 either way on a falling line that reaches about -3.3 at the last of the
  // 65536 bins.
  for (int k = 0; k < n; ++k) levels[k] = 3.0f * std::sin(0.001f * k) - 0.00005f * k;
  double ours = 0;
  for (auto _ : state)
    ours = Fastest_Seconds(BATCHES, [&] { Room_EQ_Gain_Phase(levels.data(), n, 0.5f, spectrum.data(), 0); });
  Report(state, ours, Yardstick_Seconds(n));
}
BENCHMARK(BM_Room_EQ_Minimum_Phase_4096)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
