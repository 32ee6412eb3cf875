#pragma once
// Settings of the impulse-response inspection and export: edited by the export dialog, read
// by the bank builder, the impulse-response painters and the file writer. UI thread only.
// Every one starts with its initial value at program start; only ir_method travels with the
// project.

extern int ir_time_scale;               // 1..33000 samples across the IR plots (1000)
extern int ir_mag_gain;                 // 1..10000 gain of the linear IR plots (6)
extern int ir_file_format;              // 0..4, index into IR_FORMAT_NAMES (0)
extern int ir_transfer_function;        // 0..15, output port - 1 worked on (0)
extern int ir_second_transfer_function; // 0..15, right channel of the stereo "Different Data" (0)
extern int ir_window_length;            // IR window length in samples (256)
extern int ir_window_step;              // step between candidate lengths (16)
extern int ir_window_type;              // 0..9, index into FFT_WINDOW_NAMES (6, "Hanning")
extern int ir_method;                   // 0 "Method 1", 1 "Method 2" (0); saved as IR_Method
extern int ir_opt_index;                // 0..48, candidate last double-clicked (0)
extern int ir_shown_curve;              // candidate curve the SPL window paints (0)
extern int ir_summary_output;           // 0..15, output chosen in the summary list (0)
extern int ir_longer_fft;               // "Use Longer FFT" (0)
extern int ir_show_reference_spl;       // "Show Reference SPL" (1)
extern int ir_hide_phase_index;         // 0..8, index into HIDE_PHASE_NAMES (0)
extern int ir_show_temporal_mask;       // "Show Temporal Mask" (0)
extern int ir_show_minimum_phase;       // "Show Minimum_Phase" (0)
extern int ir_convolve_driver;          // "Convolve Driver" (0)
extern int ir_log_scale;                // "IR in Logarithmic Scale" (0)
extern int ir_from_mls;                 // "IR from MLS System" (0)
extern int ir_fine_time_scale;          // "Show Fine Time Scale" (0)
inline constexpr int IR_OFFSET_TEXT_SIZE = 10;
extern char ir_offset_text[IR_OFFSET_TEXT_SIZE];  // IR1 + IR2 advance in samples ("0")
extern int ir_curve_index;              // IR_SPL_Curve being filled (0)

// The dialog's fixed lists.
inline constexpr int TRANSFER_FUNCTION_NAME_COUNT = 17;
inline constexpr int FFT_WINDOW_NAME_COUNT = 10;
inline constexpr int IR_FORMAT_NAME_COUNT = 5;
inline constexpr int HIDE_PHASE_NAME_COUNT = 9;
extern const char* const TRANSFER_FUNCTION_NAMES[TRANSFER_FUNCTION_NAME_COUNT];
extern const char* const FFT_WINDOW_NAMES[FFT_WINDOW_NAME_COUNT];
extern const char* const IR_FORMAT_NAMES[IR_FORMAT_NAME_COUNT];
extern const char* const HIDE_PHASE_NAMES[HIDE_PHASE_NAME_COUNT];

// Name of a fade-in type; a stored type outside the list (which gives no fade-in) shows
// "NONE" instead of reading past the list.
const char* FFT_Window_Name(int type);

// Candidate window lengths: candidate k (0 .. IR_OPT_COUNT - 1) is base + k * step.
// Method 1 (ir_method 0): 256 + 16k. Method 2: N/2 + (N/32)k. Any other method value is
// treated as Method 1.
inline constexpr int IR_OPT_COUNT = 49;
int IR_Candidate_Base(int method, int block_frames);
int IR_Candidate_Step(int method, int block_frames);
int IR_Candidate_Length(int method, int block_frames, int k);
