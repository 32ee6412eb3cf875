#pragma once
// Time windows of FIR synthesis: the common window of a build (its shape set by "SPL Only EQ"
// and "Wide Window") and the per-output fade-in. Window arrays hold one value per float, so
// sample k's value stands in floats 2k and 2k + 1 and multiplies both parts of the sample.

// 1 minus the 4-term Blackman-Harris window at phase x: 0.99994 at 0 and 2 pi, 0 at pi.
double Common_Taper(double x);

// Fade-in value of type 0..9 (FFT_WINDOW_NAMES) at phase x; 1.0 for any other type.
float Fade_In_Value(int type, double x);

// Floats of window_buffer cleared before every common shape (the MLS code shares it).
inline constexpr int COMMON_WINDOW_CLEAR_FLOATS = 268000;
// Floats of each fir_output_windows entry.
inline constexpr int OUTPUT_WINDOW_FLOATS = 262144;

// Writes the common shape for N = block_frames into w (at least COMMON_WINDOW_CLEAR_FLOATS
// floats): linear-phase (spl_only false) bell or flat-top over 8N samples, or minimum-phase
// shapes that end at sample 4N.
void Fill_Common_FIR_Window_Into(float* w, int block_frames, bool spl_only, bool wide);
// The same into window_buffer for the current block_size.
void Fill_Common_FIR_Window(bool spl_only, bool wide);

// Writes the fade-in of a window of length L and the given type over samples 0 .. L/8 - 1 of
// a window the caller has set to 1.0. Nothing is written when L/8 <= 0 or the type is not
// 0..9; the fade-in never runs past window_floats (a stored length cannot overrun the array).
void Fill_Output_Fade_In(float* window, int L, int type, int window_floats = OUTPUT_WINDOW_FLOATS);
