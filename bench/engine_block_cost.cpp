// Cost of one engine block on one core, by stage: input conversion and bass sums, stage 1
// (nine forward transforms and the spectrum lines), stage 2 (routed multiply-accumulate,
// inverse transforms, overlap-add, gains, delays, interleave). Routings: 16 outputs each fed
// by one input, spread over all nine inputs as in a home-theatre design; the stereo 8-way
// design (left into outputs 1-8, right into 9-16); every input marked for every output, of
// which the engine convolves the highest-numbered one (a routed output takes one input), so
// this row costs what one input per output costs and shows that the extra marks are free.
//
// Yardstick: a uniformly partitioned overlap-add convolver built the way a fast one is
// built: FFTW real-input transforms of 2N points (N + 1 bins), the eight partitions' complex
// multiply-adds in single-precision vectors accumulated in registers, the same filters and
// routing, one forward transform per input that feeds an output, one inverse per output.
// It is checked against a direct convolution before it is timed.
//
// Timing: the machine is shared, so ours and the yardstick run in alternating batches in
// the same process and each keeps the fastest batch. Counters: "load" = our time per block /
// block period (N / fs); "fftw_real_load" the same for the yardstick; "ours_per_fftw_real"
// ours / yardstick (lower is better).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "records/shared_buffers.h"
#include "engine/convolution_block.h"
#include "engine/convolution_mac.h"
#include "engine/engine_buffers.h"
#include "engine/input_conversion.h"
#include "engine/input_fft_step.h"
#include "engine/output_assembly.h"
#include "engine/input_lines.h"
#include "fir/complex_fft.h"

#if __has_include(<fftw3.h>)
#include <fftw3.h>
#define TQ_HAVE_FFTW 1
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

enum Routing { One_To_One = 0, All_To_All = 1, Stereo_8_Way = 2 };

const char* Routing_Label(Routing r) {
  switch (r) {
    case One_To_One: return "16 outputs, one input each, 9 inputs spread";
    case Stereo_8_Way: return "16 outputs, one input each, stereo 8-way";
    default: return "every input marked for every output (the highest is convolved)";
  }
}

// 8N taps per output, decaying noise: the same filters for ours and the yardstick.
std::vector<std::vector<double>> Filter_Taps(int n) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<std::vector<double>> taps(16, std::vector<double>(8 * n));
  for (auto& h : taps)
    for (int t = 0; t < 8 * n; ++t) h[t] = 0.3 * d(gen) * std::exp(-5.0 * t / (8.0 * n));
  return taps;
}

// The engine's block path on the engine's own shared buffers (the same allocation and
// layout as a run uses), 16 outputs ("16 Outputs"), 12 captured channels, run on the
// calling thread.
struct Engine_Block {
  int n;
  float* const* blocks = input_blocks;
  Spectrum_Line* lines = spectrum_lines;
  Partition_Bank lin = fir_bank_lin;
  Partition_Bank min = fir_bank_min;
  float* const* spectra = output_spectra;
  float* const* tails = overlap_tails;
  std::int32_t route[10][16] = {};
  int positions[16] = {};
  std::vector<std::int32_t> frames;
  std::vector<std::uint8_t> capture, bank_of_bin;
  Assembly_Settings settings;

  Engine_Block(int block, Routing routing)
      : n(block), frames(16 * n), capture(static_cast<std::size_t>(n) * 12 * 4), bank_of_bin(2 * n) {
    static const int allocation_failed = Allocate_Engine_Buffers();
    if (allocation_failed) std::abort();
    Reset_Engine_State(n);
    for (int o = 0; o < 16; ++o) positions[o] = Ring_Start(o);
    const auto taps = Filter_Taps(n);
    for (int o = 0; o < 16; ++o)
      for (int p = 0; p < 8; ++p) {
        float* part = lin[o][p];
        std::memset(part, 0, sizeof(float) * 4 * n);
        for (int j = 0; j < n; ++j) part[2 * j] = static_cast<float>(taps[o][p * n + j]);
        Compute_Complex_FFT(part, 4 * n, -1);
        std::memcpy(min[o][p], part, sizeof(float) * 4 * n);
      }
    for (int o = 1; o <= 16; ++o) {
      if (routing == One_To_One) {
        route[(o - 1) % 9][o - 1] = 1;
      } else if (routing == Stereo_8_Way) {
        route[o <= 8 ? 0 : 2][o - 1] = 1;  // input ports 1 (left) and 3 (right)
      } else {
        for (int r = 0; r < 9; ++r) route[r][o - 1] = 1;
      }
    }
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (std::size_t i = 0; i + 4 <= capture.size(); i += 4) {
      const std::int32_t v = static_cast<std::int32_t>(d(gen) * 8000000.0f) * 256;
      std::memcpy(&capture[i], &v, 4);
    }
  }

