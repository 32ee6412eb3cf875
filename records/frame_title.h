#pragma once
// The frame's title rule, the last-file menu items and the name of the project loaded last:
// shared by the frame's own commands and the players' profile recall.
#include <cstddef>

#include "platform/window_types.h"

// The title rule: frame_title := caption + " - " + path, shown on the frame.
void Set_Frame_Title_To_Path(Window frame, const char* path);
// Menu item 113 (or 114) := the path, keeping its id.
void Rename_Last_File_Item(int id, const char* path);

// Writes `path` into a 2,048-byte path field, cut to fit.
void Copy_Path_Field(char (&field)[2048], const char* path);

// File-name part of the project the auto-start chain or a profile recall loaded last.
inline constexpr std::size_t LOADED_PROFILE_NAME_SIZE = 2048;
extern char loaded_profile_name[LOADED_PROFILE_NAME_SIZE];
