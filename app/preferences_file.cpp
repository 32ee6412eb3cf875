/*
 * Moves the program's settings between the live globals, the preferences record behind pref_data,
 * and a file holding that record. Loading runs from file to record to globals, and values are
 * repaired in the record before they are copied out. Saving takes two separate calls:
 * Pack_Preferences fills the record and Write_Preferences_File writes it as it then stands, so a
 * write without a pack stores older values. Default_Preferences builds a starting record from the
 * globals and fixed values. A setting kept in a global has to be listed in both directions to
 * survive a save and a load.
 */
#include "app/preferences_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/engine_globals.h"
#include "app/frame_globals.h"
#include "app/record_file_dialog.h"
#include "app/record_settings.h"
#include "app/record_text.h"
#include "app/safe_file_io.h"
#include "app/shared_buffers.h"
#include "design/design_curves.h"

namespace {

// The three stored blocks of plot_families: record block b holds families kFamilyBase[b]..+3.
constexpr int kFamilyBase[3] = {8, 4, 0};

// Returns a pointer into the record, so it serves reading and writing alike. Block 0 goes with
// kFamilyBase[0] = 8 and so pairs with plot_families[8] to [11]; a b other than 0 or 1 gives the
// last block.
std::int32_t* Family_Block(Preferences_Record& p, int b) {
  return b == 0 ? p.Plot_Families_8_11 : b == 1 ? p.Plot_Families_4_7 : p.Plot_Families_0_3;
}

// Live text -> record field and back; both cut to fit the receiving field.
template <std::size_t W>
void Store_Text(char (&field)[W], const char (&live)[MLS_TEXT_SIZE]) {
  Copy_Field_To_Field(field, live);
}
template <std::size_t W>
void Fetch_Text(char (&live)[MLS_TEXT_SIZE], const char (&field)[W]) {
  Copy_Field_To_Field(live, field);
}

// Unlike std::clamp, a value outside the range becomes the fallback and not the nearer end: with
// 0, 2 and 1 as the last arguments, 3 gives 1, where a clamp would give 2.
std::int32_t In_Range(std::int32_t v, std::int32_t lo, std::int32_t hi, std::int32_t fallback) {
  return v < lo || v > hi ? fallback : v;
}
// A stored 0 or 7 becomes 1, so the setting has just two states, -1 and 1.
std::int32_t Sign_Of(std::int32_t v) { return v == -1 ? -1 : 1; }

// Every value the unpack copies into a live setting, brought into its range in the record.
void Sanitise_Preferences(Preferences_Record& p) {
  p.Plot_Fmin_Index = std::clamp(p.Plot_Fmin_Index, 0, PLOT_RANGE_INDEXES - 1);
  p.Plot_Fmax_Index = std::clamp(p.Plot_Fmax_Index, 0, PLOT_RANGE_INDEXES - 1);
  for (Pen_Style& pen : p.Pens) Sanitise_Pen_Style(pen);
  for (std::int32_t& flag : p.Pen_Selection) flag = flag == 1 ? 1 : 0;
  p.Import_Column_Count = std::clamp(p.Import_Column_Count, 2, 5);
  p.Import_Skip_Lines = std::max(p.Import_Skip_Lines, 0);
  p.Invert_MLS_Data = Sign_Of(p.Invert_MLS_Data);
  p.Invert_MLS_Reference = Sign_Of(p.Invert_MLS_Reference);
  p.Output_Layout = std::clamp(p.Output_Layout, 0, 2);
  p.Input_Layout = std::clamp(p.Input_Layout, 0, 3);
  // The endpoint lists test the upper end against the devices actually present.
  p.Capture_Device = std::max(p.Capture_Device, 0);
  p.Render_Device = std::max(p.Render_Device, 0);
  p.Capture_24_Bit = std::clamp(p.Capture_24_Bit, 0, 1);
  p.MLS_Output_Level = std::clamp(p.MLS_Output_Level, 0, 100);
  // The rule runs before the range test, so 5 becomes 1 and 6 becomes 2, and both are kept. 3
  // passes the rule unchanged and 8 becomes 4; both then fail the test and fall back to 1.
  p.MLS_Sampling_Index = In_Range(Apply_Sampling_Index_Rule(p.MLS_Sampling_Index), 0, 2, 1);
  p.MLS_Length_Index = std::clamp(p.MLS_Length_Index, 0, 5);
  p.SPL_Smoothing_Index = std::clamp(p.SPL_Smoothing_Index, 0, 5);
  p.Window_Type = std::clamp(p.Window_Type, 0, 9);
  p.IR_Zoom_Index = std::clamp(p.IR_Zoom_Index, 0, 6);
  p.Complex_Smoothing_Level = std::clamp(p.Complex_Smoothing_Level, 0, 8);
  // A NaN fails every ordered comparison, so a clamp would let it through; the finite test catches
  // it, and infinities too.
  if (!std::isfinite(p.Delay_Read_ms)) p.Delay_Read_ms = 0.0f;
  // Paths read in place by their users.
  Terminate_Field(p.Last_Driver_File);
  Terminate_Field(p.Last_Project_File);
  Terminate_Field(p.Mike_Cal_File);
  Terminate_Field(p.Preamp_Cal_File);
  Terminate_Fields(p.Profile_Paths);
}

// Each field is tested on its own. A position beyond the area returns to 0, while an oversize
// width or height is cut to fit: with usable_width at 1200, an X of 1500 becomes 0 and a Width of
// 1500 becomes 1200. Negative sizes get 50 before the upper test, so a smaller area still cuts
// them.
void Sanitise_Window_Rect(Window_Rect& w) {
  if (w.X < 0) w.X = 0;
  if (w.Y < 0) w.Y = 0;
  if (w.Width < 0) w.Width = 50;
  if (w.Height < 0) w.Height = 50;
  if (w.X > usable_width) w.X = 0;
  if (w.Y > usable_height) w.Y = 0;
  if (w.Width > usable_width) w.Width = usable_width;
  if (w.Height > usable_height) w.Height = usable_height;
}

// The MLS block, in one direction or the other.
void Store_MLS_Settings(Preferences_Record& p) {
  // Values go in unchecked, since the range repair happens in Unpack_Preferences on the way out. A
  // field added here needs its counterpart in Fetch_MLS_Settings, or it is saved but not restored.
  p.MLS_Output_Level = mls_output_level;
  p.MLS_Sampling_Index = mls_sampling_index;
  Store_Text(p.Add_dB_Text, add_db_text);
  Store_Text(p.Merge_Frequency_Text, merge_frequency_text);
  p.Use_Saved_Buffer = use_saved_buffer;
  p.Use_Mike_Cal = use_mike_cal;
  p.Use_Preamp_Cal = use_preamp_cal;
  p.MLS_Length_Index = mls_length_index;
  p.SPL_Smoothing_Index = spl_smoothing_index;
  p.Window_Type = window_type;
  p.Pre_Emphasis_Both_Channels = pre_emphasis_both_channels;
  p.Delay_Read = delay_read;
  Store_Text(p.Pre_Emphasis_Text, pre_emphasis_text);
  Store_Text(p.Window_Width_Text, window_width_text);
  Store_Text(p.Window_Time_Text, window_time_text);
  Store_Text(p.Pulse_Delay_Text, pulse_delay_text);
  Store_Text(p.Delay_Read_Text, delay_read_text);
  p.IR_Zoom_Index = ir_zoom_index;
  p.Complex_Smoothing_Level = complex_smoothing_level;
  p.Show_Window = show_window;
  p.Show_Measured_Phase = show_measured_phase;
  Store_Text(p.Copy_Target_Text, copy_target_text);
  Store_Text(p.Buffer_Gain_Text, buffer_gain_text);
  Store_Text(p.Buffer_Gain_Target_Text, buffer_gain_target_text);
  Store_Text(p.Buffer_Delay_Text, buffer_delay_text);
  Store_Text(p.Buffer_Delay_Target_Text, buffer_delay_target_text);
  Store_Text(p.Merge_First_Text, merge_first_text);
  Store_Text(p.Merge_Second_Text, merge_second_text);
  Store_Text(p.Diffraction_Target_Text, diffraction_target_text);
}

void Fetch_MLS_Settings(const Preferences_Record& p) {
  mls_output_level = p.MLS_Output_Level;
  mls_sampling_index = p.MLS_Sampling_Index;
  Fetch_Text(add_db_text, p.Add_dB_Text);
  Fetch_Text(merge_frequency_text, p.Merge_Frequency_Text);
  use_saved_buffer = p.Use_Saved_Buffer;
  use_mike_cal = p.Use_Mike_Cal;
  use_preamp_cal = p.Use_Preamp_Cal;
  mls_length_index = p.MLS_Length_Index;
  spl_smoothing_index = p.SPL_Smoothing_Index;
  window_type = p.Window_Type;
  pre_emphasis_both_channels = p.Pre_Emphasis_Both_Channels;
  delay_read = p.Delay_Read;
  Fetch_Text(pre_emphasis_text, p.Pre_Emphasis_Text);
  Fetch_Text(window_width_text, p.Window_Width_Text);
  Fetch_Text(window_time_text, p.Window_Time_Text);
  Fetch_Text(pulse_delay_text, p.Pulse_Delay_Text);
  Fetch_Text(delay_read_text, p.Delay_Read_Text);
  ir_zoom_index = p.IR_Zoom_Index;
  complex_smoothing_level = p.Complex_Smoothing_Level;
  show_window = p.Show_Window;
  show_measured_phase = p.Show_Measured_Phase;
  Fetch_Text(copy_target_text, p.Copy_Target_Text);
  Fetch_Text(buffer_gain_text, p.Buffer_Gain_Text);
  Fetch_Text(buffer_gain_target_text, p.Buffer_Gain_Target_Text);
  Fetch_Text(buffer_delay_text, p.Buffer_Delay_Text);
  Fetch_Text(buffer_delay_target_text, p.Buffer_Delay_Target_Text);
  Fetch_Text(merge_first_text, p.Merge_First_Text);
  Fetch_Text(merge_second_text, p.Merge_Second_Text);
  Fetch_Text(diffraction_target_text, p.Diffraction_Target_Text);
}

// The settings both Unpack and Pack move, besides the MLS block and the placements.
void Store_Common(Preferences_Record& p) {
  // Default_Preferences does not call this: it lists the same settings itself and differs in
  // Capture_24_Bit, which it sets to 0. A setting added here therefore needs a line there and one
  // in Unpack_Preferences.
  p.Plot_Fmin_Index = plot_fmin_index;
  p.Plot_Fmax_Index = plot_fmax_index;
  for (int b = 0; b < 3; ++b)
    std::copy_n(plot_families + kFamilyBase[b], 4, Family_Block(p, b));
  std::copy_n(pen_selected, STORED_PEN_SELECTIONS, p.Pen_Selection);
  p.Invert_MLS_Data = invert_mls_data;
  p.Invert_MLS_Reference = invert_mls_reference;
  p.Output_Layout = output_layout;
  p.Input_Layout = input_layout;
  p.Capture_Device = capture_device_index;
  p.Render_Device = render_device_index;
  Store_Text(p.MLS_Output_Delay_Text, mls_output_delay_text);
  Store_Text(p.Speed_Of_Sound_Text, speed_of_sound_text);
  p.Spare_Setting = spare_setting;
  p.Capture_24_Bit = capture_24_bit;
  p.WASAPI_Debug = wasapi_debug;
}

}  // namespace

