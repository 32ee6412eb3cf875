// The measurement's complex smoothing of one spectrum part over the longest sequence
// (2^18 bins), by level, against the yardstick of two FFTW complex transforms of the same
// length (what smoothing by convolution in the time domain would cost).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "measure/mls_spl_calculation.h"

#if __has_include(<fftw3.h>)
#include <fftw3.h>
#define TQ_HAVE_FFTW 1
#endif

namespace {

constexpr int kBins = 262144;

void BM_Complex_Smoothing(benchmark::State& state) {
  std::vector<float> src(kBins), dst(kBins);
  for (int k = 0; k < kBins; ++k) src[k] = static_cast<float>(std::cos(0.37 * k) / (1 + 1e-4 * k));
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Complex_Smooth(src.data(), dst.data(), kBins, level, true));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Complex_Smoothing)->ArgName("level")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

#ifdef TQ_HAVE_FFTW
void BM_Yardstick_Two_FFTW_Transforms(benchmark::State& state) {
  auto* x = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kBins));
  fftwf_plan forward = fftwf_plan_dft_1d(kBins, x, x, FFTW_FORWARD, FFTW_ESTIMATE);
  fftwf_plan inverse = fftwf_plan_dft_1d(kBins, x, x, FFTW_BACKWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    for (int k = 0; k < kBins; ++k) x[k][0] = static_cast<float>(k % 17), x[k][1] = 0;
    fftwf_execute(forward);
    fftwf_execute(inverse);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(x);
}
BENCHMARK(BM_Yardstick_Two_FFTW_Transforms)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
