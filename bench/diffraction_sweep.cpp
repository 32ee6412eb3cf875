// The diffraction Plot's sweep (every analysis bin, both drivers) on every core, against
// its yardstick in the same run: the same terms with each phase advanced by a rotation per
// source point, one term at a time, on one thread. Both timed as the fastest of several
// batches; `ratio` is ours over the yardstick.
//   bench_diffraction_sweep --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/fastest_seconds.h"
#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/diffraction_plot.h"
#include "tools/diffraction_sweep.h"

namespace {

constexpr int BATCHES = 3;

// The default baffle with two drivers of 20 cm, bins of a 48 kHz design at N = 4096.
void Set_Up(int piston) {
  static Diffraction_Record* record = static_cast<Diffraction_Record*>(std::calloc(1, sizeof(Diffraction_Record)));
  static Driver_Record* driver = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
  static std::vector<std::unique_ptr<Curve_Buffer>> curves;
  diffraction_record = record;
  TQ_Driver_Data = driver;
  if (curves.empty())
    for (int i = 0; i < DIFFRACTION_CURVE_COUNT; ++i) {
      curves.push_back(std::make_unique<Curve_Buffer>());
      diffraction_curves[i] = curves.back().get();
    }
  Default_Diffraction_Record();
  std::strcpy(driver->Diameter, "20");
  std::strcpy(driver->dr.Enclosure_Width, "80");
  std::strcpy(driver->dr.Enclosure_Height, "80");
  driver->dr.Mike_Distance = 100;
  driver->dr.Driver_Configuration() = 1;
  for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 48000.0 / 32768.0);
  bin_freq_grid[0] = 0.01f;
  piston_model = piston;
  if (!Build_Baffle_Elements().ok() || !Check_Diffraction_Inputs().ok()) std::abort();
}

// The yardstick: every term of every point rotated across all bins, one after another.
double Yardstick_Seconds(const Diffraction_Sweep& s) {
  const int bins = static_cast<int>(s.freq.size());
  std::vector<std::complex<double>> acc(static_cast<std::size_t>(bins));
  return Fastest_Seconds(BATCHES, [&] {
    std::fill(acc.begin(), acc.end(), 0.0);
    for (const Diffraction_Sweep::Driver& d : s.drivers)
      for (const Diffraction_Sweep::Point& p : d.points)
        for (const Baffle_Term& t : p.terms) {
          const double w = 6.284 * s.step_hz;
          const std::complex<double> rot = std::polar(1.0, -w * t.delay);
          std::complex<double> z = std::polar(t.amplitude, -6.284 * double(s.freq[1]) * t.delay);
          for (int k = 1; k < bins; ++k) {
            acc[static_cast<std::size_t>(k)] += z;
            z *= rot;
          }
        }
    benchmark::DoNotOptimize(acc.data());
  });
}

void BM_Diffraction_Plot(benchmark::State& state) {
  Set_Up(static_cast<int>(state.range(0)));
  double ours = 0;
  for (auto _ : state) ours = Fastest_Seconds(BATCHES, [] { Compute_Diffraction_Curves(); });
  Diffraction_Sweep sweep;
  const std::vector<Diaphragm_Point> points = Diaphragm_Sample_Points(10.0f, piston_model);
  Prepare_Diffraction_Sweep(sweep, diffraction_record->Drivers, 2, points);
  std::size_t terms = 0;
  for (const auto& d : sweep.drivers)
    for (const auto& p : d.points) terms += p.terms.size();
  const double yardstick = Yardstick_Seconds(sweep);
  state.counters["ours_ms"] = 1e3 * ours;
  state.counters["yardstick_ms"] = 1e3 * yardstick;
  state.counters["ratio"] = ours / yardstick;
  state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_Diffraction_Plot)->Arg(0)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
