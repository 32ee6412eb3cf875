/*
 * Holds the screen measures and paths, and builds a full file path by joining a name to start_dir
 * in one shared buffer, so every successful call overwrites the path before it.
 */
#include "records/frame_globals.h"

#include <cstring>

#include "records/frame_names.h"

int screen_width = 0;
int work_area_bottom = 0;
int usable_width = 0;
int usable_height = 0;

char start_dir[START_DIR_SIZE] = "";
char path_buffer[START_DIR_SIZE] = "";
char frame_title[2048] = "Tessaline V10.0 - Marlex";

bool Set_Path_In_Start_Dir(const char* name) {
  const std::size_t dir_length = std::strlen(start_dir);
  const std::size_t name_length = std::strlen(name);
  Copy_Bounded(path_buffer, sizeof path_buffer, start_dir);
  // The terminator needs a byte too: 500 + 11 characters fit in 512, 500 + 12 do not.
  if (dir_length + name_length >= sizeof path_buffer) return false;
  std::memcpy(path_buffer + dir_length, name, name_length + 1);
  return true;
}