  void Convert() {
    float peaks[8];
    Convert_Capture_Block(capture.data(), n, n, {1, true, false}, blocks, peaks);
    Apply_Bass_Sums({1, 4, 1, 0.5f}, n, blocks);
  }
  void Stage_1() {
    Run_Input_FFT_Step(INPUT_FFT_PORTS_A, 5, blocks, lines, n, route);
    Run_Input_FFT_Step(INPUT_FFT_PORTS_B, 4, blocks, lines, n, route);
  }
  // Stage 2 split in its two halves (Stage_2 = Stage_2_MAC then Stage_2_Assembly per
  // worker instance; the split runs all MACs first, which costs the same work).
  void Stage_2_MAC() {
    std::int32_t mode = 0;
    Sample_Phase_Mode_Per_Bin(&mode, bank_of_bin.data(), 2 * n);
    const Mac_Sources sources{lines, lin, min, route};
    for (const Assembly_Instance& in : {Worker_A_Instance(1), Worker_B_Instance()}) {
      int ports[8];
      for (int i = 0; i < 8; ++i) ports[i] = in.first_port + i;
      Run_Routed_MAC(sources, ports, 8, bank_of_bin.data(), spectra, n);
    }
  }
  void Stage_2_Assembly() {
    const Assembly_Buffers buffers{spectra, tails, delay_rings, positions, frames.data()};
    for (const Assembly_Instance& in : {Worker_A_Instance(1), Worker_B_Instance()})
      Assemble_Output_Block(in, settings, buffers, n);
  }
  void Stage_2() {
    std::int32_t mode = 0;
    Sample_Phase_Mode_Per_Bin(&mode, bank_of_bin.data(), 2 * n);
    const Mac_Sources sources{lines, lin, min, route};
    const Assembly_Buffers buffers{spectra, tails, delay_rings, positions, frames.data()};
    for (const Assembly_Instance& in : {Worker_A_Instance(1), Worker_B_Instance()})
      Run_Convolution_Block(sources, in, settings, buffers, bank_of_bin.data(), n);
  }
  void Block() {
    Convert();
    Stage_1();
    Stage_2();
  }
};

#ifdef TQ_HAVE_FFTW
struct FFTW_Real_Convolver {
  int n, bins;
  float* time;
  fftwf_complex* spectrum;
  std::vector<fftwf_complex*> fdl;     // [input * 8 + slot]
  std::vector<fftwf_complex*> filter;  // [output * 8 + partition], scaled by 1 / 2N
  std::vector<std::vector<float>> tails, out;
  int head = 0;
  int input_of[16];
  bool input_used[9] = {};
  fftwf_plan forward, inverse;

  FFTW_Real_Convolver(int block, const std::int32_t (*route)[16], const std::vector<std::vector<double>>& taps)
      : n(block), bins(block + 1), tails(16, std::vector<float>(block)), out(16, std::vector<float>(block)) {
    time = fftwf_alloc_real(2 * n);
    spectrum = fftwf_alloc_complex(bins);
    for (int i = 0; i < 9 * 8; ++i) {
      fdl.push_back(fftwf_alloc_complex(bins));
      std::memset(fdl.back(), 0, sizeof(fftwf_complex) * bins);
    }
    forward = fftwf_plan_dft_r2c_1d(2 * n, time, spectrum, FFTW_MEASURE);
    inverse = fftwf_plan_dft_c2r_1d(2 * n, spectrum, time, FFTW_MEASURE);
    for (int o = 0; o < 16; ++o) {
      for (int p = 0; p < 8; ++p) {
        std::fill(time, time + 2 * n, 0.0f);
        for (int j = 0; j < n; ++j) time[j] = static_cast<float>(taps[o][p * n + j] / (2.0 * n));
        fftwf_execute(forward);
        filter.push_back(fftwf_alloc_complex(bins));
        std::memcpy(filter.back(), spectrum, sizeof(fftwf_complex) * bins);
      }
      input_of[o] = Routed_Input_Port(route, o + 1) - 1;
      if (input_of[o] >= 0) input_used[input_of[o]] = true;
    }
  }
  ~FFTW_Real_Convolver() {
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    for (auto* p : fdl) fftwf_free(p);
    for (auto* p : filter) fftwf_free(p);
    fftwf_free(spectrum);
    fftwf_free(time);
  }

