/*
 * Defines the engine's shared run flags, settings, frequency grids and routing table; the grids
 * and the matrix start as all zeros and stay so until other code fills them.
 */
#include "records/engine_globals.h"

std::atomic<int> playing_flag{0};
int modal_dialog_open = 0;
int active_channel = 0;

int block_size = 512;
int block_floats = 1024;
int spectrum_floats = 2048;

const char* const sampling_rate_texts[SAMPLING_RATE_COUNT] = {"44100", "48000", "96000"};

int input_layout = 0;
int output_layout = 1;  // "16 Outputs" until the preferences or a project say otherwise
int bass_mode = 0;
int center_to_lr = 0;
int capture_24_bit = 1;
int wasapi_debug = 0;

float bin_freq_grid[FFT_BINS];
float plot_freq_grid[PLOT_GRID_POINTS];
float log_freq_grid[LOG_GRID_POINTS];

std::int32_t route_matrix[ROUTE_INPUTS][ROUTE_OUTPUTS];

// Starts as if the counter ran at 10 MHz: 1000 / 10000000 = 0.0001 ms per tick.
float ms_per_tick = 1000.0f / 10000000.0f;
