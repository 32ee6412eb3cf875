/*
 * Gives tests the zeroed global records that start-up fills, and reads or sets a few preference
 * fields as plain ints and strings. Allocation must come before any of these accessors, since they
 * go straight through pref_data, and the matching free ends their use. Writing a preferences file
 * needs no allocation first, because it builds its own temporary record.
 */
#include "frame_fixture_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/driver_record.h"
#include "app/preferences_file.h"
#include "app/preferences_record.h"
#include "app/project_record.h"
#include "app/shared_buffers.h"
#include "tools/diffraction_record.h"

namespace frame_test {

namespace {
// No constructor runs, so T must be usable as all-zero bytes, and the memory goes back through
// std::free, not delete.
template <class T>
T* Zeroed() {
  return static_cast<T*>(std::calloc(1, sizeof(T)));
}
}  // namespace

// Overwrites the five pointers, so an earlier set must be freed first.
void Allocate_Start_Up_Records() {
  pref_data = Zeroed<Preferences_Record>();
  TQ_Driver_Data = Zeroed<Driver_Record>();
  driver_load_buffer = Zeroed<Driver_Record>();
  diffraction_record = Zeroed<Diffraction_Record>();
  pr_file = Zeroed<Project_Record>();  // lazily zeroed: only the pages used are touched
}

// Nulling the pointers makes a second call harmless, as std::free accepts null.
void Free_Start_Up_Records() {
  std::free(pref_data);
  std::free(TQ_Driver_Data);
  std::free(driver_load_buffer);
  std::free(diffraction_record);
  std::free(pr_file);
  pref_data = nullptr;
  TQ_Driver_Data = driver_load_buffer = nullptr;
  diffraction_record = nullptr;
  pr_file = nullptr;
}

void Write_Preferences_File_For_Test(const std::string& path, int autostart, int player_mode,
                                     const std::string& last_project) {
  Preferences_Record* record = Zeroed<Preferences_Record>();
  // Defaults go in first; in the other order they would overwrite the start fields.
  Default_Preferences(*record);
  record->Autostart = autostart;
  record->Player_Mode = player_mode;
  std::snprintf(record->Last_Project_File, sizeof record->Last_Project_File, "%s",
                last_project.c_str());
  FILE* file = std::fopen(path.c_str(), "wb");
  // ASSERT_NE returns from this helper only, which is why it is void; the caller runs on.
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite(record, sizeof *record, 1, file), 1u);
  std::fclose(file);
  std::free(record);
}

int Preferences_Autostart() { return pref_data->Autostart; }
std::string Last_Driver_File() { return pref_data->Last_Driver_File; }
std::string Last_Project_File() { return pref_data->Last_Project_File; }
// A path longer than the field is cut and still terminated.
void Set_Last_Driver_File(const std::string& path) {
  std::snprintf(pref_data->Last_Driver_File, sizeof pref_data->Last_Driver_File, "%s",
                path.c_str());
}
void Set_Last_Project_File(const std::string& path) {
  std::snprintf(pref_data->Last_Project_File, sizeof pref_data->Last_Project_File, "%s",
                path.c_str());
}

std::size_t Window_Placements_Offset() {
  // The record is written byte for byte, so its member offset is also the file offset; the size
  // check guards that layout.
  static_assert(sizeof(Preferences_Record) == kPreferencesFileSize);
  return offsetof(Preferences_Record, Window_Placements);
}

}  // namespace frame_test
