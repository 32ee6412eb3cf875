#pragma once
// The plots of the "Impulse Response Window" ("szChild_IR"). UI thread only.
#include "fir/port_ir_synthesis.h"
#include "platform/drawing.h"

// Paints the impulse-response plot. Unless frame_only is 1 it also re-synthesises the FIR of
// output ir_transfer_function with the dialog's window length and type, stores it in that
// port's ir_export_buffers entry and draws it over its windows, then the driver-convolved
// and minimum-phase views when they are asked for. With "IR from MLS System" the measured
// impulse response is drawn instead and nothing is stored. Always 0.
int Paint_IR_Window(Drawing_Context& dc, int frame_only);

// The two steps of that paint that make the shown impulse response, for the export dialog's
// sweep to run them off the window: the output window of the dialog's length and type (32N
// floats, a plain 1.0 without "SPL Only EQ"), and the synthesis of port `sel` with it (and
// the common window in window_buffer) into `stored`: the taps' real parts in complex
// samples 0 .. 8N - 1, the imaginary parts of samples 8N .. 32N - 1 cleared.
void Fill_Shown_Output_Window(float* out_window, int block_frames, bool spl_only, int length, int type);
void Synthesise_Shown_IR(int sel, bool spl_only, const float* out_window, float* stored,
                         const IR_Synthesis_Buffers& buffers);

// The second synthesis without the excess-phase removal, drawn from sample 4N in blue.
int Paint_Minimum_Phase_IR(Drawing_Context& dc);

// The FIR of the driver-convolution view: ir_work convolved with the driver on the port,
// drawn in red, analysed into ir_spl_curves 136 / 137 and drawn in "szChild_IR_SPL".
void Paint_Driver_Convolution(Drawing_Context& dc);

// The impulse response of output ir_summary_output with its stored window; leaves it in
// fir_work_buffer. Always 0.
int Paint_Output_IR(Drawing_Context& dc);

// Temporal-mask constants (a, b) of curve 1..3 for a block-size and sampling index.
struct Mask_Constants {
  float a, b;
};
Mask_Constants Temporal_Mask_Constants(int buffer_size_index, int sampling_index, int curve);
