// The entry point of the benchmarks that draw through the windowing layer: the layer (Qt)
// comes up first, then Google Benchmark runs what the program registered.
#include <benchmark/benchmark.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  Platform_Initialise(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
