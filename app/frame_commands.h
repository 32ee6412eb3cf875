#pragma once
// The frame's menu commands: their guards, the file commands with their questions, the
// title rule and the last-file menu items, the window commands and the system designs.
#include <cstddef>

#include "platform/window_types.h"

// Command ids of the main menu (and 406, which only the keyboard of old versions sent).
enum Frame_Command : int {
  CMD_NEW = 100,
  CMD_OPEN_DRIVER = 101,
  CMD_SAVE_DRIVER_AS = 102,
  CMD_OPEN_PROJECT = 103,
  CMD_SAVE_PROJECT_AS = 104,
  CMD_PRINT = 105,
  CMD_EXIT = 106,
  CMD_ABOUT = 107,
  CMD_COPY = 108,
  CMD_COPY_SCREEN = 109,
  CMD_PREFERENCES = 110,
  CMD_LAST_DRIVER = 113,
  CMD_LAST_PROJECT = 114,
  CMD_CURRENT_SYSTEM = 240,
  CMD_ASSIGN_PROFILES = 233,
  CMD_PLAYER_MODE = 234,
  CMD_WAVE_PLAYER_MODE = 250,
  CMD_DIFFRACTION_MODEL = 306,
  CMD_FILE_EDITOR = 308,
  CMD_PEN_COLOURS = 310,
  CMD_IMPORT_IMP = 401,
  CMD_IMPORT_LMS = 402,
  CMD_IMPORT_CLIO = 403,
  CMD_IMPORT_MLSSA = 404,
  CMD_IMPORT_LMS_KEY = 406,
  CMD_EXPORT_SPL_PHASE = 501,
  CMD_EXPORT_IMPULSE = 502,
  CMD_POSITION_IR_WINDOWS = 503,
  CMD_DIGITAL_MLS = 1102,
  CMD_HELP = 1201,
};

// "all": refused while audio runs or a player dialog or the playlist is open; "play":
// refused only while audio runs; "none": never refused.
enum class Command_Guard { none, play, all };
Command_Guard Frame_Command_Guard(int id);
// True when the guard refuses the command now.
bool Frame_Command_Refused(Command_Guard guard);

// File-name buffers of the driver and project dialogs, kept from one use to the next.
extern char driver_file_path[2048];
extern char driver_file_title[2048];
extern char project_file_path[2048];
extern char project_file_title[2048];

// "Pen Colours" (310): the pen colour window, only while it and the preferences are closed.
void Pen_Colours_Command(Window frame);

// Runs menu command `id` of the frame. Returns true with `*result` when the frame
// procedure must return that result at once; false when the message goes on to the
// default frame processing (also for every id without a case).
bool Run_Frame_Command(Window frame, int id, LResult* result);

// The title rule: frame_title := caption + " - " + path, shown on the frame.
void Set_Frame_Title_To_Path(Window frame, const char* path);
// Menu item 113 (or 114) := the path, keeping its id.
void Rename_Last_File_Item(int id, const char* path);

// Writes `path` into a 2,048-byte path field, cut to fit.
void Copy_Path_Field(char (&field)[2048], const char* path);
