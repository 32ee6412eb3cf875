#pragma once
// The preferences-record side of the frame fixture, kept in a translation unit of its own:
// the record's Pen_Style and the drawing layer's pen style share a name, so no file
// includes both the records and the scripted modals.
#include <string>

namespace frame_test {

// pref_data, TQ_Driver_Data, driver_load_buffer, diffraction_record and pr_file, zeroed.
void Allocate_Start_Up_Records();
void Free_Start_Up_Records();

// Writes `path` as a preferences file of the built-in defaults with these start fields.
void Write_Preferences_File_For_Test(const std::string& path, int autostart, int player_mode,
                                     const std::string& last_project);

int Preferences_Autostart();
std::string Last_Driver_File();
std::string Last_Project_File();
void Set_Last_Driver_File(const std::string& path);
void Set_Last_Project_File(const std::string& path);

// Byte offset of the window rectangles in a preferences file.
std::size_t Window_Placements_Offset();
inline constexpr std::size_t kPreferencesFileSize = 63432;

}  // namespace frame_test
