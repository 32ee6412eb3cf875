/*
 * Loads and saves driver and project files for the menu. An open command asks for consent, runs
 * the file dialog and, after a load, closes the old windows, shows the new data and records the
 * path in the title, the preferences and the menu. The "last file" commands only fill the path
 * buffer and then take the same route. The save commands leave the windows as they are and change
 * just the title.
 */
#include "records/message_boxes.h"
#include "app/frame_file_commands.h"

#include <string>

#include "app/auto_start_chain.h"
#include "records/driver_file.h"
#include "records/engine_globals.h"
#include "app/frame_commands.h"
#include "app/frame_dialogs.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/preferences_record.h"
#include "records/project_file.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "design/channel_store.h"
#include "records/message_boxes.h"
#include "tools/driver_response_repair.h"
#include "platform/modal_dialogs.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "tools/driver_response_repair.h"

// Used in both directions: a "last file" command puts its path here before the dialog, and after a
// load the title and the preferences are taken from here.
char driver_file_path[2048] = "";
char driver_file_title[2048] = "";
char project_file_path[2048] = "";
char project_file_title[2048] = "";

namespace {

// The driver question has always carried the misspelt caption.
constexpr const char* kDriverCaption = TQ_MESSAGE_CAPTION_MISSPELT;

// Anything but Yes counts as no. With "DRIVER" the question ends in "DO YOU WISH TO LOAD NEW
// DRIVER ?".
bool Ask_Last_Chance(Window frame, const char* what, const char* caption) {
  Message_Beep();
  const std::string text =
      std::string("Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW ") + what + " ?";
  return Show_Message_Box(frame, text, caption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

}  // namespace

void Open_Driver_Command(Window frame) {
  if (!Ask_Last_Chance(frame, "DRIVER", kDriverCaption)) return;
  modal_dialog_open = 1;
  Init_Driver_File_Dialog(frame);
  const int loaded = Open_Driver_File(frame, driver_file_path, driver_file_title);
  Update_Window(frame);
  modal_dialog_open = 0;
  // The windows are closed only below this line, so a cancelled or failed load leaves them open.
  if (loaded != 1) return;

  Close_Tool_Windows();
  Close_Settings_Windows();
  Close_Design_Windows();
  // Close the holes of the new response before any window draws or uses it. An efficiency
  // the repair refuses is told to the user; the driver stays loaded as it was read.
  Show_If_Failed(editor_window, Repair_Driver_Response());
  if (editor_window)
    Invalidate_Window(editor_window, nullptr, true);
  else
    Open_Editor_Child();
  // The opener skips a dialog that is already open, so an open one is sent its initialisation
  // message again to take over the new driver.
  if (transfer_function_dialog)
    Send_Message(transfer_function_dialog, MSG_INITDIALOG, 0, 0);
  else
    Open_Transfer_Function_Dialog();

  Set_Frame_Title_To_Path(frame, driver_file_path);
  if (pref_data) {
    Copy_Path_Field(pref_data->Last_Driver_File, driver_file_path);
    // The menu text is taken from the preferences field, so the copy has to come first.
    Rename_Last_File_Item(CMD_LAST_DRIVER, pref_data->Last_Driver_File);
  }
}

void Save_Driver_Command(Window frame) {
  modal_dialog_open = 1;
  Init_Driver_File_Dialog(frame);
  // Without a project the name is derived with a sampling value of 1.
  const int sampling = pr_file ? pr_file->TQ_Sampling : 1;
  Copy_Bounded(driver_file_title, sizeof driver_file_title,
               Derive_Driver_Save_Name(driver_file_title, TQ_Buffer_Size, sampling).c_str());
  Copy_Bounded(driver_file_path, sizeof driver_file_path,
               Derive_Driver_Save_Name(driver_file_path, TQ_Buffer_Size, sampling).c_str());
  const int saved = Save_Driver_File_As(frame, driver_file_path, driver_file_title);
  Update_Window(frame);
  modal_dialog_open = 0;
  if (saved == 1) Set_Frame_Title_To_Path(frame, driver_file_path);
}

void Open_Project_Command(Window frame) {
  if (!Ask_Last_Chance(frame, "PROJECT", TQ_MESSAGE_CAPTION)) return;
  // From here the consent is acted on: the settings windows close and the channels are reset
  // before the file dialog, even if that is then cancelled.
  Close_Settings_Windows();
  Reset_Work_Channel();
  Reset_All_Channels();

  modal_dialog_open = 1;
  Init_Project_File_Dialog(frame);
  const int loaded = Open_Project_File(frame, project_file_path, project_file_title);
  Update_Window(frame);
  modal_dialog_open = 0;
  if (loaded == 0) return;

  Close_Tool_Windows();
  Close_Design_Windows();
  // Needs the loaded record, whose Configuration_Type selects the layout window.
  Open_Configuration_Layout();
  Open_Design_Dialog(frame);
  Update_Design_Dialog_Checks();

  Set_Frame_Title_To_Path(frame, project_file_path);
  if (pr_file) Copy_Path_Field(pr_file->Project_Path, project_file_path);
  if (pref_data) {
    Copy_Path_Field(pref_data->Last_Project_File, project_file_path);
    Rename_Last_File_Item(CMD_LAST_PROJECT, pref_data->Last_Project_File);
    // The project is already in memory, so the chain starts at the first button and skips the load
    // timer. Its last step takes the title from Last_Project_File, which was set just above.
    if (pref_data->Autostart == 1)
      Set_Timer(frame, TIMER_AUTO_START_FIRST_BUTTON, AUTO_START_STEP_MS);
  }
}

void Save_Project_Command(Window frame) {
  modal_dialog_open = 1;
  Init_Project_File_Dialog(frame);
  const int saved = Save_Project_File_As(frame, project_file_path, project_file_title);
  Update_Window(frame);
  modal_dialog_open = 0;
  if (saved == 1) Set_Frame_Title_To_Path(frame, project_file_path);
}

void Open_Last_Driver_Command(Window frame) {
  // Happens before the question, so the path stays in the buffer even after a No. Without
  // preferences the buffer keeps its former path.
  if (pref_data) Copy_Path_Field(driver_file_path, Path_Field_Text(pref_data->Last_Driver_File).c_str());
  Open_Driver_Command(frame);
}

void Open_Last_Project_Command(Window frame) {
  if (pref_data)
    Copy_Path_Field(project_file_path, Path_Field_Text(pref_data->Last_Project_File).c_str());
  Open_Project_Command(frame);
}
