#include "records/message_boxes.h"
#include "app/startup.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/auto_start_chain.h"
#include "records/driver_file.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "app/frame_commands.h"
#include "app/frame_dialogs.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "app/frame_window.h"
#include "records/pen_table.h"
#include "records/preferences_file.h"
#include "records/preferences_record.h"
#include "records/project_file.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "app/shutdown.h"
#include "records/window_placement.h"
#include "design/channel_store.h"
#include "engine/engine_run.h"
#include "records/design_curves.h"
#include "design/edit_tool.h"
#include "design/solver.h"
#include "design/templates.h"
#include "platform/application.h"
#include "platform/menus.h"
#include "platform/modal_dialogs.h"
#include "platform/timers.h"
#include "players/playlist_file.h"
#include "resources/main_menu.h"
#include "records/diffraction_record.h"

namespace {


void Measure_Screen() {
  const Rect work_area = Get_Work_Area();
  screen_width = Get_System_Metric(METRIC_CX_SCREEN);
  work_area_bottom = work_area.bottom;
  usable_width = screen_width - 2 * Get_System_Metric(METRIC_CX_FRAME);
  usable_height = work_area_bottom - Get_System_Metric(METRIC_CY_MENU) -
                  Get_System_Metric(METRIC_CY_FRAME) - Get_System_Metric(METRIC_CY_CAPTION) -
                  2 * Get_System_Metric(METRIC_CY_EDGE);
}

// start_dir := the directory followed by the separator. A directory too long to take the
// program's own file names behind it is refused rather than cut.
bool Set_Start_Directory(const std::string& requested) {
  std::string dir = requested;
  if (dir.empty()) {
    std::error_code error;
    dir = std::filesystem::current_path(error).string();
    if (error) dir.clear();
  }
  if (dir.empty() || dir.back() != PATH_SEPARATOR) dir += PATH_SEPARATOR;
  if (dir.size() + LONGEST_OWN_FILE_NAME >= START_DIR_SIZE) {
    Show_Message_Box(nullptr,
                     "The start directory path is too long:\n\n" + dir +
                         "\n\nPlease start Tessaline from a shorter directory.",
                     TQ_MESSAGE_CAPTION, MB_ICONWARNING);
    return false;
  }
  Copy_Bounded(start_dir, sizeof start_dir, dir.c_str());
  Copy_Bounded(path_buffer, sizeof path_buffer, start_dir);
  return true;
}

bool Allocate_Everything() {
  // Each routine keeps what it obtained on failure; the release frees it.
  Set_Shared_Buffers_Owned(true);
  return Allocate_Design_Buffers() == 0 && Allocate_Record_Buffers() == 0 &&
         Allocate_Engine_Buffers() == 0 && Allocate_Work_Channel() == 0;
}

// After the buffers are allocated: every record and setting gets its built-in value.
void Set_Defaults() {
  plot_fmin_index = 3;  // 10 Hz; before the preferences defaults, which copy the range
  plot_fmax_index = 6;  // 50 kHz
  if (pref_data) Default_Preferences(*pref_data);

  edit_tool = TOOL_DRAW;
  active_channel = 0;
  for (int port = 0; port < 16; ++port) {
    output_polarity[port] = 0;  // a port whose polarity is 0 is silent
    output_delay_ms[port] = 0.0f;
  }

  if (driver_load_buffer) Default_Driver_Record(*driver_load_buffer);
  if (TQ_Driver_Data) Default_Driver_Record(*TQ_Driver_Data);
  if (diffraction_record) Default_Diffraction_Record();
  if (pr_file) Default_Project_Settings(*pr_file);
  Reset_Playlist(playlist);

  for (int& family : plot_families) family = 0;
  plot_families[0] = 1;  // only the filter-SPL family is shown

}

void Read_Preferences() {
  if (!pref_data) return;
  // The missing-file warning has no owner: the frame does not exist yet.
  if (Set_Path_In_Start_Dir(PREFERENCES_FILE_NAME)) Read_Preferences_File(path_buffer);
}

bool Create_Frame(Show_Command show) {
  main_menu = Load_Menu(main_menu_resource);
  file_menu = Get_Sub_Menu(main_menu, 0);

  const bool player_mode = pref_data && pref_data->Player_Mode != 0;
  int x = 0, y = 0, width = screen_width, height = work_area_bottom;
  if (player_mode) {
    // The frame then frames the player dialog, which opens at slot 14 with 280 x 445.
    x = window_placement[SLOT_PLAYER].X - 5;
    y = window_placement[SLOT_PLAYER].Y - 75;
    width = 290;
    height = 525;
  }
  frame_window = Create_Window(FRAME_CLASS, frame_title, STYLE_OVERLAPPED_WINDOW, x, y, width,
                               height, nullptr, main_menu);
  if (!frame_window) return false;
  Show_Window(frame_window, show);
  Update_Window(frame_window);
  return true;
}

void Open_Start_Windows() {
  if (pref_data && pref_data->Autostart == 1) {
    Set_Timer(frame_window, TIMER_AUTO_START_LOAD, AUTO_START_LOAD_DELAY_MS);
    return;
  }
  if (!pref_data || pref_data->Player_Mode == 0) {
    if (!spl_plot_window) Open_SPL_Plotting();
    if (!splitter1_window) Open_Splitter1();
    Open_Design_Dialog(frame_window);
    return;
  }
  Open_Player_Dialog();
}

}  // namespace

