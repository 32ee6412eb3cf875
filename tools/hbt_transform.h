#pragma once
// The Hilbert-Bode transform of the loaded driver: a minimum-phase complex response whose
// phase comes from the level curve alone (a numerical gain-phase integral with closed-form
// ends beyond the grid), scaled by the input power and, on request, by the measuring
// distance and its propagation delay. Below HP_Stop and above LP_Start the level is first
// replaced by straight slopes so the driver's roll-offs continue past the measured range.
//
// Each costs O(n^2) in its point count (gain_phase_sums.h). A run comes apart in three steps
// so that the sums can go to worker threads: Prepare (UI thread) checks the inputs and copies
// all the run reads, Sum (any thread) does the integral, Finish (UI thread) writes the result.
#include <vector>

#include "design/gain_phase_sums.h"
#include "records/driver_record.h"
#include "records/message_boxes.h"

// One run's copies, its sums and where its result goes.
struct Hbt_Job {
  Driver_Record* driver = nullptr;  // the record whose HBT_Done the finish sets
  bool linear = false;
  int n = 0;                        // points transformed
  std::vector<float> f, w, w2, L, step;  // grid, angular frequency and its square, levels, trapezoids
  std::vector<double> plain;        // the sums of Sum_HBT
  float alpha = 0, gamma = 0, beta = 0;  // node shifts of the two trapezoids that touch the target
  float a_lo = 0, a_hi = 0;         // closed-form tails beyond the grid
  float gain = 0, distance = 0;
  bool rotate = false;              // the distance's propagation delay applied
  float* out_re = nullptr;
  float* out_im = nullptr;
};

// Working levels of the last run (tail-extended), one past the last linear bin because the
// linear high tail writes that far. Scratch only: nothing reads it afterwards.
inline constexpr int HBT_TAIL_LEVEL_COUNT = 131073;
extern float hbt_tail_levels[HBT_TAIL_LEVEL_COUNT];

// On the 3100 points of log_freq_grid (tails limited by the plot range) into Log_HBT_Re/Im.
// Code 0 when done; 1 when refused, with nothing written and the box for the caller to show
// (owned by the HBT editor): "Input Power Error" for a Pin of 0 or less (or no number), and a
// message when the result would not be finite (a distance of 0
// with the amplitude flag, a grid or level curve holding no usable numbers).
Checked_Result Compute_Log_HBT();

// On the first 32 * block_size bins of bin_freq_grid (tails limited to 1 Hz .. 50 kHz) into
// Lin_HBT_Re/Im; later bins keep what they held. Results and refusals as Compute_Log_HBT.
Checked_Result Compute_Linear_HBT();

// The steps of either run. Prepare refuses as above (nothing written but the scratch
// levels); Sum returns false when cancelled (then the job is only fit to be dropped);
// Finish refuses a result that is not finite, else writes it.
Checked_Result Prepare_Log_HBT(Hbt_Job& job);
Checked_Result Prepare_Linear_HBT(Hbt_Job& job);
bool Sum_HBT(Hbt_Job& job, const Gain_Phase_Control& control, int threads = 0);
Checked_Result Finish_HBT(const Hbt_Job& job);
