/*
 * Replaces the current project with the profile chosen by a digit key. The engine is stopped
 * first, a toolbox recording is offered for saving, and the file is read whole into scratch memory
 * before the project record is overwritten. Everything after that copies the new record's values
 * to the dialog, the engine controls and the frame. Failures leave through End_Without_Load with
 * the old project still loaded, apart from its volume, which has been reset by then.
 */
#include "players/profile_recall.h"

#include <cstring>

#include "design/frequency_grids.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/re_record.h"
#include "platform/dialogs.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "players/player_display.h"
#include "players/player_hot_keys.h"
#include "players/player_volume.h"
#include "players/record_save.h"
#include "records/audio_endpoints.h"
#include "records/configuration_layouts.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/frame_title.h"
#include "records/preferences_record.h"
#include "records/project_file.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/record_transfer.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "resources/frame_timer_ids.h"
#include "resources/main_menu.h"
#include "resources/toolbox_template.h"

namespace {

void End_Without_Load(Window dialog) {
  Set_Focus(dialog);
  Clear_Player_Meters();
}

}  // namespace

// Any key outside 1 to 9, not just 0, gives the last entry, so the result can be used as an index
// without a further check.
int Profile_Slot_For_Key(int key) { return key >= 1 && key <= 9 ? key - 1 : PROFILE_COUNT - 1; }

void Recall_Profile(Player_Dialog_Kind kind, Window dialog) {
  const Player_Dialog_Traits& traits = Player_Traits(kind);
  // A timer repeats until it is killed, so without this the recall would run again at the next
  // interval.
  Kill_Timer(dialog, static_cast<std::uintptr_t>(traits.recall_timer));
  // The key stopped the run; its threads end and are joined before anything is replaced.
  Stop_Engine_Threads();
  Note_Run_Finished(dialog);
  // What the toolbox recorded is offered for saving, as STOP does, before it is dropped.
  if (kind == Player_Dialog_Kind::toolbox && record_chunks) Save_Recording();
  // This comes before the file is tried, so a failed recall also leaves the volume at the reset
  // position, in the record as well if there is one.
  Set_Master_Volume(dialog, VOLUME_RESET_POSITION);
  if (!pr_file || !pref_data) return End_Without_Load(dialog);

  const std::string path = Path_Field_Text(pref_data->Profile_Paths[Profile_Slot_For_Key(profile_key)]);
  Scratch_Memory scratch(PROJECT_FILE_SIZE);
  // Failing to get scratch memory is treated as a read error, so it takes the same report and exit
  // as a bad file.
  const File_Result read = scratch ? Read_File_Exact(path, scratch.data(), PROJECT_FILE_SIZE)
                                   : File_Result::io_error;
  if (!Report_Record_Read(frame_window, path.c_str(), read, "Requested Profile Not Found",
                          "This Project File Is Not recognized"))
    return End_Without_Load(dialog);

  // The whole file is in: only now does anything of the current project change.
  Copy_Path_Field(pref_data->Last_Project_File, path.c_str());
  if (kind != Player_Dialog_Kind::toolbox) Reset_Channel_Labels(dialog);
  // The whole record is overwritten at once, including fields otherwise accessed through
  // Load_Shared and Store_Shared. That is why the engine threads must have ended before this
  // point.
  std::memcpy(static_cast<void*>(pr_file), scratch.data(), PROJECT_FILE_SIZE);
  Unpack_Project_Record();
  // The loaded volume and phase are shown and heard as they are stored.
  Set_Master_Volume(dialog, Load_Shared(pr_file->Master_Volume));
  Set_Phase_Buttons(dialog, Load_Shared(pr_file->Phase_Mode));
  if (kind == Player_Dialog_Kind::toolbox) {
    Close_Layout_Windows();
    Open_Configuration_Layout_Window(pr_file->Configuration_Type);
    Check_Dialog_Button(dialog, ID_SPL_ONLY_EQ, pr_file->SPL_Only_EQ == 1 ? 1 : 0);
    Check_Dialog_Button(dialog, ID_WIDE_WINDOW, wide_window == 1 ? 1 : 0);
  }
  Set_Frame_Title_To_Path(frame_window, pref_data->Last_Project_File);
  Rename_Last_File_Item(CMD_LAST_PROJECT, pref_data->Last_Project_File);
  File_Name_After_Last_Separator(pref_data->Last_Project_File, loaded_profile_name,
                                 sizeof loaded_profile_name);
  if (kind != Player_Dialog_Kind::toolbox)
    Set_Dialog_Item_Text(dialog, PLAYER_PROFILE_NAME, loaded_profile_name);
  Show_BBM_Title(dialog, traits.title_epsilon);
  if (kind != Player_Dialog_Kind::wav_player) List_Capture_Endpoints();
  List_Render_Endpoints();
  // The output gains are not taken from the profile; each one returns to 1.
  for (auto& g : engine_controls.output_gains) g.store(1.0f, std::memory_order_relaxed);
  // The port numbers come from the texts of the record just loaded, so this must stay behind the
  // copy and ahead of the next start.
  Parse_Port_Groups();
  Set_Block_Geometry(TQ_Buffer_Size);
  // The grid depends on the sample rate, which the loaded project may have changed.
  Build_Bin_Grid(Sample_Rate_For_Index(pr_file->TQ_Sampling));
  if (kind == Player_Dialog_Kind::toolbox) {
    // The toolbox continues from a timer on the frame window after 200 ms, the player from one on
    // its own dialog after 1000 ms. Either way this function returns to the message loop before
    // the next run begins.
    if (frame_window) Set_Timer(frame_window, TIMER_AUTO_START_FIRST_BUTTON, 200);
  } else if (kind == Player_Dialog_Kind::player) {
    Set_Timer(dialog, PLAYER_TIMER_START, 1000);
  }
  Set_Focus(dialog);
  Clear_Player_Meters();
}
