/*
 * Computes the block sizes and the frequency grids into shared globals. Set_Block_Geometry has to
 * come before Build_Bin_Grid, whose spacing depends on block_size; the logarithmic grids need only
 * the two range indexes.
 */
#include "design/frequency_grids.h"

#include <cmath>

#include "records/engine_globals.h"

int grid_sampling_rate = 48000;

int Set_Block_Geometry(int buffer_size_index) {
  if (buffer_size_index < 0 || buffer_size_index > 3) return 1;
  block_size = 512 << buffer_size_index;
  block_floats = 2 * block_size;
  spectrum_floats = 4 * block_size;
  return 0;
}

static int Clamp_Index(int i) { return i < 0 ? 0 : (i > 7 ? 7 : i); }

void Build_Plot_Grids(int fmin_index, int fmax_index, bool wav_player_layout) {
  const long double fmin = PLOT_FMIN_CHOICES[Clamp_Index(fmin_index)];
  const long double fmax = PLOT_FMAX_CHOICES[Clamp_Index(fmax_index)];
  // Grid points per decade. For 20 to 20000 Hz it is 2000 / 3, about 666.7, so the last plot
  // point, 1999, falls just short of 20000. The highest fmin is 200 and the lowest fmax 500, so
  // the logarithm is always positive.
  const long double s = 2000.0L / std::log10(fmax / fmin);
  for (int i = 0; i < PLOT_GRID_POINTS; ++i)
    plot_freq_grid[i] = static_cast<float>(fmin * std::pow(10.0L, i / s));
  if (wav_player_layout) {
    for (int i = 0; i < 2700; ++i)
      log_freq_grid[i] = static_cast<float>(fmin * std::pow(10.0L, (i - 349) / s));
  } else {
    Build_Log_Freq_Grid(fmin_index, fmax_index);
  }
}

void Build_Log_Freq_Grid(int fmin_index, int fmax_index) {
  const long double fmin = PLOT_FMIN_CHOICES[Clamp_Index(fmin_index)];
  const long double fmax = PLOT_FMAX_CHOICES[Clamp_Index(fmax_index)];
  // Entry 699 is fmin and entry 2699 is fmax, which leaves a margin on both sides.
  const long double s = 2000.0L / std::log10(fmax / fmin);
  for (int i = 0; i < LOG_GRID_POINTS; ++i)
    log_freq_grid[i] = static_cast<float>(fmin * std::pow(10.0L, (i - 699) / s));
}

int Build_Bin_Grid(int sampling_rate) {
  if (sampling_rate <= 0 || block_size <= 0) return 1;
  // At 48000 Hz and a block_size of 512 this gives 11.71875 Hz.
  const long double step = static_cast<long double>(sampling_rate) / (8.0L * block_size);
  for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * step);
  bin_freq_grid[0] = 0.01f;
  grid_sampling_rate = sampling_rate;
  return 0;
}
