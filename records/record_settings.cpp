// The live settings that the records carry (see the header), with their built-in start-up
// values.
#include "records/record_settings.h"

// Index 0 means blocks of 512 * 2^0 = 512 frames. Loading a project overwrites this and the four
// settings below from its record.
int TQ_Buffer_Size = 0;
int wide_window = 1;
int capture_device_index = 0;
int render_device_index = 0;
int spare_setting = 0;

// Entries 3 and 6 of the two range lists: the plot starts out spanning 10 Hz to 50 kHz.
int plot_fmin_index = 3;
int plot_fmax_index = 6;

// A sign, not a flag: 1 leaves the polarity as it is and -1 inverts it.
int invert_mls_data = 1;
int invert_mls_reference = 1;
// The initialiser fills the rest of the 11 bytes with NULs, so the text is terminated from the
// start.
char mls_output_delay_text[MLS_TEXT_SIZE] = "200";
char speed_of_sound_text[MLS_TEXT_SIZE] = "344.00";
int mls_output_level = 10;
int mls_sampling_index = 1;
char add_db_text[MLS_TEXT_SIZE] = "0.0";
char merge_frequency_text[MLS_TEXT_SIZE] = "500.0";
int use_saved_buffer = 0;
int use_mike_cal = 1;
int use_preamp_cal = 1;
// Order 2 + 13 = 15, a sequence of 2^15 - 1 = 32767 samples.
int mls_length_index = 2;
int spl_smoothing_index = 2;
int window_type = 1;
int pre_emphasis_both_channels = 1;
int delay_read = 0;
char pre_emphasis_text[MLS_TEXT_SIZE] = "0.0";
char window_width_text[MLS_TEXT_SIZE] = "30000";
char window_time_text[MLS_TEXT_SIZE] = "";
char pulse_delay_text[MLS_TEXT_SIZE] = "0.0";
char delay_read_text[MLS_TEXT_SIZE] = "2.00";
int ir_zoom_index = 0;
int complex_smoothing_level = 1;
int show_window = 0;
int show_measured_phase = 0;
char copy_target_text[MLS_TEXT_SIZE] = "5";
char buffer_gain_text[MLS_TEXT_SIZE] = "0.00";
char buffer_gain_target_text[MLS_TEXT_SIZE] = "5";
char buffer_delay_text[MLS_TEXT_SIZE] = "0.00";
char buffer_delay_target_text[MLS_TEXT_SIZE] = "5";
char merge_first_text[MLS_TEXT_SIZE] = "4";
char merge_second_text[MLS_TEXT_SIZE] = "5";
char diffraction_target_text[MLS_TEXT_SIZE] = "5";
