/*
 * Carries out the frame's menu commands. Run_Frame_Command first asks the guard whether playback
 * or an open player forbids the command, then hands the id to a system design or to one case of
 * its switch. Most window commands close the groups of windows that do not belong to the new mode
 * before they open their own. The commands share global window handles, where null means closed,
 * and set modal_dialog_open around their modal dialogs. The return value tells the frame procedure
 * whether default processing still has to follow.
 */
#include "records/message_boxes.h"
#include "app/frame_commands.h"
#include "app/pen_colours_window.h"
#include "app/preferences_window.h"

#include <cstring>

#include "records/engine_globals.h"
#include "app/frame_dialogs.h"
#include "records/frame_globals.h"
#include "records/driver_file.h"
#include "records/configuration_layouts.h"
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
#include "design/pane_state.h"
#include "design/templates.h"
#include "fir/export_ir_dialog.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/modal_dialogs.h"
#include "platform/shell.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "resources/dialog_templates.h"
#include "resources/toolbox_template.h"
#include "tools/driver_response_repair.h"
#include "tools/import_text_dialogs.h"
#include "tools/spl_text_files.h"

namespace {


// ---- Guards ------------------------------------------------------------------------------

bool Is_System_Design(int id) {
  // Serves both the guard and the dispatch. A new design id has to be added here, or
  // Run_Frame_Command will not pass it to System_Design_Command and it ends in the default case of
  // the switch.
  switch (id) {
    case CMD_STEREO_2X2_WAY: case CMD_STEREO_2X3_WAY: case CMD_STEREO_2X4_WAY:
    case CMD_STEREO_2X2_WAY_SUBS: case CMD_HOME_THEATRE_1: case CMD_HOME_THEATRE_2:
    case CMD_HOME_THEATRE_3: case CMD_HOME_THEATRE_4: case CMD_HOME_THEATRE_5:
    case CMD_HOME_THEATRE_6X1_WAY: case CMD_HOME_THEATRE_6X2_WAY: case CMD_BBM_HOME_THEATRE_2:
    case CMD_BLANK_STEREO: case CMD_BLANK_HOME_THEATRE: case CMD_BLANK_QUADRO:
    case CMD_BLANK_5_2_BBM: case CMD_HOME_THEATRE_7_2_BBM: case CMD_HOME_THEATRE_7_2_BBM_CABS:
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
    // Ids without an entry run even during playback, among them CMD_POSITION_IR_WINDOWS.
    default:
      return Command_Guard::none;
  }
}

// The tests run from the weakest guard to the strongest: "none" leaves before any state is read,
// "play" looks at the playing flag alone, and "all" goes on to the three dialog handles. With the
// player open but silent, CMD_ABOUT is allowed and CMD_OPEN_DRIVER is refused.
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
  // Preferences that are still open after the closing calls are kept, not opened a second time.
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
  // Has to follow Show_Design_Windows: the ticks are written into the design dialog, and without
  // that dialog the call does nothing.
  Update_Design_Dialog_Checks();
  if (spl_plot_window)
    Invalidate_Window(spl_plot_window, nullptr, true);
  else
    Open_SPL_Plotting();
  if (spl_plot_window) Bring_Window_To_Top(spl_plot_window);
}

void Player_Mode_Command() {
  Close_Settings_Windows();
  Close_Tool_Windows();
  Close_Design_Windows();
  Open_Player_Dialog();
}

void Wave_Player_Mode_Command() {
  Close_Settings_Windows();
  Close_Tool_Windows();
  Close_Design_Windows();
  // The editor first: the player selects its rows as songs load.
  Open_Play_List_Dialog();
  Open_Wave_Player_Dialog();
}

// The flag is up for exactly as long as the dialog runs, because Dialog_Box returns only when the
// dialog has closed. It is a plain flag and not a counter, so the pair must not enclose another
// command that clears it. The dialog's result is not used.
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

// Closes the diffraction pair and the editor pair one by one, where the neighbouring commands call
// Close_Tool_Windows.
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
  // Only the plot needs a test here; the dialog's opener makes its own. If one of the two is still
  // open, just the other is created.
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

// All import kinds use the same path and title buffers; `kind` selects the dialog setup and the
// conversion. The open windows are left alone until a file has been converted, so a cancelled
// import changes none of them here.
void Import_Command(Window frame, Import_Kind kind) {
  // Runs before the file dialog, and therefore also when the user then cancels.
  Before_Driver_Record_Replaced();
  modal_dialog_open = 1;
  Init_Import_Dialog(kind, frame);
  const int converted = Choose_Import_File(kind, frame, import_path, import_title);
  modal_dialog_open = 0;
  // Any result other than IDOK ends the command, with just a repaint of the frame.
  if (converted != IDOK) {
    Update_Window(frame);
    return;
  }
  Mdi_Destroy(&preferences_window);
  Close_Tool_Windows();
  Close_Design_Windows();
  // The repair comes before the editor pair is opened, so that a newly made plot starts from the
  // repaired response. A failed repair is reported, and the editor opens all the same.
  Show_If_Failed(editor_window, Repair_Driver_Response());
  Open_HBT_Editor_Pair();  // an open dialog is not reloaded
}

