/*
 * Holds the state of the impulse-response export with its start values, the texts its lists show,
 * and the arithmetic for candidate window lengths. The settings are plain globals without locking,
 * and the length functions take method and block size as arguments instead of reading them.
 */
#include "records/ir_export_settings.h"

int ir_time_scale = 1000;
int ir_mag_gain = 6;
int ir_file_format = 0;
int ir_transfer_function = 0;
int ir_second_transfer_function = 0;
// Length and step start at the values of candidate 0 under method 0.
int ir_window_length = 256;
int ir_window_step = 16;
int ir_window_type = 6;
int ir_method = 0;
int ir_opt_index = 0;
int ir_shown_curve = 0;
int ir_summary_output = 0;
int ir_longer_fft = 0;
int ir_show_reference_spl = 1;
int ir_hide_phase_index = 0;
int ir_show_temporal_mask = 0;
int ir_show_minimum_phase = 0;
int ir_convolve_driver = 0;
int ir_log_scale = 0;
int ir_from_mls = 0;
int ir_fine_time_scale = 0;
char ir_offset_text[IR_OFFSET_TEXT_SIZE] = "0";
int ir_curve_index = 0;

// Entry i names output port i + 1; "No Correction" at index 16 lies past the 0..15 range of the
// port settings.
const char* const TRANSFER_FUNCTION_NAMES[TRANSFER_FUNCTION_NAME_COUNT] = {
    "Output Port 1",  "Output Port 2",  "Output Port 3",  "Output Port 4",  "Output Port 5",
    "Output Port 6",  "Output Port 7",  "Output Port 8",  "Output Port 9",  "Output Port 10",
    "Output Port 11", "Output Port 12", "Output Port 13", "Output Port 14", "Output Port 15",
    "Output Port 16", "No Correction",
};

// ir_window_type stores a position in this list, so reordering the names would change what a
// stored type means.
const char* const FFT_WINDOW_NAMES[FFT_WINDOW_NAME_COUNT] = {
    "3-term Blackman",
    "3-term Blackman - Modified",
    "4-term Blackman-Harris",
    "4-term Blackman-Harris - Modified",
    "7-term Blackman-Harris",
    "Cosine",
    "Hanning",
    "Nuttall",
    "Cosine^3",
    "Cosine^9",
};

const char* const IR_FORMAT_NAMES[IR_FORMAT_NAME_COUNT] = {
    "Raw Impulse Response (TQ format)",
    "miniDSP ASCII Format (CSV)",
    "WAV 24bit Mono",
    "WAV 24bit Stereo, Same Data",
    "WAV 24bit Stereo, Different Data",
};

const char* const HIDE_PHASE_NAMES[HIDE_PHASE_NAME_COUNT] = {
    "NONE", "-70dB", "-80dB", "-90dB", "-100dB", "-110dB", "-120dB", "-140dB", "-160dB",
};

// Borrows "NONE" from the hide-phase list, so entry 0 there must keep that text.
const char* FFT_Window_Name(int type) {
  if (type < 0 || type >= FFT_WINDOW_NAME_COUNT) return HIDE_PHASE_NAMES[0];
  return FFT_WINDOW_NAMES[type];
}

// For method 1 the base is half a block: 4096 frames give 2048. At 512 frames it is 256, the same
// as the fixed base.
int IR_Candidate_Base(int method, int block_frames) { return method == 1 ? block_frames / 2 : 256; }

int IR_Candidate_Step(int method, int block_frames) { return method == 1 ? block_frames / 32 : 16; }

// k is not range-checked here. The last candidate, k = 48, is 256 + 48 * 16 = 1024 for method 0;
// for method 1 with 4096 frames it is 2048 + 48 * 128 = 8192, twice the block.
int IR_Candidate_Length(int method, int block_frames, int k) {
  return IR_Candidate_Base(method, block_frames) + k * IR_Candidate_Step(method, block_frames);
}
