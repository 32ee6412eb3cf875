#include "app/frame_window.h"

#include "app/auto_start_chain.h"
#include "app/frame_commands.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "app/shutdown.h"
#include "design/channel_store.h"
#include "platform/windows.h"

namespace {

void Frame_Create(Window frame) {
  // The File menu doubles as the window menu: open children are listed after its items.
  Mdi_Client_Params client{file_menu, FIRST_MDI_CHILD_ID};
  mdi_client = Create_Window(MDI_CLIENT_CLASS, nullptr,
                             STYLE_CHILD | STYLE_CLIPCHILDREN | STYLE_CLIPSIBLINGS, 0, 0, 0, 0,
                             frame, nullptr, 0, reinterpret_cast<LParam>(&client));
  if (mdi_client) Show_Window(mdi_client, SHOW_SHOW);
  Create_Frame_GDI_Objects();
  Reset_Work_Channel();
  Reset_All_Channels();
}

}  // namespace

LResult Frame_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_CREATE:
      Frame_Create(window);
      break;
    case MSG_CLOSE:
      // Never the default (which would destroy the frame): leaving is the message loop's end.
      return Run_Shutdown(window) == Shutdown_Answer::refused ? 1 : 0;
    case MSG_DESTROY:
      Frame_Destroyed();
      return 0;
    case MSG_COMMAND: {
      LResult result = 0;
      if (Run_Frame_Command(window, static_cast<int>(Low_Word(wparam)), &result)) return result;
      break;
    }
    case MSG_TIMER:
      return Handle_Frame_Timer(window, wparam);
    default:
      break;
  }
  return Def_Frame_Proc(window, mdi_client, message, wparam, lparam);
}