int Start_Tessaline(const Startup_Options& options) {
  // A save beyond a file-size limit fails with a box instead of ending the program.
  Ignore_File_Size_Signal();
  Reset_Shutdown_State();
  Copy_Bounded(frame_title, sizeof frame_title, FRAME_CAPTION);
  Register_Window_Classes();
  Measure_Screen();
  if (!Set_Start_Directory(options.start_directory)) return 1;

  if (options.allocate_shared_buffers && !Allocate_Everything()) {
    Show_Message_Box(nullptr, "Not enough memory to start Tessaline.", TQ_MESSAGE_CAPTION, MB_ICONWARNING);
    return 2;
  }
  Set_Defaults();
  Read_Preferences();

  if (!Create_Frame(options.show)) return 3;
  if (pref_data) {
    Rename_Last_File_Item(CMD_LAST_DRIVER, Path_Field_Text(pref_data->Last_Driver_File).c_str());
    Rename_Last_File_Item(CMD_LAST_PROJECT, Path_Field_Text(pref_data->Last_Project_File).c_str());
  }
  Build_Startup_Design();  // Configuration_Type stays 0 (stereo) from the project defaults
  Open_Start_Windows();

  // Keyboard navigation only in the toolbox and the two players, in this order.
  Register_Modeless_Dialog_Slot(&cad_dialog);
  Register_Modeless_Dialog_Slot(&player_dialog);
  Register_Modeless_Dialog_Slot(&wave_player_dialog);
  return 0;
}

void Finish_Tessaline() {
  Unregister_Modeless_Dialog_Slot(&cad_dialog);
  Unregister_Modeless_Dialog_Slot(&player_dialog);
  Unregister_Modeless_Dialog_Slot(&wave_player_dialog);
  // The modeless dialogs are owned by the frame but are windows of their own.
  Close_Tool_Windows();
  Close_Settings_Windows();
  Close_Design_Windows();
  if (frame_window && Is_Window(frame_window)) Destroy_Window(frame_window);
  frame_window = nullptr;
  Release_Shared_Objects();
}

int Tessaline_Main(int argc, char** argv) {
  if (Platform_Initialise(argc, argv))
    std::printf("No display found: running on Qt's offscreen platform.\n");
  // The program itself (not a test that starts it) keeps its audio path out of swap.
  Allow_Engine_Memory_Lock();
  if (Start_Tessaline(Startup_Options{}) != 0) {
    Finish_Tessaline();
    return 1;
  }
  const int exit_code = Run_Message_Loop();
  Finish_Tessaline();
  return exit_code;
}