// Folds indexes above 3 down by 4: 4 becomes 0 and 6 becomes 2, while 0 to 3 stay. Up to 7,
// applying it twice changes nothing more, so the global and the record can both go through it.
// Negative values pass unchanged, so a caller that needs a range must test it afterwards.
int Apply_Sampling_Index_Rule(int index) { return index > 3 ? index - 4 : index; }

// Much of the record comes from the globals as they are at the time of the call, so these are
// defaults only while the globals still hold their starting values. Live state changes too: the
// window placements are reset and mls_sampling_index is folded.
void Default_Preferences(Preferences_Record& p) {
  p.Plot_Fmin_Index = plot_fmin_index;
  p.Plot_Fmax_Index = plot_fmax_index;
  for (int b = 0; b < 3; ++b)
    std::copy_n(plot_families + kFamilyBase[b], 4, Family_Block(p, b));
  std::copy_n(pen_selected, STORED_PEN_SELECTIONS, p.Pen_Selection);
  std::copy_n(pen_table, STORED_PEN_SELECTIONS, p.Pens);
  // The clear covers 596 - 556 = 40 bytes and has to come before the next line, which sets three
  // of the zeroed entries to 1.
  std::memset(p.Import_Include_Columns, 0, 596 - 556);
  p.Import_Include_Columns[0] = p.Import_Include_Columns[1] = p.Import_Include_Columns[2] = 1;
  p.Import_Skip_Lines = 0;
  p.Import_Column_Count = 3;
  p.Invert_MLS_Data = invert_mls_data;
  p.Invert_MLS_Reference = invert_mls_reference;
  p.Output_Layout = output_layout;
  p.Input_Layout = input_layout;
  p.Capture_Device = capture_device_index;
  p.Render_Device = render_device_index;
  Copy_Text_Field(p.Reserved_Text_620, "0.0");
  Copy_Text_Field(p.Reserved_Text_631, "0.0");
  Store_Text(p.MLS_Output_Delay_Text, mls_output_delay_text);
  Store_Text(p.Speed_Of_Sound_Text, speed_of_sound_text);
  Copy_Text_Field(p.Reserved_Text_664, "10");
  Copy_Text_Field(p.Last_Driver_File, "**");
  Copy_Text_Field(p.Last_Project_File, "**");
  Copy_Text_Field(p.Reserved_Text_4771, "0.0");
  // Clears 4872 - 4792 = 80 bytes from Delay_Read_ms on, more than that one float. Keep it ahead
  // of the assignments below, because any of their fields inside the span would be zeroed again.
  std::memset(&p.Delay_Read_ms, 0, 4872 - 4792);
  p.Autostart = 0;
  p.Player_Mode = 0;
  const std::int32_t reserved_4840[5] = {2, 0, 2, 0, 0};
  std::copy_n(reserved_4840, 5, p.Reserved_4840);
  p.Spare_Setting = spare_setting;
  p.Capture_24_Bit = 0;
  p.WASAPI_Debug = wasapi_debug;
  Set_Default_Window_Placements();
  std::copy_n(window_placement, PLACEMENT_SLOTS, p.Window_Placements);
  Copy_Text_Field(p.Mike_Cal_File, "");
  Copy_Text_Field(p.Preamp_Cal_File, "");

  const char* const texts_42568[4] = {"1000.0", "4000.0", "100.0", "1000.0"};
  for (int i = 0; i < 4; ++i) Copy_Text_Field(p.Reserved_Texts_42568[i], texts_42568[i]);
  p.Reserved_42616 = 0;
  p.Reserved_42624 = 2;
  p.Reserved_42628 = 1;
  p.Reserved_42632 = 1.0f;
  const char* const texts_42636[6] = {"180.0", "0.00", "6.10", "5.00", "4.00", "0.0"};
  for (int i = 0; i < 6; ++i) Copy_Text_Field(p.Reserved_Texts_42636[i], texts_42636[i]);
  const char* const texts_42724[5] = {"121", "131", "151", "161", "0.0"};
  for (int i = 0; i < 5; ++i) Copy_Text_Field(p.Reserved_Texts_42724[i], texts_42724[i]);
  p.Reserved_42779[0] = 0;
  const std::int32_t reserved_42780[4] = {0, 0, 1, 0};
  std::copy_n(reserved_42780, 4, p.Reserved_42780);
  p.Reserved_42883[0] = 0;
  mls_sampling_index = Apply_Sampling_Index_Rule(mls_sampling_index);
  Store_MLS_Settings(p);
  p.Reserved_6440 = 0;
}

