// Fallback definitions of the live settings the records carry (see the header). They are weak
// so that the module owning a setting can define it without a clash; the initial values are
// the built-in start-up values.
#include "app/record_settings.h"

// Gives the live settings a definition and a start value, so that the program links even where no
// other module defines them. A strong definition elsewhere wins at link time together with its own
// value, and a number changed here then has no effect. Nothing runs here: the values are constant
// and in place before main starts.
#define TQ_FALLBACK [[gnu::weak]]

TQ_FALLBACK int TQ_Buffer_Size = 0;
TQ_FALLBACK int wide_window = 1;
TQ_FALLBACK int capture_device_index = 0;
TQ_FALLBACK int render_device_index = 0;
TQ_FALLBACK int spare_setting = 0;

// Set_Defaults in startup.cpp assigns 3 and 6 again, so a new default range has to be entered in
// both places.
TQ_FALLBACK int plot_fmin_index = 3;
TQ_FALLBACK int plot_fmax_index = 6;

TQ_FALLBACK int invert_mls_data = 1;
TQ_FALLBACK int invert_mls_reference = 1;
// An initialiser must fit MLS_TEXT_SIZE with its terminator; "344.00" below takes seven bytes.
TQ_FALLBACK char mls_output_delay_text[MLS_TEXT_SIZE] = "200";
TQ_FALLBACK char speed_of_sound_text[MLS_TEXT_SIZE] = "344.00";
TQ_FALLBACK int mls_output_level = 10;
TQ_FALLBACK int mls_sampling_index = 1;
TQ_FALLBACK char add_db_text[MLS_TEXT_SIZE] = "0.0";
TQ_FALLBACK char merge_frequency_text[MLS_TEXT_SIZE] = "500.0";
TQ_FALLBACK int use_saved_buffer = 0;
TQ_FALLBACK int use_mike_cal = 1;
TQ_FALLBACK int use_preamp_cal = 1;
TQ_FALLBACK int mls_length_index = 2;
TQ_FALLBACK int spl_smoothing_index = 2;
TQ_FALLBACK int window_type = 1;
TQ_FALLBACK int pre_emphasis_both_channels = 1;
TQ_FALLBACK int delay_read = 0;
TQ_FALLBACK char pre_emphasis_text[MLS_TEXT_SIZE] = "0.0";
TQ_FALLBACK char window_width_text[MLS_TEXT_SIZE] = "30000";
TQ_FALLBACK char window_time_text[MLS_TEXT_SIZE] = "";
TQ_FALLBACK char pulse_delay_text[MLS_TEXT_SIZE] = "0.0";
TQ_FALLBACK char delay_read_text[MLS_TEXT_SIZE] = "2.00";
TQ_FALLBACK int ir_zoom_index = 0;
TQ_FALLBACK int complex_smoothing_level = 1;
TQ_FALLBACK int show_window = 0;
TQ_FALLBACK int show_measured_phase = 0;
TQ_FALLBACK char copy_target_text[MLS_TEXT_SIZE] = "5";
TQ_FALLBACK char buffer_gain_text[MLS_TEXT_SIZE] = "0.00";
TQ_FALLBACK char buffer_gain_target_text[MLS_TEXT_SIZE] = "5";
TQ_FALLBACK char buffer_delay_text[MLS_TEXT_SIZE] = "0.00";
TQ_FALLBACK char buffer_delay_target_text[MLS_TEXT_SIZE] = "5";
TQ_FALLBACK char merge_first_text[MLS_TEXT_SIZE] = "4";
TQ_FALLBACK char merge_second_text[MLS_TEXT_SIZE] = "5";
TQ_FALLBACK char diffraction_target_text[MLS_TEXT_SIZE] = "5";
