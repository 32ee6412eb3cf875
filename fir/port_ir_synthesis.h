#pragma once
// Synthesis of one output port's whole FIR (8N taps) for the impulse-response views, by
// the steps of the bank builder without its partitioning: the port's target spectrum,
// optionally with the final response's phase removed (no constant offset), times the
// port's polarity and delay, mirrored, inverse transformed, rotated and windowed.
// Result in fir_work_buffer: complex samples 0 .. 8N - 1 hold the taps as real parts,
// the imaginary parts of complex samples 0 .. 32N - 1 are 0, and floats 16N .. 32N - 1 too. Uses ir_work_spectrum and long_fft_buffer
// as scratch. UI thread only.

struct Port_IR_Request {
  int port = 0;                      // output port - 1
  int block_frames = 0;              // N
  double sampling_rate = 48000.0;    // fs
  bool remove_excess_phase = false;  // the linear-phase synthesis
  int rotation_floats = 0;           // right rotation of the 16N floats
  const float* window = nullptr;     // one value per float, 16N read
  const float* output_window = nullptr;  // the same, or nullptr for none
};

// Where a synthesis works: `spectrum` 131,072 floats, `work` (the result) 64N floats and
// `long_buffer` 268,000 floats. The default is the shared buffers of the views; a thread of
// the export dialog's sweep brings its own, so that several syntheses can run at once.
struct IR_Synthesis_Buffers {
  float* spectrum;
  float* work;
  float* long_buffer;
};
IR_Synthesis_Buffers Shared_IR_Synthesis_Buffers();
inline constexpr int IR_SYNTHESIS_SPECTRUM_FLOATS = 131072;
inline constexpr int IR_SYNTHESIS_LONG_FLOATS = 268000;

void Synthesise_Port_IR(const Port_IR_Request& request);
void Synthesise_Port_IR(const Port_IR_Request& request, const IR_Synthesis_Buffers& buffers);

// The synthesis of the bank builder for `port` with the settings in force (block_size, the
// project's rate, ir_method, the common window in window_buffer) and the given output window.
void Synthesise_Port_IR_As_Built(int port, bool spl_only, const float* output_window);
void Synthesise_Port_IR_As_Built(int port, bool spl_only, const float* output_window,
                                 const IR_Synthesis_Buffers& buffers);

// The rotation (in floats) that puts the FIR's main peak where the bank builder puts it:
// 8N floats without "SPL Only EQ"; with it 256 (Method 1) or N / 2 (Method 2).
int IR_Rotation_Floats(bool spl_only, int method, int block_frames);

// fs of the project's sampling-rate index (an index outside the list reads as 48000).
double Project_Sampling_Rate(int index);

// True when every buffer the views synthesise into exists and N is a block size.
bool IR_Buffers_Ready(int block_frames);
