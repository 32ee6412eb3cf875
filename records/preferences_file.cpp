/*
 * Moves settings between the fixed-size record pref_data and the live globals, and the record to
 * and from disk. Loading reads into a scratch copy, commits it to pref_data, brings its values
 * into range and then copies them out. Saving takes two separate calls: Pack_Preferences gathers
 * the live values, and Write_Preferences_File writes whatever the record then holds. Shared copy
 * lists serve both directions as well as the defaults, so the three stay in step.
 */
#include "records/preferences_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/record_file_dialog.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/record_transfer.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "records/design_curves.h"

namespace {

// The three stored blocks of plot_families: record block b holds families kFamilyBase[b]..+3.
constexpr int kFamilyBase[3] = {8, 4, 0};

// The record stores the families in descending blocks, so block 0 is the one for families 8..11;
// this order has to match kFamilyBase.
std::int32_t* Family_Block(Preferences_Record& p, int b) {
  return b == 0 ? p.Plot_Families_8_11 : b == 1 ? p.Plot_Families_4_7 : p.Plot_Families_0_3;
}

// Which way a block of settings is copied.
enum class Copy_Way { to_record, to_live };

// One call serves both directions, so a setting added to a copy list is packed and unpacked alike.
// The field comes first and the live value second, whichever way the data flows.
template <class Field, class Live>
void Copy_Setting(Copy_Way way, Field& field, Live& live) {
  if (way == Copy_Way::to_record)
    field = live;
  else
    live = field;
}
// Texts are cut to fit the receiving field.
template <std::size_t W>
void Copy_Setting(Copy_Way way, char (&field)[W], char (&live)[MLS_TEXT_SIZE]) {
  // Arrays cannot be assigned, so texts need this overload; it is the more specialised match
  // whenever the live side is an array of MLS_TEXT_SIZE characters.
  if (way == Copy_Way::to_record)
    Copy_Field_To_Field(field, live);
  else
    Copy_Field_To_Field(live, field);
}

// Unlike a clamp, a value outside lo..hi becomes the fallback, not the nearer limit.
std::int32_t In_Range(std::int32_t v, std::int32_t lo, std::int32_t hi, std::int32_t fallback) {
  return v < lo || v > hi ? fallback : v;
}
// Only -1 inverts; a stored 0 or any other number counts as +1, so the sign can never be zero.
std::int32_t Sign_Of(std::int32_t v) { return v == -1 ? -1 : 1; }

// Every value the unpack copies into a live setting, brought into its range in the record.
void Sanitise_Preferences(Preferences_Record& p) {
  p.Plot_Fmin_Index = std::clamp(p.Plot_Fmin_Index, 0, PLOT_RANGE_INDEXES - 1);
  p.Plot_Fmax_Index = std::clamp(p.Plot_Fmax_Index, 0, PLOT_RANGE_INDEXES - 1);
  for (Pen_Style& pen : p.Pens) Sanitise_Pen_Style(pen);
  // Just an exact 1 counts as selected; other non-zero values become 0.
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
  // The rule runs before the range test, so 6 folds to 2 and is kept, while 7 folds to 3 and falls
  // back to 1. Negative values pass the rule unchanged and also end as 1.
  p.MLS_Sampling_Index = In_Range(Apply_Sampling_Index_Rule(p.MLS_Sampling_Index), 0, 2, 1);
  p.MLS_Length_Index = std::clamp(p.MLS_Length_Index, 0, 5);
  p.SPL_Smoothing_Index = std::clamp(p.SPL_Smoothing_Index, 0, 5);
  p.Window_Type = std::clamp(p.Window_Type, 0, 9);
  p.IR_Zoom_Index = std::clamp(p.IR_Zoom_Index, 0, 6);
  p.Complex_Smoothing_Level = std::clamp(p.Complex_Smoothing_Level, 0, 8);
  // Only NaN and the infinities are replaced; a finite delay of any size is kept.
  if (!std::isfinite(p.Delay_Read_ms)) p.Delay_Read_ms = 0.0f;
  // Paths read in place by their users.
  Terminate_Field(p.Last_Driver_File);
  Terminate_Field(p.Last_Project_File);
  Terminate_Field(p.Mike_Cal_File);
  Terminate_Field(p.Preamp_Cal_File);
  Terminate_Fields(p.Profile_Paths);
}

// Negative values are replaced first, then the upper limits apply, so the substitute size of 50 is
// itself cut on a smaller screen. A position past the limit returns to 0 instead of the edge. Each
// value is tested alone: X and Width can both equal usable_width, so their sum may reach twice
// that.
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

// The MLS block.
void Copy_MLS_Settings(Preferences_Record& p, Copy_Way way) {
  Copy_Setting(way, p.MLS_Output_Level, mls_output_level);
  Copy_Setting(way, p.MLS_Sampling_Index, mls_sampling_index);
  Copy_Setting(way, p.Add_dB_Text, add_db_text);
  Copy_Setting(way, p.Merge_Frequency_Text, merge_frequency_text);
  Copy_Setting(way, p.Use_Saved_Buffer, use_saved_buffer);
  Copy_Setting(way, p.Use_Mike_Cal, use_mike_cal);
  Copy_Setting(way, p.Use_Preamp_Cal, use_preamp_cal);
  Copy_Setting(way, p.MLS_Length_Index, mls_length_index);
  Copy_Setting(way, p.SPL_Smoothing_Index, spl_smoothing_index);
  Copy_Setting(way, p.Window_Type, window_type);
  Copy_Setting(way, p.Pre_Emphasis_Both_Channels, pre_emphasis_both_channels);
  Copy_Setting(way, p.Delay_Read, delay_read);
  Copy_Setting(way, p.Pre_Emphasis_Text, pre_emphasis_text);
  Copy_Setting(way, p.Window_Width_Text, window_width_text);
  Copy_Setting(way, p.Window_Time_Text, window_time_text);
  Copy_Setting(way, p.Pulse_Delay_Text, pulse_delay_text);
  Copy_Setting(way, p.Delay_Read_Text, delay_read_text);
  Copy_Setting(way, p.IR_Zoom_Index, ir_zoom_index);
  Copy_Setting(way, p.Complex_Smoothing_Level, complex_smoothing_level);
  Copy_Setting(way, p.Show_Window, show_window);
  Copy_Setting(way, p.Show_Measured_Phase, show_measured_phase);
  Copy_Setting(way, p.Copy_Target_Text, copy_target_text);
  Copy_Setting(way, p.Buffer_Gain_Text, buffer_gain_text);
  Copy_Setting(way, p.Buffer_Gain_Target_Text, buffer_gain_target_text);
  Copy_Setting(way, p.Buffer_Delay_Text, buffer_delay_text);
  Copy_Setting(way, p.Buffer_Delay_Target_Text, buffer_delay_target_text);
  Copy_Setting(way, p.Merge_First_Text, merge_first_text);
  Copy_Setting(way, p.Merge_Second_Text, merge_second_text);
  Copy_Setting(way, p.Diffraction_Target_Text, diffraction_target_text);
}

// The settings the defaults, Unpack and Pack all move, besides the pens, the MLS block and
// the placements.
void Copy_Common_Settings(Preferences_Record& p, Copy_Way way) {
  Copy_Setting(way, p.Plot_Fmin_Index, plot_fmin_index);
  Copy_Setting(way, p.Plot_Fmax_Index, plot_fmax_index);
  for (int b = 0; b < 3; ++b) {
    std::int32_t* stored = Family_Block(p, b);
    // For example, b = 0 and i = 2 pairs Plot_Families_8_11[2] with plot_families[10].
    for (int i = 0; i < 4; ++i) Copy_Setting(way, stored[i], plot_families[kFamilyBase[b] + i]);
  }
  // The record has room for the first 15 flags only, so unpacking leaves the live flags of pens
  // 15..18 as they were.
  for (int k = 0; k < STORED_PEN_SELECTIONS; ++k)
    Copy_Setting(way, p.Pen_Selection[k], pen_selected[k]);
  Copy_Setting(way, p.Invert_MLS_Data, invert_mls_data);
  Copy_Setting(way, p.Invert_MLS_Reference, invert_mls_reference);
  Copy_Setting(way, p.Output_Layout, output_layout);
  Copy_Setting(way, p.Input_Layout, input_layout);
  Copy_Setting(way, p.Capture_Device, capture_device_index);
  Copy_Setting(way, p.Render_Device, render_device_index);
  Copy_Setting(way, p.MLS_Output_Delay_Text, mls_output_delay_text);
  Copy_Setting(way, p.Speed_Of_Sound_Text, speed_of_sound_text);
  Copy_Setting(way, p.Spare_Setting, spare_setting);
  Copy_Setting(way, p.Capture_24_Bit, capture_24_bit);
  Copy_Setting(way, p.WASAPI_Debug, wasapi_debug);
}

}  // namespace

