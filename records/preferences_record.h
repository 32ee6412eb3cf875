/*
 * Fixes the byte layout of the stored preferences, so the struct can be copied to and from disk
 * without conversion. Members sit in file order, with named reserved fields filling the gaps, and
 * the assertions below pin the size, alignment and offsets at compile time. Adding, resizing or
 * moving a member breaks the build unless neighbouring reserved bytes absorb the change. The
 * values are raw file contents until preferences_file.cpp brings them into range.
 */
#pragma once
// Every system-wide setting in one fixed-size record. Its little-endian memory image is the
// preferences file "TQ_Preferences.pre" in the start directory, read and written whole.
// Reserved bytes are never interpreted and are written back as they were read.
#include <cstddef>
#include <cstdint>

#include "records/pen_table.h"
#include "records/window_rect.h"

// Used both as the read limit and as the number of bytes written, so it must equal the struct's
// size.
inline constexpr std::size_t PREFERENCES_FILE_SIZE = 63432;
inline constexpr const char* PREFERENCES_FILE_NAME = "TQ_Preferences.pre";
// Sizes Pen_Selection: 15 flags of 4 bytes fill offsets 16..75, and Pens follows directly at 76.
inline constexpr int STORED_PEN_SELECTIONS = 15;  // flags of pens 15..18 are not kept
inline constexpr int PROFILE_COUNT = 10;
inline constexpr std::size_t PREFERENCES_PATH_SIZE = 2048;

// The text arrays have odd lengths, yet no hidden padding arises because each run of them ends on
// a multiple of 4 before the next number. From 620, five texts of 11, two paths of 2048 and one
// text of 21 make 4172 bytes, which ends at 4792.
struct Preferences_Record {
  std::int32_t Plot_Fmin_Index;
  std::int32_t Plot_Fmax_Index;
  std::uint8_t Reserved_8[8];
  std::int32_t Pen_Selection[STORED_PEN_SELECTIONS];
  // All 19 pens are stored, although only 15 have a selection flag: 19 * 20 bytes lead from 76 to
  // 456.
  Pen_Style Pens[PEN_COUNT];
  std::uint8_t Reserved_456[100];
  // Default_Preferences clears 40 bytes in one go from here through Reserved_584, so these four
  // members must stay adjacent.
  std::int32_t Import_Include_Columns[5];
  std::int32_t Import_Skip_Lines;
  std::int32_t Import_Column_Count;  // 2..5
  std::int32_t Reserved_584[3];
  std::int32_t Invert_MLS_Data;
  std::int32_t Invert_MLS_Reference;
  std::int32_t Output_Layout;
  std::int32_t Input_Layout;
  std::int32_t Capture_Device;
  std::int32_t Render_Device;
  char Reserved_Text_620[11];
  char Reserved_Text_631[11];
  char MLS_Output_Delay_Text[11];
  char Speed_Of_Sound_Text[11];
  char Reserved_Text_664[11];
  char Last_Driver_File[PREFERENCES_PATH_SIZE];
  char Last_Project_File[PREFERENCES_PATH_SIZE];
  char Reserved_Text_4771[21];
  // Default_Preferences clears everything from here up to Window_Placements, so a member inserted
  // between them would start at zero as well.
  float Delay_Read_ms;
  std::uint8_t Reserved_4796[36];
  std::int32_t Autostart;
  std::int32_t Player_Mode;
  std::int32_t Reserved_4840[5];
  std::int32_t Spare_Setting;
  std::int32_t Capture_24_Bit;
  std::int32_t WASAPI_Debug;
  // The slots take 1440 bytes, from 4872 to 6312; a change of PLACEMENT_SLOTS or of Window_Rect
  // would shift all later fields.
  Window_Rect Window_Placements[PLACEMENT_SLOTS];
  std::uint8_t Reserved_6312[80];
  // The blocks stand in descending order of family; Family_Block and kFamilyBase map them back to
  // plot_families.
  std::int32_t Plot_Families_8_11[4];  // plot_families[8..11]
  std::int32_t Plot_Families_4_7[4];   // plot_families[4..7]
  std::int32_t Plot_Families_0_3[4];   // plot_families[0..3]
  std::int32_t Reserved_6440;
  std::uint8_t Reserved_6444[32028];
  char Mike_Cal_File[PREFERENCES_PATH_SIZE];
  char Preamp_Cal_File[PREFERENCES_PATH_SIZE];
  char Reserved_Texts_42568[4][11];
  std::int32_t MLS_Output_Level;
  std::int32_t Reserved_42616;
  std::int32_t MLS_Sampling_Index;
  std::int32_t Reserved_42624;
  std::int32_t Reserved_42628;
  float Reserved_42632;
  char Reserved_Texts_42636[6][11];
  char Add_dB_Text[11];
  char Merge_Frequency_Text[11];
  char Reserved_Texts_42724[5][11];
  // Brings the 143 bytes of text since 42636 up to 144, so the integers that follow start at
  // 42780, a multiple of 4.
  std::uint8_t Reserved_42779[1];
  std::int32_t Reserved_42780[4];
  std::int32_t Use_Saved_Buffer;
  std::int32_t Use_Mike_Cal;
  std::int32_t Use_Preamp_Cal;
  std::int32_t MLS_Length_Index;
  std::int32_t SPL_Smoothing_Index;
  std::int32_t Window_Type;
  std::int32_t Pre_Emphasis_Both_Channels;
  std::int32_t Delay_Read;
  char Pre_Emphasis_Text[11];
  char Window_Width_Text[11];
  char Window_Time_Text[11];
  char Pulse_Delay_Text[11];
  char Delay_Read_Text[11];
  // Same purpose after five texts of 11 bytes: 42828 + 55 + 1 = 42884.
  std::uint8_t Reserved_42883[1];
  std::int32_t IR_Zoom_Index;
  std::int32_t Complex_Smoothing_Level;
  std::int32_t Show_Window;
  std::int32_t Show_Measured_Phase;
  // These eight short texts total 50 bytes, so Profile_Paths begins at 42950; characters need no
  // alignment there.
  char Copy_Target_Text[5];
  char Buffer_Gain_Text[10];
  char Buffer_Gain_Target_Text[5];
  char Buffer_Delay_Text[10];
  char Buffer_Delay_Target_Text[5];
  char Merge_First_Text[5];
  char Merge_Second_Text[5];
  char Diffraction_Target_Text[5];
  char Profile_Paths[PROFILE_COUNT][PREFERENCES_PATH_SIZE];
  // Rounds the size up to a multiple of 4. Being a named member, these bytes are carried through a
  // read and a write, which unnamed padding would not guarantee.
  std::uint8_t Reserved_63430[2];
};