void Unpack_Preferences() {
  if (pref_data == nullptr) return;
  Preferences_Record& p = *pref_data;
  // This comes first because the copies below test nothing: an out-of-range index from the file
  // would otherwise reach the globals.
  Sanitise_Preferences(p);
  plot_fmin_index = p.Plot_Fmin_Index;
  plot_fmax_index = p.Plot_Fmax_Index;
  for (int b = 0; b < 3; ++b)
    std::copy_n(Family_Block(p, b), 4, plot_families + kFamilyBase[b]);
  std::copy_n(p.Pen_Selection, STORED_PEN_SELECTIONS, pen_selected);
  std::copy_n(p.Pens, PEN_COUNT, pen_table);
  invert_mls_data = p.Invert_MLS_Data;
  invert_mls_reference = p.Invert_MLS_Reference;
  output_layout = p.Output_Layout;
  input_layout = p.Input_Layout;
  capture_device_index = p.Capture_Device;
  render_device_index = p.Render_Device;
  spare_setting = p.Spare_Setting;
  capture_24_bit = p.Capture_24_Bit;
  wasapi_debug = p.WASAPI_Debug;
  Fetch_Text(mls_output_delay_text, p.MLS_Output_Delay_Text);
  Fetch_Text(speed_of_sound_text, p.Speed_Of_Sound_Text);
  std::copy_n(p.Window_Placements, PLACEMENT_SLOTS, window_placement);
  Fetch_MLS_Settings(p);
}

