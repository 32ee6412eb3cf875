// Compute_Complex_FFT against FFTW (single precision, FFTW_MEASURE, in-place complex
// transforms of the same sizes) for 2^10 ... 2^20 floats, both directions. After the runs it
// prints the time per transform of each and the ratio ours / FFTW per size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "fir/complex_fft.h"

#if __has_include(<fftw3.h>)
#include <fftw3.h>
#define TQ_HAVE_FFTW 1
#endif

namespace {

void Fill_Signal(float* p, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<float>((i * 7919) % 1000) * 1e-3f - 0.5f;
}

float* Aligned_Signal(int n) {
  float* p = static_cast<float*>(std::aligned_alloc(64, sizeof(float) * n));
  Fill_Signal(p, n);
  return p;
}

// Unscaled transforms in place grow the data by about sqrt(n) per pass: each transform
// starts again from the same input (the copy is timed on both sides alike), so neither side
// is timed on overflowing or denormal values.


void BM_Ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int sign = static_cast<int>(state.range(1));
  float* x = Aligned_Signal(n);
  float* input = Aligned_Signal(n);
  Prepare_FFT_Tables(n);
  for (auto _ : state) {
    std::copy(input, input + n, x);
    Compute_Complex_FFT(x, n, sign);
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
  std::free(x);
  std::free(input);
}

#ifdef TQ_HAVE_FFTW
void BM_FFTW(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int sign = static_cast<int>(state.range(1));
  auto* x = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(float) * n));
  fftwf_plan plan = fftwf_plan_dft_1d(n / 2, x, x, sign < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_MEASURE);
  float* f = reinterpret_cast<float*>(x);
  float* input = Aligned_Signal(n);
  for (auto _ : state) {
    std::copy(input, input + n, f);
    fftwf_execute(plan);
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(x);
  std::free(input);
}
#endif

// Ours and FFTW run next to each other for each size and direction, and each in several
// repetitions: the ratio table uses the fastest repetition of each, which a busy neighbour
// on a shared machine disturbs least.
void Register_Benchmarks() {
  auto min_of = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  for (int sign : {-1, 1})
    for (int n = 1 << 10; n <= (1 << 20); n *= 2) {
      const std::string args = "/" + std::to_string(n) + "/" + std::to_string(sign);
      std::vector<std::pair<std::string, void (*)(benchmark::State&)>> runs = {{"BM_Ours", BM_Ours}};
#ifdef TQ_HAVE_FFTW
      runs.push_back({"BM_FFTW", BM_FFTW});
#endif
      for (const auto& [name, fn] : runs)
        benchmark::RegisterBenchmark((name + args).c_str(), fn)
            ->Args({n, sign})
            ->Repetitions(7)
            ->MinTime(0.05)
            ->DisplayAggregatesOnly(true)
            ->ComputeStatistics("min", min_of);
    }
}

// Keeps every run's time so that the ratio table can be printed at the end.
class Ratio_Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "min") continue;
      const std::string name = r.run_name.function_name;  // BM_Ours/1024/-1
      const auto slash = name.find('/');
      times[name.substr(slash + 1)][name.substr(0, slash)] = r.GetAdjustedRealTime();
    }
  }
  std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register_Benchmarks();
  // Tables built and the processor busy before the first timed run, so that it does not
  // pay for either.
  Prepare_FFT_Tables(1 << 20);
  float* warm = Aligned_Signal(1 << 16);
  for (int i = 0; i < 400; ++i) Compute_Complex_FFT(warm, 1 << 16, i % 2 ? 1 : -1);
  std::free(warm);
  Ratio_Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nfastest of 7 repetitions\n%-14s %8s %14s %14s %8s\n", "floats/sign", "dir", "ours (ns)", "FFTW (ns)", "ratio");
  for (int sign : {-1, 1})
    for (int n = 1 << 10; n <= (1 << 20); n *= 2) {
      const std::string key = std::to_string(n) + "/" + std::to_string(sign);
      auto it = reporter.times.find(key);
      if (it == reporter.times.end() || !it->second.count("BM_Ours")) continue;
      const double ours = it->second["BM_Ours"];
      const double fftw = it->second.count("BM_FFTW") ? it->second["BM_FFTW"] : 0.0;
      std::printf("%-14s %8s %14.0f %14.0f %8.2f\n", key.c_str(), sign < 0 ? "fwd" : "inv", ours, fftw,
                  fftw > 0 ? ours / fftw : 0.0);
    }
  benchmark::Shutdown();
  return 0;
}
