/*
 * Turns frame timer ticks into a series of button presses that ends in Play. Handle_Frame_Timer
 * sorts each tick by id into loading the project, pressing one channel button or pressing Play.
 * The order of the buttons lives in the kChain table, which both lookup functions read through
 * Step_Of. A step arms at most one successor, and does so after its own press. Dialogs can close
 * between two ticks, so their handles are tested again at each step.
 */
#include "app/auto_start_chain.h"

#include <cstring>

#include "app/frame_commands.h"
#include "app/frame_dialogs.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/preferences_record.h"
#include "records/project_file.h"
#include "records/project_record.h"
#include "records/record_transfer.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "platform/messages.h"
#include "platform/modal_dialogs.h"
#include "platform/timers.h"
#include "platform/windows.h"

namespace {

// One row of the chain: the command to press and the timer to arm next. Type 0 runs 10101, 10103,
// 10110, which presses front left, front right and Play; type 6 runs 10101, 10103, 10105, 10107,
// 10110. A 0 stands where a type never reaches that button.
struct Chain_Step {
  int button;
  int next_by_type[7];  // configuration types 0..6; 0 = no successor
};

// Row r is timer 10101 + r.
constexpr Chain_Step kChain[9] = {
    {ID_BUTTON_FRONT_LEFT, {10103, 10102, 10103, 10102, 10102, 10102, 10103}},
    {ID_BUTTON_CENTRE, {0, 10103, 0, 10103, 10103, 10103, 0}},
    {ID_BUTTON_FRONT_RIGHT, {10110, 10104, 10104, 10104, 10108, 10108, 10105}},
    {ID_BUTTON_REAR_LEFT, {0, 10105, 10106, 10105, 10105, 10105, 0}},
    {ID_BUTTON_SUB, {0, 10106, 0, 10107, 10107, 10107, 10107}},
    {ID_BUTTON_REAR_RIGHT, {0, 10110, 10110, 10110, 10110, 10110, 0}},
    {ID_BUTTON_SUB_2, {0, 0, 0, 10106, 10106, 10106, 10110}},
    {ID_BUTTON_SIDE_LEFT, {0, 0, 0, 0, 10109, 10109, 0}},
    {ID_BUTTON_SIDE_RIGHT, {0, 0, 0, 0, 10104, 10104, 0}},
};

// The Play timer 10110 has no row and gives nullptr, like any foreign id. Timer 10103 gives index
// 2, the front right button.
const Chain_Step* Step_Of(int timer_id) {
  if (timer_id < TIMER_AUTO_START_FIRST_BUTTON || timer_id > TIMER_AUTO_START_LAST_BUTTON)
    return nullptr;
  return &kChain[timer_id - TIMER_AUTO_START_FIRST_BUTTON];
}

}  // namespace

int Auto_Start_Button(int timer_id) {
  const Chain_Step* step = Step_Of(timer_id);
  return step ? step->button : 0;
}

int Auto_Start_Next_Timer(int timer_id, int configuration_type) {
  const Chain_Step* step = Step_Of(timer_id);
  // The type comes from a loaded file, or is -1 when there is no project, so it is checked before
  // it indexes the seven successors.
  if (!step || configuration_type < 0 || configuration_type > 6) return 0;
  return step->next_by_type[configuration_type];
}


namespace {

// Reads the whole project file into pr_file. The read goes to scratch memory first, so a
// file that is refused or breaks off part-way leaves the project in memory as it was.
// Returns 1 when loaded, 0 when the file did not open, -1 for any other failure.
int Read_Auto_Start_Project(Window frame, const std::string& path) {
  const auto copy_in = [](void* scratch) {
    std::memcpy(static_cast<void*>(pr_file), scratch, PROJECT_FILE_SIZE);
  };
  const File_Result result =
      Load_Exact_Record(frame, path.c_str(), PROJECT_FILE_SIZE,
                        "This Project File Is Not recognized", /*wait_cursor=*/false, copy_in);
  switch (result) {
    case File_Result::ok:
      return 1;
    case File_Result::cannot_open:
      return 0;
    case File_Result::wrong_size:
    case File_Result::io_error:
    case File_Result::too_large:
      return -1;
  }
  // Reached only by a value outside the listed enumerators; it counts as a failure.
  return -1;
}

LResult Load_Last_Project(Window frame) {
  // The timer would repeat until killed, so it goes first, ahead of every early return.
  Kill_Timer(frame, TIMER_AUTO_START_LOAD);
  if (!pr_file || !pref_data) return 1;
  const std::string path = Path_Field_Text(pref_data->Last_Project_File);
  const int read = Read_Auto_Start_Project(frame, path);
  if (read == 0) return 0;
  if (read < 0) return 1;

  File_Name_After_Last_Separator(path.c_str(), loaded_profile_name, sizeof loaded_profile_name);
  Unpack_Project_Record();
  Close_Tool_Windows();
  Close_Settings_Windows();
  Close_Design_Windows();

  if (pref_data->Player_Mode != 0) {
    // The player prepares every channel itself and starts 3 s later.
    Open_Player_Dialog();
    if (player_dialog) Set_Timer(player_dialog, PLAYER_AUTO_START_TIMER, PLAYER_AUTO_START_DELAY_MS);
    return 1;
  }
  Open_Configuration_Layout();
  Open_Design_Dialog(frame);
  const int type = pr_file->Configuration_Type;
  // With a type outside 0..6 the windows still open, but no button is pressed.
  if (type >= 0 && type <= 6) Set_Timer(frame, TIMER_AUTO_START_FIRST_BUTTON, AUTO_START_STEP_MS);
  return 1;
}

// Send_Message returns only when the dialog has handled the press, so the 500 ms to the next
// button start after that work. Without a project the type passed is -1, which yields no successor
// and ends the chain.
void Press_Channel_Button(Window frame, int timer_id) {
  Kill_Timer(frame, static_cast<std::uintptr_t>(timer_id));
  // A design dialog closed meanwhile makes the press go to no window.
  if (cad_dialog)
    Send_Message(cad_dialog, MSG_COMMAND, static_cast<WParam>(Auto_Start_Button(timer_id)), 0);
  const int next = Auto_Start_Next_Timer(timer_id, pr_file ? pr_file->Configuration_Type : -1);
  if (next != 0) Set_Timer(frame, static_cast<std::uintptr_t>(next), AUTO_START_STEP_MS);
}

void Press_Play(Window frame) {
  Kill_Timer(frame, TIMER_AUTO_START_PLAY);
  if (cad_dialog) Send_Message(cad_dialog, MSG_COMMAND, ID_PLAY, 0);
  if (player_dialog) Send_Message(player_dialog, MSG_COMMAND, ID_PLAY, 0);
  if (pref_data) Set_Frame_Title_To_Path(frame, Path_Field_Text(pref_data->Last_Project_File).c_str());
}

}  // namespace

LResult Handle_Frame_Timer(Window frame, WParam timer_id) {
  const int id = static_cast<int>(timer_id);
  if (id == TIMER_AUTO_START_LOAD) return Load_Last_Project(frame);
  if (id >= TIMER_AUTO_START_FIRST_BUTTON && id <= TIMER_AUTO_START_LAST_BUTTON)
    Press_Channel_Button(frame, id);
  else if (id == TIMER_AUTO_START_PLAY)
    Press_Play(frame);
  return 1;
}