// Brings the record up to date in memory only. Autostart and Player_Mode are not among the copies,
// because the preferences window edits them in the record itself.
void Pack_Preferences() {
  if (pref_data == nullptr) return;
  Preferences_Record& p = *pref_data;
  Store_Common(p);
  std::copy_n(pen_table, PEN_COUNT, p.Pens);
  // The live table is repaired, not only the copy, so the globals and the record go on with the
  // same rectangles.
  for (Window_Rect& w : window_placement) Sanitise_Window_Rect(w);
  std::copy_n(window_placement, PLACEMENT_SLOTS, p.Window_Placements);
  mls_sampling_index = Apply_Sampling_Index_Rule(mls_sampling_index);
  Store_MLS_Settings(p);
}

// Returns 1 once the file's settings are in the record and the globals, otherwise 0 with both
// unchanged. A null record or path fails silently; a failed read also shows a warning.
int Read_Preferences_File(const char* path) {
  if (pref_data == nullptr || path == nullptr) return 0;
  // Read over a copy, so a read that fails part-way leaves the record as it was; a short file
  // leaves the copy's later bytes (the defaults) in place, as the record always did.
  Preferences_Record scratch;
  std::memcpy(&scratch, pref_data, sizeof scratch);
  std::size_t got = 0;
  switch (Read_File_Prefix(path, &scratch, PREFERENCES_FILE_SIZE, &got)) {
    case File_Result::ok:
      break;
    case File_Result::cannot_open:
    case File_Result::wrong_size:
      Show_Record_Warning(nullptr, "Unable To OPEN Preferences File");
      return 0;
    case File_Result::io_error:
      Show_Record_Warning(nullptr, Read_Failure_Text(path));
      return 0;
  }
  std::memcpy(pref_data, &scratch, sizeof scratch);
  Unpack_Preferences();
  return 1;
}

// Returns 1 on success. A null record or path gives 0 without a message; a failed write gives 0
// after a warning that names the path.
int Write_Preferences_File(Window owner, const char* path) {
  if (pref_data == nullptr || path == nullptr) return 0;
  if (Write_File_Atomically(path, pref_data, PREFERENCES_FILE_SIZE) == File_Result::ok) return 1;
  Show_Record_Warning(owner, std::string("Unable To SAVE Preferences File\n\n") + path);
  return 0;
}
