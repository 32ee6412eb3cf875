#pragma once
// The yardstick the sweep benchmarks report beside Google Benchmark's mean: the fastest of a
// few batches, which a loaded machine disturbs least.
#include <algorithm>
#include <chrono>

template <typename F>
double Fastest_Seconds(int batches, F&& f) {
  double best = 1e30;
  for (int b = 0; b < batches; ++b) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}