  // Bins [k0, bins) one at a time.
  void Multiply_Add_Bins(const fftwf_complex* const x[8], const fftwf_complex* const h[8], int k0) {
    for (int k = k0; k < bins; ++k) {
      float re = 0, im = 0;
      for (int p = 0; p < 8; ++p) {
        re += x[p][k][0] * h[p][k][0] - x[p][k][1] * h[p][k][1];
        im += x[p][k][0] * h[p][k][1] + x[p][k][1] * h[p][k][0];
      }
      spectrum[k][0] = re;
      spectrum[k][1] = im;
    }
  }

#if defined(__x86_64__)
  // Four bins per vector; the eight terms stay in registers until the bin is done. (The
  // benchmark machines have AVX2.)
  __attribute__((target("avx2,fma"))) void Multiply_Add(const fftwf_complex* const x[8],
                                                       const fftwf_complex* const h[8]) {
    float* y = reinterpret_cast<float*>(spectrum);
    int k = 0;
    for (; k + 4 <= bins; k += 4) {
      __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
      for (int p = 0; p < 8; ++p) {
        const __m256 xv = _mm256_loadu_ps(reinterpret_cast<const float*>(x[p] + k));
        const __m256 hv = _mm256_loadu_ps(reinterpret_cast<const float*>(h[p] + k));
        a = _mm256_fmadd_ps(_mm256_moveldup_ps(xv), hv, a);
        b = _mm256_fmadd_ps(_mm256_movehdup_ps(xv), _mm256_permute_ps(hv, 0xB1), b);
      }
      _mm256_storeu_ps(y + 2 * k, _mm256_addsub_ps(a, b));
    }
    Multiply_Add_Bins(x, h, k);
  }
#else
  void Multiply_Add(const fftwf_complex* const x[8], const fftwf_complex* const h[8]) { Multiply_Add_Bins(x, h, 0); }
#endif

  // inputs: the engine's input blocks (sample j in float 2j).
  void Block(float* const* inputs) {
    head = (head + 1) & 7;
    for (int r = 0; r < 9; ++r) {
      if (!input_used[r]) continue;
      for (int j = 0; j < n; ++j) time[j] = inputs[r][2 * j];
      std::fill(time + n, time + 2 * n, 0.0f);
      fftwf_execute(forward);
      std::memcpy(fdl[r * 8 + head], spectrum, sizeof(fftwf_complex) * bins);
    }
    for (int o = 0; o < 16; ++o) {
      const int r = input_of[o];
      if (r < 0) continue;
      const fftwf_complex* x[8];
      const fftwf_complex* h[8];
      for (int p = 0; p < 8; ++p) {
        x[p] = fdl[r * 8 + ((head - p) & 7)];
        h[p] = filter[o * 8 + p];
      }
      Multiply_Add(x, h);
      fftwf_execute(inverse);
      float* tail = tails[o].data();
      float* y = out[o].data();
      for (int j = 0; j < n; ++j) {
        y[j] = time[j] + tail[j];
        tail[j] = time[n + j];
      }
    }
  }
};

