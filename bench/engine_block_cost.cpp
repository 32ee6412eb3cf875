// Cost of one engine block on one core, as a fraction of the block period, by stage:
// input conversion and bass sums, stage 1 (nine forward transforms and the spectrum
// lines), stage 2 (routed multiply-accumulate, inverse transforms, overlap-add, gains,
// delays, interleave). Three routings: 16 outputs each fed by one input, as in a stereo
// 8-way design (left into outputs 1-8, right into 9-16) and spread over all nine inputs as
// in a home-theatre design; and every input
// routed to every output. A plain FFTW uniform partitioned overlap-add of the same
// geometry (real transforms, one routed input per output) is the yardstick.
//
// Counters: "load" = time per block / block period (N / fs); "ref_load" the same for the
// yardstick; "ours_per_ref" their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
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

namespace {

enum Routing { One_To_One = 0, All_To_All = 1, Stereo_8_Way = 2 };

const char* Routing_Label(Routing r) {
  switch (r) {
    case One_To_One: return "16 outputs, one input each, 9 inputs spread";
    case Stereo_8_Way: return "16 outputs, one input each, stereo 8-way";
    default: return "9 inputs to every output";
  }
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
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int o = 0; o < 16; ++o)
      for (int p = 0; p < 8; ++p)
        for (int i = 0; i < 4 * n; ++i) lin[o][p][i] = min[o][p][i] = d(gen) * 0.01f;
    for (int o = 1; o <= 16; ++o) {
      if (routing == One_To_One) {
        route[(o - 1) % 9][o - 1] = 1;
      } else if (routing == Stereo_8_Way) {
        route[o <= 8 ? 0 : 2][o - 1] = 1;  // input ports 1 (left) and 3 (right)
      } else {
        for (int r = 0; r < 9; ++r) route[r][o - 1] = 1;
      }
    }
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
    Run_Input_FFT_Step(INPUT_FFT_PORTS_A, 5, blocks, lines, n);
    Run_Input_FFT_Step(INPUT_FFT_PORTS_B, 4, blocks, lines, n);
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
    const Assembly_Buffers buffers{spectra, tails, delay_rings, positions,
                                   frames.data()};
    for (const Assembly_Instance& in : {Worker_A_Instance(1), Worker_B_Instance()})
      Assemble_Output_Block(in, settings, buffers, n);
  }
  void Stage_2() {
    std::int32_t mode = 0;
    Sample_Phase_Mode_Per_Bin(&mode, bank_of_bin.data(), 2 * n);
    const Mac_Sources sources{lines, lin, min, route};
    const Assembly_Buffers buffers{spectra, tails, delay_rings, positions,
                                   frames.data()};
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
// Uniform partitioned overlap-add with FFTW real transforms of 2N points: per input one
// forward transform into a frequency-domain delay line of 8 spectra, per output the
// 8-partition multiply-accumulate of its one routed input and one inverse transform.
struct Cpx {
  float re, im;
};

struct FFTW_Reference {
  int n, bins;
  std::vector<float> time;
  fftwf_complex* spectrum;
  std::vector<std::vector<Cpx>> fdl;   // [input * 8 + slot]
  std::vector<std::vector<Cpx>> filt;  // [output * 8 + partition]
  std::vector<std::vector<float>> tails;
  int head = 0;
  int input_of[16];
  fftwf_plan forward, inverse;

  FFTW_Reference(int block, const std::int32_t (*route)[16]) : n(block), bins(block + 1), time(2 * block) {
    spectrum = fftwf_alloc_complex(bins);
    fdl.assign(9 * 8, std::vector<Cpx>(bins));
    filt.assign(16 * 8, std::vector<Cpx>(bins, Cpx{0.01f, 0.01f}));
    tails.assign(16, std::vector<float>(block));
    for (int o = 0; o < 16; ++o) input_of[o] = Routed_Input_Port(route, o + 1) - 1;
    forward = fftwf_plan_dft_r2c_1d(2 * n, time.data(), spectrum, FFTW_MEASURE);
    inverse = fftwf_plan_dft_c2r_1d(2 * n, spectrum, time.data(), FFTW_MEASURE);
  }
  ~FFTW_Reference() {
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(spectrum);
  }
  void Block(float* const* inputs) {
    head = (head + 1) & 7;
    for (int r = 0; r < 9; ++r) {
      for (int j = 0; j < n; ++j) time[j] = inputs[r][2 * j];
      std::fill(time.begin() + n, time.end(), 0.0f);
      fftwf_execute(forward);
      std::memcpy(fdl[r * 8 + head].data(), spectrum, sizeof(fftwf_complex) * bins);
    }
    for (int o = 0; o < 16; ++o) {
      const int r = input_of[o];
      for (int k = 0; k < bins; ++k) spectrum[k][0] = spectrum[k][1] = 0.0f;
      if (r >= 0) {
        for (int p = 0; p < 8; ++p) {
          const Cpx* x = fdl[r * 8 + ((head - p) & 7)].data();
          const Cpx* h = filt[o * 8 + p].data();
          for (int k = 0; k < bins; ++k) {
            spectrum[k][0] += x[k].re * h[k].re - x[k].im * h[k].im;
            spectrum[k][1] += x[k].re * h[k].im + x[k].im * h[k].re;
          }
        }
      }
      fftwf_execute(inverse);
      const float scale = 1.0f / (2 * n);
      for (int j = 0; j < n; ++j) {
        benchmark::DoNotOptimize(time[j] * scale + tails[o][j]);
        tails[o][j] = time[n + j] * scale;
      }
    }
  }
};
#endif

double Period_Seconds(int n, int rate) { return static_cast<double>(n) / rate; }

void BM_Engine_Block(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int rate = static_cast<int>(state.range(1));
  const auto routing = static_cast<Routing>(state.range(2));
  Prepare_FFT_Tables(4 * n);
  Engine_Block engine(n, routing);
  double worst = 0.0, total = 0.0;
  std::int64_t blocks = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.Block();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s > worst) worst = s;
    total += s;
    ++blocks;
    benchmark::DoNotOptimize(engine.frames.data());
  }
  const double period = Period_Seconds(n, rate);
  const double load = blocks ? total / blocks / period : 0.0;
  state.counters["load"] = load;
  state.counters["worst_load"] = worst / period;
#ifdef TQ_HAVE_FFTW
  FFTW_Reference reference(n, engine.route);
  const int reps = 200;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) reference.Block(engine.blocks);
  const double ref = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
  state.counters["ref_load"] = ref / period;
  state.counters["ours_per_ref"] = ref > 0 ? load * period / ref : 0.0;
#endif
  state.SetLabel(Routing_Label(routing));
}

// Stage by stage, N as above, for each routing.
void BM_Engine_Stage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int stage = static_cast<int>(state.range(1));
  const auto routing = static_cast<Routing>(state.range(2));
  Prepare_FFT_Tables(4 * n);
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
  state.SetLabel(std::string(names[stage]) +
                 ", " + Routing_Label(routing));
}

void Block_Args(benchmark::internal::Benchmark* b) {
  for (int n : {512, 1024, 4096})
    for (int rate : {44100, 96000})
      for (int routing : {One_To_One, Stereo_8_Way, All_To_All}) b->Args({n, rate, routing});
}

}  // namespace

BENCHMARK(BM_Engine_Block)->Apply(Block_Args)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine_Stage)
    ->ArgsProduct({{512, 4096}, {0, 1, 2, 3, 4}, {One_To_One, Stereo_8_Way, All_To_All}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
