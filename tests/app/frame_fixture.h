#pragma once
// A frame started the way the program starts, headless, on the virtual clock, with
// scripted boxes and dialogs, in a scratch start directory. Only the records start-up
// fills are allocated (not the gigabyte of work buffers): the project image lazily, the
// channel records not at all (the design routines skip them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_globals.h"
#include "app/frame_globals.h"
#include "app/frame_handles.h"
#include "app/project_record.h"
#include "app/shared_buffers.h"
#include "app/startup.h"
#include "frame_fixture_records.h"
#include "platform/scripted_modals.h"
#include "platform/timers.h"
#include "platform/windows.h"

namespace frame_test {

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

// Registers the stand-in for a class the program does not register itself yet.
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
