#pragma once
// Scalars and grids that several subsystems share: the engine settings in force, the
// frequency grids of the analysis, the routing table and the run flags.
#include <atomic>
#include <cstdint>

// 1 while the engine, a player or a measurement runs; the only stop signal of every
// audio thread and the guard of the design side. Written by the UI thread.
extern std::atomic<int> playing_flag;
// 1 while a modal dialog of the design side is up (the player hot keys ignore keys then).
extern int modal_dialog_open;
// Channel being edited or solved (1..9), 0 for none.
extern int active_channel;

// Engine block geometry: N frames per block, 2N floats of N complex samples, 4N floats of a
// 2N-point complex spectrum. N = 512 * 2^TQ_Buffer_Size.
extern int block_size;
extern int block_floats;
extern int spectrum_floats;

// Texts of the three sampling rates, indexed by TQ_Sampling; the number each spells is fs in Hz.
inline constexpr int SAMPLING_RATE_COUNT = 3;
extern const char* const sampling_rate_texts[SAMPLING_RATE_COUNT];
// Sample rate in Hz of a TQ_Sampling index (0 "44100", 1 "48000", 2 "96000"); 0 otherwise.
// Every run and every computation that needs fs takes it from here.
inline constexpr int Sample_Rate_For_Index(int sampling_index) {
  constexpr int rates[SAMPLING_RATE_COUNT] = {44100, 48000, 96000};
  return (sampling_index >= 0 && sampling_index < SAMPLING_RATE_COUNT) ? rates[sampling_index] : 0;
}
// The TQ_Sampling index of a rate in Hz; -1 for a rate the program does not run at.
inline constexpr int Sampling_Index_For_Rate(int rate) {
  for (int i = 0; i < SAMPLING_RATE_COUNT; ++i)
    if (Sample_Rate_For_Index(i) == rate) return i;
  return -1;
}

// Engine settings edited by the preferences and restored from projects.
extern int input_layout;    // 0 "Inputs 1-2", 1 "Inputs 1-12", 2 "Inputs 1-8", 3 "Inputs 1-6"
extern int output_layout;   // 0 "8 Outputs", 1 "16 Outputs", 2 "8 + SPDIF"
extern int bass_mode;       // 0 Standard, 1 BBM Input, 2 Summed L+R, 3 BBM Output
extern int center_to_lr;    // 1: capture slot 2 feeds input ports 1, 2 and 3
extern int capture_24_bit;  // 1: 24-in-32 capture samples, 0: 16-bit
extern int wasapi_debug;    // 1: audio threads report status and timing lines

inline constexpr int FFT_BINS = 131072;
inline constexpr int PLOT_GRID_POINTS = 2000;
inline constexpr int LOG_GRID_POINTS = 3100;
extern float bin_freq_grid[FFT_BINS];          // k * fs / (8N); entry 0 is 0.01 Hz
extern float plot_freq_grid[PLOT_GRID_POINTS]; // logarithmic, between the plot range's ends
extern float log_freq_grid[LOG_GRID_POINTS];   // grid of the driver record's log arrays

// [input port - 1][output port - 1] = 1 when a channel routes that input to that output.
inline constexpr int ROUTE_INPUTS = 10;
inline constexpr int ROUTE_OUTPUTS = 16;
extern std::int32_t route_matrix[ROUTE_INPUTS][ROUTE_OUTPUTS];

// Physical constants as the program uses them.
inline constexpr float SPEED_OF_SOUND = 344.0f;
inline constexpr float RAD_TO_DEG = 57.288f;
inline constexpr float TWO_PI = 6.284f;
inline constexpr int SAMPLE_CLAMP = 8388607;

// 1000 / performance-counter frequency: milliseconds per counter tick (set when a player
// or measurement window opens).
extern float ms_per_tick;