// Runs the yardstick on noise into outputs 1 and 16 and compares with the direct
// convolution; a yardstick that computes something else would make the ratio meaningless.
bool Yardstick_Convolves(int n, const std::vector<std::vector<double>>& taps) {
  std::int32_t route[10][16] = {};
  route[0][0] = route[6][15] = 1;
  FFTW_Real_Convolver c(n, route, taps);
  const int blocks = 10;
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<std::vector<double>> x(9, std::vector<double>(static_cast<std::size_t>(blocks) * n));
  for (auto& v : x)
    for (double& s : v) s = d(gen);
  std::vector<std::vector<float>> block(9, std::vector<float>(4 * n));
  std::vector<float*> ptr(9);
  double worst = 0, scale = 0;
  for (int b = 0; b < blocks; ++b) {
    for (int r = 0; r < 9; ++r) {
      for (int j = 0; j < n; ++j) block[r][2 * j] = static_cast<float>(x[r][b * n + j]);
      ptr[r] = block[r].data();
    }
    c.Block(ptr.data());
    for (auto [r, o] : {std::pair{0, 0}, std::pair{6, 15}})
      for (int j = 0; j < n; j += 7) {
        const int t = b * n + j;
        double want = 0;
        for (int i = 0; i <= t && i < 8 * n; ++i) want += taps[o][i] * x[r][t - i];
        worst = std::max(worst, std::abs(want - c.out[o][j]));
        scale = std::max(scale, std::abs(want));
      }
  }
  return worst <= 1e-4 * scale;
}
#endif

int Rate_For(int n) { return n == 512 ? 48000 : 96000; }

// Seconds per block of one batch of `blocks` calls of `work`.
template <typename Work>
double Fastest_Batch(int blocks, Work work) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < blocks; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / blocks;
}

void BM_Engine_Block(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto routing = static_cast<Routing>(state.range(1));
  Prepare_FFT_Tables(16 * n);
  Engine_Block engine(n, routing);
  for (auto _ : state) {
    engine.Block();
    benchmark::DoNotOptimize(engine.frames.data());
  }
  const double period = static_cast<double>(n) / Rate_For(n);
  const int batch = std::max(4, 16384 / n);
  double ours = 1e30;
#ifdef TQ_HAVE_FFTW
  const auto taps = Filter_Taps(n);
  if (!Yardstick_Convolves(n, taps)) {
    state.SkipWithError("the yardstick does not convolve");
    return;
  }
  FFTW_Real_Convolver yardstick(n, engine.route, taps);
  double theirs = 1e30;
  for (int round = 0; round < 15; ++round) {
    ours = std::min(ours, Fastest_Batch(batch, [&] { engine.Block(); }));
    theirs = std::min(theirs, Fastest_Batch(batch, [&] { yardstick.Block(engine.blocks); }));
  }
  state.counters["fftw_real_us"] = theirs * 1e6;
  state.counters["fftw_real_load"] = theirs / period;
  state.counters["ours_per_fftw_real"] = ours / theirs;
#else
  for (int round = 0; round < 15; ++round) ours = std::min(ours, Fastest_Batch(batch, [&] { engine.Block(); }));
#endif
  state.counters["ours_us"] = ours * 1e6;
  state.counters["load"] = ours / period;
  state.SetLabel(Routing_Label(routing));
}

// Stage by stage, for each routing; fastest of the repetitions.
void BM_Engine_Stage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int stage = static_cast<int>(state.range(1));
  const auto routing = static_cast<Routing>(state.range(2));
  Prepare_FFT_Tables(16 * n);
  Engine_Block engine(n, routing);
  engine.Block();
  for (auto _ : state) {
    switch (stage) {
      case 0: engine.Convert(); break;
      case 1: engine.Stage_1(); break;
      case 2: engine.Stage_2(); break;
      case 3: engine.Stage_2_MAC(); break;
      default: engine.Stage_2_Assembly(); break;
    }
    benchmark::DoNotOptimize(engine.frames.data());
  }
  static const char* names[] = {"raw->float + bass sums", "stage 1: time->frequency",
                                "stage 2: convolve + frequency->time + float->raw",
                                "stage 2, first half: routed MAC",
                                "stage 2, second half: frequency->time + float->raw"};
  state.SetLabel(std::string(names[stage]) + ", " + Routing_Label(routing));
}

double Min_Of(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_Engine_Block)
    ->ArgsProduct({{512, 1024, 2048, 4096}, {One_To_One, Stereo_8_Way, All_To_All}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine_Stage)
    ->ArgsProduct({{512, 1024, 2048, 4096}, {0, 1, 2, 3, 4}, {One_To_One, Stereo_8_Way}})
    ->Repetitions(5)
    ->ComputeStatistics("min", Min_Of)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