static_assert(sizeof(Preferences_Record) == PREFERENCES_FILE_SIZE);
// A member with 8-byte alignment would let the compiler add padding; this check rejects it.
static_assert(alignof(Preferences_Record) == 4);
// The field's name becomes the assertion's message, so a failed build names the member that moved.
// The first member needs no entry, as its offset is 0.
#define TQ_PREF_OFFSET(field, at) \
  static_assert(offsetof(Preferences_Record, field) == (at), #field)
TQ_PREF_OFFSET(Plot_Fmax_Index, 4);
TQ_PREF_OFFSET(Reserved_8, 8);
TQ_PREF_OFFSET(Pen_Selection, 16);
TQ_PREF_OFFSET(Pens, 76);
TQ_PREF_OFFSET(Reserved_456, 456);
TQ_PREF_OFFSET(Import_Include_Columns, 556);
TQ_PREF_OFFSET(Import_Skip_Lines, 576);
TQ_PREF_OFFSET(Import_Column_Count, 580);
TQ_PREF_OFFSET(Reserved_584, 584);
TQ_PREF_OFFSET(Invert_MLS_Data, 596);
TQ_PREF_OFFSET(Invert_MLS_Reference, 600);
TQ_PREF_OFFSET(Output_Layout, 604);
TQ_PREF_OFFSET(Input_Layout, 608);
TQ_PREF_OFFSET(Capture_Device, 612);
TQ_PREF_OFFSET(Render_Device, 616);
TQ_PREF_OFFSET(Reserved_Text_620, 620);
TQ_PREF_OFFSET(Reserved_Text_631, 631);
TQ_PREF_OFFSET(MLS_Output_Delay_Text, 642);
TQ_PREF_OFFSET(Speed_Of_Sound_Text, 653);
TQ_PREF_OFFSET(Reserved_Text_664, 664);
TQ_PREF_OFFSET(Last_Driver_File, 675);
TQ_PREF_OFFSET(Last_Project_File, 2723);
TQ_PREF_OFFSET(Reserved_Text_4771, 4771);
TQ_PREF_OFFSET(Delay_Read_ms, 4792);
TQ_PREF_OFFSET(Reserved_4796, 4796);
TQ_PREF_OFFSET(Autostart, 4832);
TQ_PREF_OFFSET(Player_Mode, 4836);
TQ_PREF_OFFSET(Reserved_4840, 4840);
TQ_PREF_OFFSET(Spare_Setting, 4860);
TQ_PREF_OFFSET(Capture_24_Bit, 4864);
TQ_PREF_OFFSET(WASAPI_Debug, 4868);
TQ_PREF_OFFSET(Window_Placements, 4872);
TQ_PREF_OFFSET(Reserved_6312, 6312);
TQ_PREF_OFFSET(Plot_Families_8_11, 6392);
TQ_PREF_OFFSET(Plot_Families_4_7, 6408);
TQ_PREF_OFFSET(Plot_Families_0_3, 6424);
TQ_PREF_OFFSET(Reserved_6440, 6440);
TQ_PREF_OFFSET(Reserved_6444, 6444);
TQ_PREF_OFFSET(Mike_Cal_File, 38472);
TQ_PREF_OFFSET(Preamp_Cal_File, 40520);
TQ_PREF_OFFSET(Reserved_Texts_42568, 42568);
TQ_PREF_OFFSET(MLS_Output_Level, 42612);
TQ_PREF_OFFSET(Reserved_42616, 42616);
TQ_PREF_OFFSET(MLS_Sampling_Index, 42620);
TQ_PREF_OFFSET(Reserved_42624, 42624);
TQ_PREF_OFFSET(Reserved_42628, 42628);
TQ_PREF_OFFSET(Reserved_42632, 42632);
TQ_PREF_OFFSET(Reserved_Texts_42636, 42636);
TQ_PREF_OFFSET(Add_dB_Text, 42702);
TQ_PREF_OFFSET(Merge_Frequency_Text, 42713);
TQ_PREF_OFFSET(Reserved_Texts_42724, 42724);
TQ_PREF_OFFSET(Reserved_42779, 42779);
TQ_PREF_OFFSET(Reserved_42780, 42780);
TQ_PREF_OFFSET(Use_Saved_Buffer, 42796);
TQ_PREF_OFFSET(Use_Mike_Cal, 42800);
TQ_PREF_OFFSET(Use_Preamp_Cal, 42804);
TQ_PREF_OFFSET(MLS_Length_Index, 42808);
TQ_PREF_OFFSET(SPL_Smoothing_Index, 42812);
TQ_PREF_OFFSET(Window_Type, 42816);
TQ_PREF_OFFSET(Pre_Emphasis_Both_Channels, 42820);
TQ_PREF_OFFSET(Delay_Read, 42824);
TQ_PREF_OFFSET(Pre_Emphasis_Text, 42828);
TQ_PREF_OFFSET(Window_Width_Text, 42839);
TQ_PREF_OFFSET(Window_Time_Text, 42850);
TQ_PREF_OFFSET(Pulse_Delay_Text, 42861);
TQ_PREF_OFFSET(Delay_Read_Text, 42872);
TQ_PREF_OFFSET(Reserved_42883, 42883);
TQ_PREF_OFFSET(IR_Zoom_Index, 42884);
TQ_PREF_OFFSET(Complex_Smoothing_Level, 42888);
TQ_PREF_OFFSET(Show_Window, 42892);
TQ_PREF_OFFSET(Show_Measured_Phase, 42896);
TQ_PREF_OFFSET(Copy_Target_Text, 42900);
TQ_PREF_OFFSET(Buffer_Gain_Text, 42905);
TQ_PREF_OFFSET(Buffer_Gain_Target_Text, 42915);
TQ_PREF_OFFSET(Buffer_Delay_Text, 42920);
TQ_PREF_OFFSET(Buffer_Delay_Target_Text, 42930);
TQ_PREF_OFFSET(Merge_First_Text, 42935);
TQ_PREF_OFFSET(Merge_Second_Text, 42940);
TQ_PREF_OFFSET(Diffraction_Target_Text, 42945);
// The ten paths of 2048 bytes take 20480, which leads to the last two bytes at 63430.
TQ_PREF_OFFSET(Profile_Paths, 42950);
TQ_PREF_OFFSET(Reserved_63430, 63430);
#undef TQ_PREF_OFFSET
