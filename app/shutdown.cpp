#include "records/message_boxes.h"
#include "app/shutdown.h"

#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/preferences_file.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "engine/engine_run.h"
#include "platform/menus.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"

namespace {
bool quit_posted = false;
bool released = false;
bool buffers_owned = false;
}  // namespace

Shutdown_Answer Run_Shutdown(Window frame) {
  if (playing_flag.load() == 1) return Shutdown_Answer::refused;

  // The preferences are saved before the question, so answering No keeps them written.
  if (pref_data) {
    Pack_Preferences();
    if (Set_Path_In_Start_Dir(PREFERENCES_FILE_NAME))
      Write_Preferences_File(frame, path_buffer);
    else
      Show_Message_Box(frame, "Unable To SAVE Preferences File", TQ_MESSAGE_CAPTION, MB_ICONWARNING);
  }

  Message_Beep();
  const int answer = Show_Message_Box(frame, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?",
                                      TQ_MESSAGE_CAPTION, MB_YESNO | MB_ICONQUESTION);
  if (answer != IDYES) return Shutdown_Answer::staying;

  // Nothing is freed here: windows and audio may still use the buffers until the loop ends.
  quit_posted = true;
  Post_Quit_Message(0);
  return Shutdown_Answer::exiting;
}

void Frame_Destroyed() {
  frame_window = nullptr;
  mdi_client = nullptr;
  main_menu = nullptr;  // destroyed with the frame
  file_menu = nullptr;
  if (!quit_posted) {
    quit_posted = true;
    Post_Quit_Message(0);
  }
}

void Set_Shared_Buffers_Owned(bool owned) { buffers_owned = owned; }

void Release_Shared_Objects() {
  if (released) return;
  released = true;
  // No engine thread may outlive the buffers it works in.
  Stop_Engine_Threads();
  if (buffers_owned) {
    Free_Design_Buffers();
    Free_Record_Buffers();
    Free_Engine_Buffers();
    Free_Work_Channel();
    buffers_owned = false;
  }
  if (main_menu) {
    Destroy_Menu(main_menu);
    main_menu = nullptr;
    file_menu = nullptr;
  }
}

void Reset_Shutdown_State() {
  quit_posted = false;
  released = false;
}
