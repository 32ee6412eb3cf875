#pragma once
// Live settings that the project, driver and preferences records copy to and from, and that
// belong to other parts of the program (engine settings, the plot range, the FIR export
// method, the screen size, the MLS measurement's saved settings). The records code reads and
// writes them only on the UI thread.
//
// records/record_settings.cpp defines them, with their start-up values.
#include <cstddef>

// Engine settings restored from projects (input_layout, output_layout, bass_mode,
// capture_24_bit and wasapi_debug live in records/engine_globals.h).
extern int TQ_Buffer_Size;        // 0..3: block of 512 * 2^index frames
extern int wide_window;           // 0/1: wide common FIR window
extern int capture_device_index;  // preferred capture endpoint, enumeration order
extern int render_device_index;   // preferred render endpoint
extern int spare_setting;
// ir_method lives in records/ir_export_settings.h.

// Plot range: 0..7 = 1, 2, 5, 10, 20, 50, 100, 200 Hz and 500 Hz .. 100 kHz.
inline constexpr int PLOT_RANGE_INDEXES = 8;
extern int plot_fmin_index;
extern int plot_fmax_index;
// plot_families lives in records/design_curves.h, usable_width and usable_height in
// records/frame_globals.h.

// MLS measurement settings kept across runs. Texts are decimal texts of at most 10 characters.
inline constexpr std::size_t MLS_TEXT_SIZE = 11;
extern int invert_mls_data;       // +1 or -1
extern int invert_mls_reference;  // +1 or -1
extern char mls_output_delay_text[MLS_TEXT_SIZE];
extern char speed_of_sound_text[MLS_TEXT_SIZE];
extern int mls_output_level;      // percent 0..100
extern int mls_sampling_index;    // 0/1/2 = 44100/48000/96000
extern char add_db_text[MLS_TEXT_SIZE];
extern char merge_frequency_text[MLS_TEXT_SIZE];
extern int use_saved_buffer;
extern int use_mike_cal;
extern int use_preamp_cal;
extern int mls_length_index;      // MLS order = index + 13, 0..5
extern int spl_smoothing_index;   // 0..5
extern int window_type;           // 0..9
extern int pre_emphasis_both_channels;
extern int delay_read;
extern char pre_emphasis_text[MLS_TEXT_SIZE];
extern char window_width_text[MLS_TEXT_SIZE];
extern char window_time_text[MLS_TEXT_SIZE];
extern char pulse_delay_text[MLS_TEXT_SIZE];
extern char delay_read_text[MLS_TEXT_SIZE];
extern int ir_zoom_index;            // 0..6
extern int complex_smoothing_level;  // 0..8
extern int show_window;
extern int show_measured_phase;
extern char copy_target_text[MLS_TEXT_SIZE];
extern char buffer_gain_text[MLS_TEXT_SIZE];
extern char buffer_gain_target_text[MLS_TEXT_SIZE];
extern char buffer_delay_text[MLS_TEXT_SIZE];
extern char buffer_delay_target_text[MLS_TEXT_SIZE];
extern char merge_first_text[MLS_TEXT_SIZE];
extern char merge_second_text[MLS_TEXT_SIZE];
extern char diffraction_target_text[MLS_TEXT_SIZE];
