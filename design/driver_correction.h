#pragma once
// The correction spectrum of a driver element: the inverse of the minimum-phase response
// of its loaded driver, held flat outside its band F1..F2, from a numerical Hilbert-Bode
// (gain-phase) integral over the first M = 16N bins of bin_freq_grid (N = block_size).
//
// The integral costs O(M^2) (about 4.3e9 terms at N = 4096), so it is spread over a pool
// of threads by output bin (gain_phase_sums.h); every bin is computed with the same
// arithmetic and summation order whatever the number of threads, so the result does not
// depend on it, bit for bit.
#include "records/channel_record.h"

// Work array: the level in dB of every bin (at least 65,537 entries).
inline constexpr int HBT_LEVEL_COUNT = SPECTRUM_BINS + 1;
extern float hbt_levels[HBT_LEVEL_COUNT];

// Writes the minimum-phase response of element `element_index` of the working copy into
// work_spectrum, bins 0..16N-1 (later bins are left as the caller prepared them). Returns 0.
// threads = 1 computes on the calling thread; 0 uses every core.
int Compute_HBT_Minimum_Phase(int element_index, int threads = 1);

// The whole correction, blocking: work_spectrum bins 0..65,535 := 1 + 0j, the minimum phase
// as above, then the element's Correction_Spectra[k] := 1 / work_spectrum[k]. Returns 0,
// 1 for an element index outside 0..31.
int Build_Driver_Correction(int element_index, int threads = 0);

// The same without holding up the UI thread: Start copies what the integral needs and
// computes it on worker threads; Poll (from a UI timer) returns 0 while it runs and 1 once
// the result has been written into work_spectrum and the element's correction spectrum
// (and then there is no job any more). Start returns 1 when a job is already running or
// the index is outside 0..31. The working copy must not be reloaded while a job runs.
int Start_Driver_Correction(int element_index);
int Poll_Driver_Correction();
bool Driver_Correction_Running();
// Stops a running job at its next block of bins, waits for it and discards its result:
// work_spectrum and the correction spectra keep what they held (used when the owner goes
// away or the user cancels).
void Cancel_Driver_Correction();
