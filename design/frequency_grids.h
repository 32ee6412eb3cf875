#pragma once
// Fills the three shared frequency grids (records/engine_globals.h) and the engine block
// geometry. The toolbox and the player dialogs call these when they open and after a
// profile recall; the solver, the driver correction and the design plot rely on the grids.

// Plot range ends selectable in the preferences: index 0..7.
inline constexpr float PLOT_FMIN_CHOICES[8] = {1, 2, 5, 10, 20, 50, 100, 200};
inline constexpr float PLOT_FMAX_CHOICES[8] = {500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};

// N = 512 * 2^index for index 0..3 (block_size, block_floats = 2N, spectrum_floats = 4N);
// any other index leaves them unchanged. Returns 0, or 1 for an index outside 0..3.
int Set_Block_Geometry(int buffer_size_index);

// plot_freq_grid[i] = fmin * 10^(i / s), i = 0..1999, and log_freq_grid[i] =
// fmin * 10^((i - 699) / s), i = 0..3099, with s = 2000 / log10(fmax / fmin). Indexes outside
// 0..7 are clamped. With wav_player_layout the log grid is filled only over 0..2699 with
// fmin * 10^((i - 349) / s) and its other entries are left as they are.
void Build_Plot_Grids(int fmin_index, int fmax_index, bool wav_player_layout = false);
// Only the log grid of Build_Plot_Grids (all 3100 points), leaving plot_freq_grid alone: the
// tool windows rebuild it for their own plots without disturbing another plot's grid.
void Build_Log_Freq_Grid(int fmin_index, int fmax_index);

// bin_freq_grid[k] = k * rate / (8 * block_size) for every bin, then entry 0 := 0.01 Hz.
// Remembers the rate for the design side (grid_sampling_rate). A rate that is not positive
// leaves the grid unchanged and returns 1.
int Build_Bin_Grid(int sampling_rate);

// The sampling rate the bin grid was last built for (48000 until the first build).
extern int grid_sampling_rate;
