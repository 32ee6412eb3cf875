#pragma once
// The sweep of a diffraction Plot: the mean pressure of each driver's diaphragm at every
// analysis bin, the same sum as calling Add_Baffle_Source for every sample point and bin.
//
// The terms of every sample point are taken once, on the UI thread (Prepare); the bins are
// then evaluated on worker threads (Run), a piece of bins at a time by rotation
// (baffle_term_sum.h), so the result does not depend on the number of threads.
#include <atomic>
#include <vector>

#include "records/diffraction_record.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_term_sum.h"
#include "tools/edge_diffraction.h"

struct Diffraction_Sweep {
  using Point = Term_Point;
  struct Driver {
    std::vector<Point> points;
    bool no_raster = false;  // every bin reads (1, 0) / the number of points
  };
  std::vector<Driver> drivers;  // one or two
  std::vector<float> freq;      // the analysis bins' frequencies
  double step_hz = 0;           // their spacing above bin 0
  double max_delay = 0;         // largest |delay| of any term
  // Results: the mean pressure of driver d at bin k, as the kernel's float accumulators give it.
  std::vector<float> re[2], im[2];
};

// Progress of a running sweep, read by the UI thread.
struct Diffraction_Sweep_Progress {
  std::atomic<int> bins{0};        // bins finished (all drivers)
  std::atomic<int> last_bin{0};    // a recently finished bin ...
  std::atomic<float> last_spl{0};  // ... and its level, 10 log10 |p|^2 of the drivers' sum
};

// The terms of every sample point of drivers[0 .. count-1] (centre plus each diaphragm
// sample offset of `points`, raster units), and a copy of bin_freq_grid. UI thread.
void Prepare_Diffraction_Sweep(Diffraction_Sweep& sweep, const Baffle_Driver* drivers, int count,
                               const std::vector<Diaphragm_Point>& points);

// Every bin into sweep.re / sweep.im. threads <= 0: every core. False when cancelled
// (the results are then incomplete). Any thread.
bool Run_Diffraction_Sweep(Diffraction_Sweep& sweep, int threads,
                           const std::atomic<bool>* cancel = nullptr,
                           Diffraction_Sweep_Progress* progress = nullptr);

// The level of the drivers' sum at bin k, as the Plot forms it (two drivers weighted 0.525).
float Diffraction_Sweep_Level(const Diffraction_Sweep& sweep, int k, float* re, float* im);
