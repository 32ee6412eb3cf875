/*
 * Handles the messages the plot windows share, writing size and handle through the pointers in
 * Tool_Child into variables the owner keeps.
 */
#include "tools/tool_child_window.h"

#include "records/window_placement.h"
#include "platform/windows.h"

bool Tool_Child_Message(const Tool_Child& child, Window window, Message_Id message,
                        LParam lparam) {
  switch (message) {
    case MSG_MOVE:
      Store_Child_Move(child.slot, lparam);
      Set_Window_Text(window, child.title);
      return false;
    case MSG_SIZE:
      Store_Child_Size(child.slot, lparam);
      *child.width = Low_Signed(lparam);
      *child.height = High_Signed(lparam);
      Set_Window_Text(window, child.title);
      return false;
    case MSG_PAINT: {
      // Must come before Begin_Paint, which limits drawing to the area invalid at that moment.
      Invalidate_Window(window, nullptr, true);
      Drawing_Context* dc = Begin_Paint(window);
      if (dc) {
        child.paint(*dc);
        End_Paint(window, dc);
      }
      return true;
    }
    case MSG_DESTROY:
      // The variable may already hold another window's handle, which must survive this one's end.
      if (*child.handle == window) *child.handle = nullptr;
      return false;
    default:
      return false;
  }
}
