#pragma once
// The bulk of every gain-phase (Bode) integral of the program: the HBT transforms, the driver
// correction and the room equaliser's minimum phase each sum, for every target node i, the
// trapezoids of g_j = (level_j - level_i) / (w_j^2 - w_i^2) over the whole grid. Only the
// two intervals that touch node i (where g is 0/0) differ between them, so each caller adds
// those two itself; this routine sums all the others.
//
// The work is O(n^2): an AVX2/FMA kernel where the processor has it, a portable one
// elsewhere, split over threads by blocks of targets. Each target's sum is formed in one
// fixed order by one thread, so the result does not depend on the number of threads.
#include <atomic>

struct Gain_Phase_Grid {
  const float* w;      // n node abscissae (angular frequency), strictly rising
  const float* level;  // n levels, in whatever unit the integral wants
  const float* step;   // n - 1 interval factors: interval l = [l, l+1] adds step[l] (g_l + g_l+1)
  int n;               // at least 2
};

// Hooks of a run on worker threads, both optional.
struct Gain_Phase_Control {
  const std::atomic<bool>* cancel = nullptr;  // once true, the blocks not yet begun are skipped
  std::atomic<int>* done = nullptr;           // raised by the number of targets as they finish
};

enum class Gain_Phase_Kernel { Best, Portable };

// sums[i], i = 0..n-1 := the sum over intervals l other than i - 1 and i of
// step[l] (g_l + g_l+1), g taken for target i. threads <= 0 uses every core. False when
// cancelled; the sums are then incomplete.
bool Gain_Phase_Plain_Sums(const Gain_Phase_Grid& grid, double* sums, int threads,
                           const Gain_Phase_Control& control = {},
                           Gain_Phase_Kernel kernel = Gain_Phase_Kernel::Best);

// True when Best is the AVX2/FMA kernel on this processor.
bool Gain_Phase_Uses_AVX2();
