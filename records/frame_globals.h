#pragma once
// Process-wide measures and paths that start-up sets once and every window reads.
#include <cstddef>

// Screen width and the bottom of the work area: the frame's size outside player mode.
extern int screen_width;
extern int work_area_bottom;
// The area the windows may occupy: bounds of every saved window rectangle and the size of
// the screen copy. usable_width = screen_width - 2 frame widths; usable_height =
// work_area_bottom - menu - frame - caption - 2 edges.
extern int usable_width;
extern int usable_height;

inline constexpr std::size_t START_DIR_SIZE = 512;
// The start directory, ending in the path separator; the program's own files (preferences,
// help, result files) live there.
extern char start_dir[START_DIR_SIZE];
// Scratch path: start_dir followed by a file name.
extern char path_buffer[START_DIR_SIZE];
// The frame caption (see Build_Frame_Title).
extern char frame_title[2048];

// Longest file name the program appends to start_dir by itself, with room to spare; a start
// directory that leaves less room than this is refused at start-up.
inline constexpr std::size_t LONGEST_OWN_FILE_NAME = 40;

// path_buffer := start_dir + name. Returns false (path_buffer then holds start_dir only)
// when the result would not fit.
bool Set_Path_In_Start_Dir(const char* name);
