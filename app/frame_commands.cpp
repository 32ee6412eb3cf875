#include "records/message_boxes.h"
#include "app/frame_commands.h"
#include "app/pen_colours_window.h"
#include "app/preferences_window.h"

#include <cstring>

#include "records/engine_globals.h"
#include "app/frame_dialogs.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "app/frame_file_commands.h"
#include "app/shutdown.h"
#include "records/preferences_record.h"
#include "app/profile_list_dialog.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "design/edit_tool.h"
#include "design/templates.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/modal_dialogs.h"
#include "platform/shell.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "resources/dialog_templates.h"
#include "tools/driver_response_repair.h"
#include "tools/import_text_dialogs.h"
#include "tools/spl_text_files.h"

namespace {


// ---- Guards ------------------------------------------------------------------------------

bool Is_System_Design(int id) {
  switch (id) {
    case 200: case 201: case 202: case 210: case 211: case 212: case 213: case 214:
    case 220: case 221: case 230: case 231: case 232: case 235: case 236: case 237:
    case 238: case 239:
      return true;
    default:
      return false;
  }
}

}  // namespace

Command_Guard Frame_Command_Guard(int id) {
  if (Is_System_Design(id)) return Command_Guard::all;
  switch (id) {
    case CMD_OPEN_DRIVER: case CMD_SAVE_DRIVER_AS: case CMD_OPEN_PROJECT:
    case CMD_SAVE_PROJECT_AS: case CMD_PREFERENCES: case CMD_LAST_DRIVER:
    case CMD_LAST_PROJECT: case CMD_IMPORT_IMP: case CMD_IMPORT_LMS: case CMD_IMPORT_CLIO:
    case CMD_IMPORT_MLSSA: case CMD_IMPORT_LMS_KEY: case CMD_EXPORT_SPL_PHASE:
    case CMD_EXPORT_IMPULSE: case CMD_DIFFRACTION_MODEL: case CMD_FILE_EDITOR:
    case CMD_PEN_COLOURS: case CMD_ASSIGN_PROFILES: case CMD_DIGITAL_MLS: case CMD_HELP:
      return Command_Guard::all;
    case CMD_EXIT: case CMD_ABOUT: case CMD_CURRENT_SYSTEM: case CMD_PLAYER_MODE:
    case CMD_WAVE_PLAYER_MODE:
      return Command_Guard::play;
    default:
      return Command_Guard::none;
  }
}

bool Frame_Command_Refused(Command_Guard guard) {
  if (guard == Command_Guard::none) return false;
  if (playing_flag.load() == 1) return true;
  if (guard == Command_Guard::play) return false;
  return player_dialog || wave_player_dialog || play_list_dialog;
}

void Pen_Colours_Command(Window frame) {
  if (preferences_window || pen_colour_window) return;
  Open_PenColour_Child();
  Update_Window(frame);
}

void Copy_Path_Field(char (&field)[2048], const char* path) {
  Copy_Bounded(field, sizeof field, path);
}

void Set_Frame_Title_To_Path(Window frame, const char* path) {
  Copy_Bounded(frame_title, sizeof frame_title, Build_Frame_Title(path).c_str());
  if (frame) Set_Window_Text(frame, frame_title);
}

void Rename_Last_File_Item(int id, const char* path) {
  if (file_menu) Set_Menu_Item_Text(file_menu, id, path);
}

