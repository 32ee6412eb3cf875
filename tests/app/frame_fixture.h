#pragma once
// A frame started the way the program starts, headless, on the virtual clock, with
// scripted boxes and dialogs, in a scratch start directory. Only the records start-up
// fills are allocated (not the gigabyte of work buffers): the project image lazily, the
// channel records not at all (the design routines skip them).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/preferences_file.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"
#include "app/startup.h"
#include "platform/scripted_modals.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "records/diffraction_record.h"

namespace frame_test {

template <class T>
T* Zeroed() {
  return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// pref_data, TQ_Driver_Data, driver_load_buffer, diffraction_record and pr_file, zeroed.
inline void Allocate_Start_Up_Records() {
  pref_data = Zeroed<Preferences_Record>();
  TQ_Driver_Data = Zeroed<Driver_Record>();
  driver_load_buffer = Zeroed<Driver_Record>();
  diffraction_record = Zeroed<Diffraction_Record>();
  pr_file = Zeroed<Project_Record>();  // lazily zeroed: only the pages used are touched
}

inline void Free_Start_Up_Records() {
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

// Writes `path` as a preferences file of the built-in defaults with these start fields.
inline void Write_Preferences_File_For_Test(const std::string& path, int autostart,
                                            int player_mode, const std::string& last_project) {
  Preferences_Record* record = Zeroed<Preferences_Record>();
  Default_Preferences(*record);
  record->Autostart = autostart;
  record->Player_Mode = player_mode;
  std::snprintf(record->Last_Project_File, sizeof record->Last_Project_File, "%s",
                last_project.c_str());
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite(record, sizeof *record, 1, file), 1u);
  std::fclose(file);
  std::free(record);
}

inline int Preferences_Autostart() { return pref_data->Autostart; }
inline std::string Last_Driver_File() { return pref_data->Last_Driver_File; }
inline std::string Last_Project_File() { return pref_data->Last_Project_File; }
inline void Set_Last_Driver_File(const std::string& path) {
  std::snprintf(pref_data->Last_Driver_File, sizeof pref_data->Last_Driver_File, "%s",
                path.c_str());
}
inline void Set_Last_Project_File(const std::string& path) {
  std::snprintf(pref_data->Last_Project_File, sizeof pref_data->Last_Project_File, "%s",
                path.c_str());
}

inline constexpr std::size_t kPreferencesFileSize = 63432;
static_assert(sizeof(Preferences_Record) == kPreferencesFileSize);
// Byte offset of the window rectangles in a preferences file.
inline std::size_t Window_Placements_Offset() {
  return offsetof(Preferences_Record, Window_Placements);
}

// A window procedure standing in for a window whose own module is not under test: it
// records the commands it gets and clears the handle that names it when destroyed, as
// every MDI child does.
struct Received_Command {
  Window window;
  int id;
  std::uint64_t at_ms;
};
inline std::vector<Received_Command> received_commands;

inline Window* const kAllHandles[] = {
    &editor_window,    &pen_colour_window, &preferences_window, &diffraction_window,
    &spl_plot_window,  &splitter_window,   &splitter1_window,   &splitter2_window,
    &splitter3_window, &splitter4_window,  &splitter5_window,   &mls_imp_window,
    &mls_spl_window,   &ir_spl_window,     &ir_window,          &transfer_function_dialog,
    &diffraction_dialog, &cad_dialog,      &player_dialog,      &wave_player_dialog,
    &play_list_dialog, &mls_control_dialog};

inline LResult Stand_In_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  if (message == MSG_COMMAND)
    received_commands.push_back(
        {window, static_cast<int>(Low_Word(wparam)), Virtual_Clock_Now_Ms()});
  if (message == MSG_DESTROY)
    for (Window* handle : kAllHandles)
      if (*handle == window) *handle = nullptr;
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}

// Registers the stand-in under `name` unless a class of that name exists. Start-up
// registers the program's own classes over it; to stand in for one of them, unregister it
// after Start first.
inline void Stand_In_Class(const char* name) {
  if (Is_Class_Registered(name)) return;
  Window_Class stand_in;
  stand_in.name = name;
  stand_in.procedure = &Stand_In_Proc;
  Register_Window_Class(stand_in);
}

// A top-level window standing in for a modeless dialog (records its commands).
inline Window Stand_In_Dialog() {
  Stand_In_Class("Stand_In_Dialog");
  return Create_Window("Stand_In_Dialog", "stand-in", 0, 0, 0, 100, 100, nullptr);
}

class Frame_Fixture : public ::testing::Test {
 protected:
  Scripted_Modals modals;
  std::filesystem::path dir;

  void SetUp() override {
    Use_Virtual_Clock(true);
    char pattern[] = "/tmp/tq_frame_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    Allocate_Start_Up_Records();
    received_commands.clear();
    playing_flag = 0;
    modal_dialog_open = 0;
  }

  void TearDown() override {
    Finish_Tessaline();
    Pump_Messages();
    Quit_Requested();
    for (Window* handle : kAllHandles) {
      if (*handle && Is_Window(*handle)) Destroy_Window(*handle);
      *handle = nullptr;
    }
    Free_Start_Up_Records();
    playing_flag = 0;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    Use_Virtual_Clock(false);
  }

  int Start() {
    Startup_Options options;
    options.start_directory = dir.string();
    options.allocate_shared_buffers = false;
    options.show = SHOW_SHOW;
    const int result = Start_Tessaline(options);
    Pump_Messages();
    return result;
  }

  std::string Preferences_Path() const { return (dir / "TQ_Preferences.pre").string(); }

  // Writes a preferences file of the built-in defaults with the given start fields.
  void Write_Preferences(int autostart, int player_mode, const std::string& last_project = "**") {
    Write_Preferences_File_For_Test(Preferences_Path(), autostart, player_mode, last_project);
  }

  // Starts on a preferences file of the defaults (no auto-start, not the player mode) and
  // forgets the boxes start-up showed.
  void Start_On_Defaults() {
    Write_Preferences(0, 0);
    ASSERT_EQ(Start(), 0);
    modals.boxes.clear();
  }

  // Sends a menu command to the frame as a pick would.
  LResult Command(int id) {
    const LResult result = Send_Message(frame_window, MSG_COMMAND, static_cast<WParam>(id), 0);
    Pump_Messages();
    return result;
  }

  bool Box_Shown(const std::string& text) const {
    for (const auto& box : modals.boxes)
      if (box.text == text) return true;
    return false;
  }
};

}  // namespace frame_test
