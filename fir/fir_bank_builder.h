#pragma once
// Builds the engine's filter banks: per output port an FIR of 8N taps synthesised from the
// port's target spectrum, cut into 8 partitions of N taps, each zero-padded to 2N samples and
// forward transformed (2N interleaved complex bins in the first 4N floats of
// fir_bank_lin[port - 1][p] / fir_bank_min[port - 1][p]).
//
// "SPL Only EQ" on: minimum-phase FIR (the target with its own phase), delayed 128 samples
// (Method 1) or N/4 (Method 2), written to both banks. Off: linear-phase FIR (the final
// response's phase removed), centred at 4N, written to fir_bank_lin only.
// UI thread, while no engine thread runs.
#include <cstdint>

struct Output_Window;

struct FIR_Bank_Settings {
  int block_frames;        // N
  int buffer_size_index;   // TQ_Buffer_Size (gives the linear-phase delay 4N)
  double sampling_rate;    // fs in Hz
  int spl_only_eq;         // SPL_Only_EQ of the project
  int method;              // ir_method
  int wide_window;         // wide_window
  const Output_Window* windows;  // the project's Output_Windows, entries 0..15 read
};

// The settings in force: block_size, TQ_Buffer_Size, the project's sampling rate,
// SPL_Only_EQ and Output_Windows, ir_method, wide_window.
FIR_Bank_Settings Current_FIR_Bank_Settings();

// Builds with the settings in force. Always returns 0.
int Build_FIR_Banks();
// Builds with the given settings, reading the target spectra, polarities and delays and
// using the shared work buffers. Does nothing for a block size other than 512 ... 4096.
int Build_FIR_Banks_With(const FIR_Bank_Settings& settings);

// Circular delay of the FIR's main peak, in samples, for the given settings.
int FIR_Peak_Delay(const FIR_Bank_Settings& settings);