// Nothing depends on the outcome: after a save or a cancel the command just lowers the flag.
void Export_SPL_Phase_Command(Window frame) {
  modal_dialog_open = 1;
  Init_SPL_Phase_Save_Dialog(frame);
  Choose_SPL_Phase_Export_File(frame, export_path, export_title);
  modal_dialog_open = 0;
}

void Help_Command(Window frame) {
  Close_Design_Windows();
  // The file is opened only if Set_Path_In_Start_Dir succeeded, as || stops at the first true
  // operand. A failure of either step shows the same message.
  if (!Set_Path_In_Start_Dir("Tessaline_Help.CHM") || !Open_With_Desktop(path_buffer))
    Show_Message_Box(frame, "Unable To Locate Tessaline_Help.CHM File", TQ_MESSAGE_CAPTION, MB_OK);
}

// ---- System designs --------------------------------------------------------------------

// The blank designs and the 2.2 design start without the design plot.
bool Design_Closes_SPL_Plot(int id) {
  return id == CMD_STEREO_2X2_WAY_SUBS || id == CMD_BLANK_STEREO ||
         id == CMD_BLANK_HOME_THEATRE || id == CMD_BLANK_QUADRO || id == CMD_BLANK_5_2_BBM;
}

// Builds the design first and then fits the windows and the editing state to it. The layout
// windows of other configurations go, the matching one is repainted or opened, and the design
// dialog and plot follow. Tool, channel and node display are set last, when the dialog that shows
// them has been opened.
void System_Design_Command(Window frame, int id) {
  Close_Settings_Windows();
  Close_Tool_Windows();
  System_Design_Result design;
  // A failed build leaves the layout windows, the tool and the configuration type untouched here,
  // though the settings and tool windows are already closed.
  if (Build_System_Design(id, &design) != 0) return;

  // `layout.handle` is the address of a global window handle, not the handle itself. The loop
  // below compares addresses, so it spares the matching window whether that is open or not. A
  // configuration without a layout window has a null address; then every listed layout window is
  // destroyed and none is opened.
  const Layout_Window layout = Configuration_Layout_Window(design.configuration);
  for (Window* other : Layout_Window_Handles())
    if (other != layout.handle) Mdi_Destroy(other);
  if (Design_Closes_SPL_Plot(id)) Mdi_Destroy(&spl_plot_window);
  if (layout.handle) {
    // Two levels: the address is known to be set, and its content tells whether the window is
    // open. An open one stays where it is and is only redrawn.
    if (*layout.handle)
      Invalidate_Window(*layout.handle, nullptr, true);
    else
      layout.open();
  }
  Show_Design_Windows(frame);

  edit_tool = TOOL_DRAW;
  active_channel = 0;
  // The layout above was chosen from `design.configuration` and not from this field, so it does
  // not depend on a project being present.
  if (pr_file) pr_file->Configuration_Type = design.configuration;
  if (design.clears_node_display) {
    show_nodes = 0;
    show_raster = 0;
  }
  Update_Tool_Buttons(cad_dialog);
  // The check boxes do not follow the two variables by themselves, so they are cleared here as
  // well, provided the dialog could be opened.
  if (design.clears_node_display && cad_dialog) {
    Check_Dialog_Button(cad_dialog, ID_SHOW_NODES, 0);
    Check_Dialog_Button(cad_dialog, ID_SHOW_RASTER, 0);
  }
}

}  // namespace

// `*result` is written only on the paths that return true; the caller must not use it after false.
bool Run_Frame_Command(Window frame, int id, LResult* result) {
  // A refused command counts as handled: the result is 1, and the default processing never sees
  // the message.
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
      // Three outcomes: a refusal returns 1 and an exit under way returns 0, both at once, while
      // any other answer goes on to the default processing. Frame_Proc treats a refusal on
      // MSG_CLOSE in the same way.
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
    case CMD_EXPORT_IMPULSE:
      Run_Export_Impulse_Response(frame);
      break;
    case CMD_POSITION_IR_WINDOWS:
      Position_IR_Windows_Command();
      break;
    case CMD_DIGITAL_MLS:
      Digital_MLS_Command();
      break;
    case CMD_PLAYER_MODE:
      Player_Mode_Command();
      break;
    case CMD_WAVE_PLAYER_MODE:
      Wave_Player_Mode_Command();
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
    // Both LMS menu items run the same import.
    case CMD_IMPORT_LMS_KEY:
      Import_Command(frame, Import_Kind::lms);
      break;
    case CMD_IMPORT_CLIO:
    // MLSSA files go through the CLIO import.
    case CMD_IMPORT_MLSSA:
      Import_Command(frame, Import_Kind::clio);
      break;
    case CMD_EXPORT_SPL_PHASE:
      Export_SPL_Phase_Command(frame);
      break;
    default:
      // New, Print, Copy and Copy Screen of the menu do nothing here.
      break;
  }
  // MDI default processing needs the command messages too: choosing an open child from the window
  // list is handled there. Returning true for an id unknown here would break that list.
  return false;
}