namespace {

// ---- Window commands -------------------------------------------------------------------

void About_Command(Window frame) {
  Show_Message_Box(frame,
                   "Loudspeaker crossover and room correction workstation\n"
                   "Release: Tessaline  V10.0 - Marlex\n"
                   "Platform: Windows 7, 64-bit (TM)",
                   "About Tessaline", MB_ICONINFORMATION);
}

void Preferences_Command() {
  Close_Design_Windows();
  Close_Tool_Windows();
  if (!preferences_window) Open_Preferences_Child();
}

void Current_System_Command(Window frame) {
  // Back from a player geometry to the full work area.
  for (Window dialog : {player_dialog, wave_player_dialog, play_list_dialog})
    if (dialog) Move_Window(frame, 0, 0, screen_width, work_area_bottom, true);
  Close_Tool_Windows();
  Close_Settings_Windows();
  Close_Design_Windows();
  Open_Configuration_Layout();
  Show_Design_Windows(frame);
  Update_Design_Dialog_Checks();
  if (spl_plot_window)
    Invalidate_Window(spl_plot_window, nullptr, true);
  else
    Open_SPL_Plotting();
  if (spl_plot_window) Bring_Window_To_Top(spl_plot_window);
}

void Assign_Profiles_Command(Window frame) {
  modal_dialog_open = 1;
  Dialog_Box(profile_file_template, frame, &ProjectFile_Dialog_Proc, 0);
  modal_dialog_open = 0;
  Update_Window(frame);
}

void Position_IR_Windows_Command() {
  // The user moves and sizes them; the next export opens them where they were left.
  if (!ir_window) Open_szChild_IR();
  if (!ir_spl_window) Open_szChild_IR_SPL();
}

void Digital_MLS_Command() {
  // The measurement never shares the capture buffers with a design window (room equaliser).
  Close_Settings_Windows();
  Close_Design_Windows();
  Mdi_Destroy(&diffraction_window);
  Destroy_Dialog(&diffraction_dialog);
  Mdi_Destroy(&editor_window);
  Destroy_Dialog(&transfer_function_dialog);
  Open_MLS_Control_Dialog();
}

void Diffraction_Model_Command() {
  Close_Design_Windows();
  Close_Settings_Windows();
  Close_Tool_Windows();
  if (!diffraction_window) Open_Diffraction_Child();
  Open_Diffraction_Dialog();
}

void File_Editor_Command() {
  Close_Design_Windows();
  Close_Settings_Windows();
  Close_Tool_Windows();
  Open_HBT_Editor_Pair();
}

// The file buffers of the imports and the export, kept from one use to the next.
char import_path[CURVE_FILE_BUFFER_SIZE] = "";
char import_title[CURVE_FILE_BUFFER_SIZE] = "";
char export_path[CURVE_FILE_BUFFER_SIZE] = "";
char export_title[SPL_PHASE_TITLE_SIZE] = "";

void Import_Command(Window frame, Import_Kind kind) {
  modal_dialog_open = 1;
  Init_Import_Dialog(kind, frame);
  const int converted = Choose_Import_File(kind, frame, import_path, import_title);
  modal_dialog_open = 0;
  if (converted != IDOK) {
    Update_Window(frame);
    return;
  }
  Mdi_Destroy(&preferences_window);
  Close_Tool_Windows();
  Close_Design_Windows();
  Show_If_Failed(editor_window, Repair_Driver_Response());
  Open_HBT_Editor_Pair();  // an open dialog is not reloaded
}

void Export_SPL_Phase_Command(Window frame) {
  modal_dialog_open = 1;
  Init_SPL_Phase_Save_Dialog(frame);
  Choose_SPL_Phase_Export_File(frame, export_path, export_title);
  modal_dialog_open = 0;
}

void Help_Command(Window frame) {
  Close_Design_Windows();
  if (!Set_Path_In_Start_Dir("Tessaline_Help.CHM") || !Open_With_Desktop(path_buffer))
    Show_Message_Box(frame, "Unable To Locate Tessaline_Help.CHM File", TQ_MESSAGE_CAPTION, MB_OK);
}

// ---- System designs --------------------------------------------------------------------

struct Layout_Window {
  Window* handle;
  void (*open)();
};

Layout_Window Layout_For_Type(int type) {
  switch (type) {
    case 0: return {&splitter1_window, &Open_Splitter1};
    case 1: return {&splitter_window, &Open_Splitter};
    case 2: return {&splitter2_window, &Open_Splitter2};
    case 3: return {&splitter3_window, &Open_Splitter3};
    case 4:
    case 5: return {&splitter4_window, &Open_Splitter4};
    case 6: return {&splitter5_window, &Open_Splitter5};
    default: return {nullptr, nullptr};
  }
}

// The blank designs and the 2.2 design start without the design plot.
bool Design_Closes_SPL_Plot(int id) {
  return id == 239 || id == 230 || id == 231 || id == 232 || id == 235;
}

void System_Design_Command(Window frame, int id) {
  Close_Settings_Windows();
  Close_Tool_Windows();
  System_Design_Result design;
  if (Build_System_Design(id, &design) != 0) return;

  const Layout_Window layout = Layout_For_Type(design.configuration);
  for (Window* other : {&splitter_window, &splitter1_window, &splitter2_window,
                        &splitter3_window, &splitter4_window, &splitter5_window})
    if (other != layout.handle) Mdi_Destroy(other);
  if (Design_Closes_SPL_Plot(id)) Mdi_Destroy(&spl_plot_window);
  if (layout.handle) {
    if (*layout.handle)
      Invalidate_Window(*layout.handle, nullptr, true);
    else
      layout.open();
  }
  Show_Design_Windows(frame);

  edit_tool = TOOL_DRAW;
  active_channel = 0;
  if (pr_file) pr_file->Configuration_Type = design.configuration;
  // The toolbox's tool buttons and node/raster boxes follow here once the toolbox is part
  // of the program; while it is closed there is nothing to update.
}

}  // namespace