// Four is subtracted once at most: 3 stays 3, 5 becomes 1, but 8 becomes 4, so a caller that needs
// a bounded index must still check the range.
int Apply_Sampling_Index_Rule(int index) { return index > 3 ? index - 4 : index; }

void Default_Preferences(Preferences_Record& p) {
  Copy_Common_Settings(p, Copy_Way::to_record);
  p.Capture_24_Bit = 0;  // the defaults start with 16-bit capture whatever is live
  std::copy_n(pen_table, STORED_PEN_SELECTIONS, p.Pens);
  // The 40 bytes run from offset 556 to Invert_MLS_Data at 596, so they clear the skip count, the
  // column count and Reserved_584 too. The non-zero import defaults must therefore be set after
  // this.
  std::memset(p.Import_Include_Columns, 0, 596 - 556);
  p.Import_Include_Columns[0] = p.Import_Include_Columns[1] = p.Import_Include_Columns[2] = 1;
  p.Import_Skip_Lines = 0;
  p.Import_Column_Count = 3;
  Copy_Text_Field(p.Reserved_Text_620, "0.0");
  Copy_Text_Field(p.Reserved_Text_631, "0.0");
  Copy_Text_Field(p.Reserved_Text_664, "10");
  Copy_Text_Field(p.Last_Driver_File, "**");
  Copy_Text_Field(p.Last_Project_File, "**");
  Copy_Text_Field(p.Reserved_Text_4771, "0.0");
  // The 80 bytes reach from 4792 to Window_Placements at 4872. They also cover Spare_Setting,
  // Capture_24_Bit and WASAPI_Debug, so these three default to 0 whatever Copy_Common_Settings
  // stored earlier.
  std::memset(&p.Delay_Read_ms, 0, 4872 - 4792);
  p.Autostart = 0;
  p.Player_Mode = 0;
  const std::int32_t reserved_4840[5] = {2, 0, 2, 0, 0};
  std::copy_n(reserved_4840, 5, p.Reserved_4840);
  // The live table is filled first because the record's placements are copied from it.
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
  // The live index is folded before the copy, so the record and the live setting agree; a live 5
  // becomes 1 in both.
  mls_sampling_index = Apply_Sampling_Index_Rule(mls_sampling_index);
  Copy_MLS_Settings(p, Copy_Way::to_record);
  p.Reserved_6440 = 0;
}

