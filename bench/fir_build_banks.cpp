// Build_FIR_Banks for all 16 ports at the smallest and the largest block (N = 512, 4096),
// in both kinds: minimum-phase ("SPL Only EQ" on) and linear-phase. The shared buffers it
// uses are allocated here at the sizes the build touches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "records/output_window.h"
#include "records/shared_buffers.h"
#include "design/solver.h"
#include "fir/fir_bank_builder.h"
#include "fir/fir_windows.h"

namespace {

// Owns the memory that the shared pointers refer to while a benchmark runs. The constructor hands
// out data() of its vectors, so an object must outlive each build that uses those pointers, and no
// vector may be resized afterwards.
struct Build_Buffers {
  explicit Build_Buffers(int N) {
    for (int c = 0; c < FIR_OUTPUTS; ++c) {
      target[c].resize(16 * N);
      reference[c].resize(16 * N);
      // Fills 4N + 1 complex bins as re/im pairs; the rest of the 16N floats keep the zeros from
      // resize. The target turns by 0.01 rad per bin while its magnitude falls: at N = 4096 the
      // last bin, j = 16384, has magnitude 1 / 17.384, about 0.058. The reference has magnitude 1
      // and turns twice as fast.
      for (int j = 0; j <= 4 * N; ++j) {
        const double a = 0.01 * j;
        target[c][2 * j] = static_cast<float>(std::cos(a) / (1 + 0.001 * j));
        target[c][2 * j + 1] = static_cast<float>(std::sin(a) / (1 + 0.001 * j));
        reference[c][2 * j] = static_cast<float>(std::cos(2 * a));
        reference[c][2 * j + 1] = static_cast<float>(std::sin(2 * a));
      }
      out_window[c].resize(OUTPUT_WINDOW_FLOATS);
      fir_target_spectra[c] = target[c].data();
      final_reference_spectra[c] = reference[c].data();
      fir_output_windows[c] = out_window[c].data();
      for (int p = 0; p < FIR_PARTITIONS; ++p) {
        lin[c][p].resize(4 * N);
        min[c][p].resize(4 * N);
        fir_bank_lin[c][p] = lin[c][p].data();
        fir_bank_min[c][p] = min[c][p].data();
      }
      // Odd outputs are inverted and each gets its own delay, so output 3 has polarity -1 and 0.3
      // ms.
      output_polarity[c] = (c % 2) ? -1 : 1;
      output_delay_ms[c] = 0.1f * c;
    }
    common.resize(COMMON_WINDOW_CLEAR_FLOATS > 32 * N ? COMMON_WINDOW_CLEAR_FLOATS : 32 * N);
    // The fixed 268000 wins at both benchmarked sizes, since 16 * 4096 is only 65536.
    long_buffer.resize(268000 > 16 * N ? 268000 : 16 * N);
    work.resize(32 * N);
    window_buffer = common.data();
    long_fft_buffer = long_buffer.data();
    fir_work_buffer = work.data();
    for (Output_Window& w : windows) w = Output_Window{DEFAULT_IR_WINDOW_LENGTH, DEFAULT_IR_WINDOW_TYPE, {}};
  }
  std::vector<float> target[FIR_OUTPUTS], reference[FIR_OUTPUTS], out_window[FIR_OUTPUTS];
  std::vector<float> lin[FIR_OUTPUTS][FIR_PARTITIONS], min[FIR_OUTPUTS][FIR_PARTITIONS];
  std::vector<float> common, long_buffer, work;
  Output_Window windows[OUTPUT_WINDOW_COUNT];
};

void BM_Build_FIR_Banks(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const int spl = static_cast<int>(state.range(1));
  Build_Buffers buffers(N);
  // The second member goes with the block size: 0 for 512 and 3 for 4096, so another N in the
  // argument list needs its own value here.
  const FIR_Bank_Settings settings{N, N == 512 ? 0 : 3, 48000.0, spl, 0, 0, buffers.windows};
  for (auto _ : state) {
    Build_FIR_Banks_With(settings);
    // The banks are written through global pointers and nothing here reads them, so the barrier
    // makes the compiler treat those writes as observed.
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Build_FIR_Banks)->ArgsProduct({{512, 4096}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