bool Run_Frame_Command(Window frame, int id, LResult* result) {
  if (Frame_Command_Refused(Frame_Command_Guard(id))) {
    *result = 1;
    return true;
  }
  if (Is_System_Design(id)) {
    System_Design_Command(frame, id);
    return false;
  }
  switch (id) {
    case CMD_LAST_DRIVER:
      Open_Last_Driver_Command(frame);
      break;
    case CMD_OPEN_DRIVER:
      Open_Driver_Command(frame);
      break;
    case CMD_SAVE_DRIVER_AS:
      Save_Driver_Command(frame);
      break;
    case CMD_LAST_PROJECT:
      Open_Last_Project_Command(frame);
      break;
    case CMD_OPEN_PROJECT:
      Open_Project_Command(frame);
      break;
    case CMD_SAVE_PROJECT_AS:
      Save_Project_Command(frame);
      break;
    case CMD_EXIT: {
      const Shutdown_Answer answer = Run_Shutdown(frame);
      if (answer == Shutdown_Answer::refused) {
        *result = 1;
        return true;
      }
      if (answer == Shutdown_Answer::exiting) {
        *result = 0;
        return true;
      }
      break;
    }
    case CMD_ABOUT:
      About_Command(frame);
      break;
    case CMD_PREFERENCES:
      Preferences_Command();
      break;
    case CMD_PEN_COLOURS:
      Pen_Colours_Command(frame);
      break;
    case CMD_CURRENT_SYSTEM:
      Current_System_Command(frame);
      break;
    case CMD_HELP:
      Help_Command(frame);
      break;
    case CMD_ASSIGN_PROFILES:
      Assign_Profiles_Command(frame);
      break;
    case CMD_POSITION_IR_WINDOWS:
      Position_IR_Windows_Command();
      break;
    case CMD_DIGITAL_MLS:
      Digital_MLS_Command();
      break;
    case CMD_DIFFRACTION_MODEL:
      Diffraction_Model_Command();
      break;
    case CMD_FILE_EDITOR:
      File_Editor_Command();
      break;
    case CMD_IMPORT_IMP:
      Import_Command(frame, Import_Kind::imp);
      break;
    case CMD_IMPORT_LMS:
    case CMD_IMPORT_LMS_KEY:
      Import_Command(frame, Import_Kind::lms);
      break;
    case CMD_IMPORT_CLIO:
    case CMD_IMPORT_MLSSA:
      Import_Command(frame, Import_Kind::clio);
      break;
    case CMD_EXPORT_SPL_PHASE:
      Export_SPL_Phase_Command(frame);
      break;
    default:
      // The commands whose windows belong to modules not yet in the program (players,
      // the impulse-response export) do nothing until those land.
      break;
  }
  return false;
}
