#pragma once
// The menu resource "Main_Menu" of the frame: seven popups whose item ids are the frame's
// command ids. The first popup ("   File   ") doubles as the window menu.
#include "platform/menus.h"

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
  // The system designs, in menu order.
  CMD_STEREO_2X2_WAY = 202,
  CMD_STEREO_2X3_WAY = 200,
  CMD_STEREO_2X4_WAY = 201,
  CMD_STEREO_2X2_WAY_SUBS = 239,
  CMD_HOME_THEATRE_1 = 210,
  CMD_HOME_THEATRE_2 = 211,
  CMD_HOME_THEATRE_3 = 212,
  CMD_HOME_THEATRE_4 = 213,
  CMD_HOME_THEATRE_5 = 214,
  CMD_HOME_THEATRE_6X1_WAY = 220,
  CMD_HOME_THEATRE_6X2_WAY = 221,
  CMD_BBM_HOME_THEATRE_2 = 236,
  CMD_BLANK_STEREO = 230,
  CMD_BLANK_HOME_THEATRE = 231,
  CMD_BLANK_QUADRO = 232,
  CMD_BLANK_5_2_BBM = 235,
  CMD_HOME_THEATRE_7_2_BBM = 237,
  CMD_HOME_THEATRE_7_2_BBM_CABS = 238,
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

extern const Menu_Template main_menu_resource;
