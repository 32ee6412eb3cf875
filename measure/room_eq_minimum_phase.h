#pragma once
// Minimum-phase responses of the room equaliser, built from level alone: that of the averaged
// measured room (room_eq_curves entry 32) and that of the correction (entry 24). Each shapes
// its level curve into room_eq_levels, then evaluates the gain-phase (Bode) integral directly
// over the first n = 16N analysis bins (N = block_size, frequencies from bin_freq_grid), with
// closed-form contributions below the first and above the last bin, and writes
// work_spectrum[j] = 10^(L_j/20) (cos P_j, sin P_j) for bins 0..n-1. Bins from n upward are
// left as the caller prepared them (the caller sets every bin to 1 + 0j first).
//
// The routines on globals are for the UI thread; those taking a Room_EQ_Phase_Work touch only
// the buffers it names, so a worker can run them on copies. The O(n^2) sum is spread over worker threads by output bin
// (gain_phase_sums.h); every bin is computed with the same arithmetic and order whatever
// the thread count.
#include "design/gain_phase_sums.h"

// Shapes entry 32 (slope extension below 12 Hz, flat above 498 Hz) and runs the integral
// with a low-end slope of Slope_Below_10Hz / 6. Returns 0; 1 (nothing written) when the
// element index, the buffers or the bin grid are unusable.
int Compute_Measured_Minimum_Phase(int element_index);

// Returns 1 at once, nothing written, when From_Hz >= To_Hz of the element (or when the
// index, buffers or grid are unusable); otherwise shapes entry 24 flat outside
// From_Hz..To_Hz, runs the integral with no low-end slope and returns 0.
int Compute_EQ_Minimum_Phase(int element_index);

// The last bin at or below `edge_hz` among bins 0..n-1 (0 when bin 0 is already above it,
// n - 1 when none is), after limiting the edge to 1.02 .. 49,000 Hz.
int Room_EQ_Edge_Index(float edge_hz, int n);

// True when block_size is 512..4096 (a power of two) and bin_freq_grid rises strictly from a
// positive bin 0 over the bins the room equaliser uses.
bool Room_EQ_Grid_Usable();

// The integral alone: levels[0..n-1] in dB on bin_freq_grid, low-end slope b in nepers per
// neper, result into spectrum[0..2n-1]. n must be at least 4,097. A bin whose result is not
// finite keeps its value. threads <= 0 uses every core. False when cancelled through
// `control`, with nothing written.
bool Room_EQ_Gain_Phase(const float* levels, int n, float low_slope, float* spectrum, int threads = 0,
                        const Gain_Phase_Control& control = {});

// The integral on an explicit frequency grid (freq[0..n-1]) instead of bin_freq_grid.
bool Room_EQ_Gain_Phase_On(const float* freq, const float* levels, int n, float low_slope, float* spectrum,
                           int threads = 0, const Gain_Phase_Control& control = {});

// The buffers one minimum-phase run reads and writes: a grid (as bin_freq_grid), the block
// size and TQ_Buffer_Size index it stands for, the shaped level (CURVE_BINS floats) and the
// spectrum written for bins 0..16 * block_size - 1.
struct Room_EQ_Phase_Work {
  const float* freq;
  int block_size;
  int buffer_index;
  float* levels;
  float* spectrum;
  Gain_Phase_Control control;
};

// Bodies of the two routines above on `work`, without the usability checks (the caller has
// made them). False when cancelled through work.control.
bool Room_EQ_Measured_Minimum_Phase(const Room_EQ_Phase_Work& work, const float* average_level, float slope);
bool Room_EQ_Correction_Minimum_Phase(const Room_EQ_Phase_Work& work, const float* eq_level, float from_hz,
                                      float to_hz);
