/*
 * Keeps the frame caption and the last-file menu items in step with a path, using the bounded
 * copies of frame_names for the fixed buffers.
 */
#include "records/frame_title.h"

#include "platform/menus.h"
#include "platform/windows.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"

char loaded_profile_name[LOADED_PROFILE_NAME_SIZE] = "";

void Copy_Path_Field(char (&field)[2048], const char* path) {
  Copy_Bounded(field, sizeof field, path);
}

void Set_Frame_Title_To_Path(Window frame, const char* path) {
  Copy_Bounded(frame_title, sizeof frame_title, Build_Frame_Title(path).c_str());
  // With a null frame, frame_title is still updated and just the window is left alone.
  if (frame) Set_Window_Text(frame, frame_title);
}

void Rename_Last_File_Item(int id, const char* path) {
  if (file_menu) Set_Menu_Item_Text(file_menu, id, path);
}