void Unpack_Preferences() {
  if (pref_data == nullptr) return;
  Preferences_Record& p = *pref_data;
  // This must precede the copies, which check nothing themselves. It edits pref_data, so a later
  // write saves the corrected values.
  Sanitise_Preferences(p);
  Copy_Common_Settings(p, Copy_Way::to_live);
  std::copy_n(p.Pens, PEN_COUNT, pen_table);
  // Rectangles are corrected after this copy and in the live table alone; the record keeps the
  // stored ones until the next pack.
  std::copy_n(p.Window_Placements, PLACEMENT_SLOTS, window_placement);
  // A stored extreme would overflow the placement sums or ask for a huge window at start-up.
  for (Window_Rect& w : window_placement) Sanitise_Window_Rect(w);
  Copy_MLS_Settings(p, Copy_Way::to_live);
}

// Fields outside the copy lists, such as the file paths, import options and reserved bytes, keep
// what the record already holds. Nothing is written to disk here.
void Pack_Preferences() {
  if (pref_data == nullptr) return;
  Preferences_Record& p = *pref_data;
  Copy_Common_Settings(p, Copy_Way::to_record);
  std::copy_n(pen_table, PEN_COUNT, p.Pens);
  for (Window_Rect& w : window_placement) Sanitise_Window_Rect(w);
  std::copy_n(window_placement, PLACEMENT_SLOTS, p.Window_Placements);
  mls_sampling_index = Apply_Sampling_Index_Rule(mls_sampling_index);
  Copy_MLS_Settings(p, Copy_Way::to_record);
}

int Read_Preferences_File(const char* path) {
  if (pref_data == nullptr || path == nullptr) return 0;
  // Read over a copy, so a read that fails part-way leaves the record as it was; a short file
  // leaves the copy's later bytes (the defaults) in place, as the record always did.
  Preferences_Record scratch;
  // Starting from the current record is what gives a short file its fallback values.
  std::memcpy(&scratch, pref_data, sizeof scratch);
  std::size_t got = 0;
  constexpr const char* kUnopened = "Unable To OPEN Preferences File";
  const File_Result result =
      Read_File_Prefix(path, &scratch, PREFERENCES_FILE_SIZE, &got, PREFERENCES_FILE_SIZE);
  // Returning here leaves both the record and the live settings untouched, since neither has been
  // written yet.
  if (!Report_Record_Read(nullptr, path, result, kUnopened, kUnopened)) return 0;
  std::memcpy(pref_data, &scratch, sizeof scratch);
  // Unpacking works on pref_data, not on scratch, so it has to follow the commit above.
  Unpack_Preferences();
  return 1;
}

int Write_Preferences_File(Window owner, const char* path) {
  if (pref_data == nullptr || path == nullptr) return 0;
  // The record is written as it stands; live changes reach the file only if Pack_Preferences ran
  // before.
  if (Write_File_Atomically(path, pref_data, PREFERENCES_FILE_SIZE) == File_Result::ok) return 1;
  Show_Warning(owner, With_Write_Failure_Reason(std::string("Unable To SAVE Preferences File\n\n") + path));
  return 0;
}
