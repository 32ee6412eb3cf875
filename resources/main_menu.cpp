/*
 * Defines the frame's menu bar as constant tables: one item table per popup, a popup table that
 * gives each its caption, and the exported menu resource on top. An item pairs a command id with
 * its text, and the id is what ties a choice to its handler, so texts can change freely while ids
 * must match the header. Separators use id 0 and no text.
 */
#include "resources/main_menu.h"

namespace {

// Spaces around the texts are part of what is shown; code that compares captions would have to
// include them.
constexpr Menu_Item_Template kFileItems[] = {
    {CMD_NEW, "  New   "},
    {CMD_OPEN_DRIVER, "Open Driver File"},
    {CMD_SAVE_DRIVER_AS, "Save Driver As"},
    {CMD_OPEN_PROJECT, "Open Project File "},
    {CMD_SAVE_PROJECT_AS, "Save Project As  "},
    {CMD_PRINT, "  Print  "},
    {CMD_EXIT, "  Exit   "},
    {CMD_ABOUT, "  About  "},
    {CMD_COPY, "  Copy  "},
    {CMD_COPY_SCREEN, "  Copy Screen  "},
    {CMD_PREFERENCES, "  Preferences "},
    {CMD_LAST_DRIVER, "Last Driver File"},
    {CMD_LAST_PROJECT, "Last Project File"},
};

// The command 406 from the header has no entry here, so it cannot be chosen from the menu.
constexpr Menu_Item_Template kImportExportItems[] = {
    {CMD_IMPORT_IMP, "Import IMP SPL, Z [Ref=0dB]"},
    {CMD_IMPORT_LMS, "Import LMS SPL, Z, TS [Ref=SPLdB]"},
    {CMD_IMPORT_CLIO, "Import CLIO SPL, Z, TS"},
    {CMD_IMPORT_MLSSA, "Import MLSSA SPL, Z"},
    {CMD_EXPORT_SPL_PHASE, "Export SPL/Phase At 0.0dB [.TRG/.TXT]"},
    {CMD_EXPORT_IMPULSE, "Optimize / Export Impulse Response"},
    {CMD_POSITION_IR_WINDOWS, "Position IR Windows"},
};

constexpr Menu_Item_Template kDriverFilesItems[] = {
    {CMD_DIFFRACTION_MODEL, "Diffraction Model"},
    {CMD_FILE_EDITOR, "File Editor"},
    {CMD_PEN_COLOURS, "Pen Colours"},
};

// Separators part the current system, the stereo, home theatre, blank and 7.2 designs, and
// the profile assignment.
constexpr Menu_Item_Template kSystemDesignItems[] = {
    {CMD_CURRENT_SYSTEM, "Current System"},
    {0, nullptr, MENU_SEPARATOR},
    {CMD_STEREO_2X2_WAY, "Stereo 2 x 2 Way (Delta1010LT)"},
    {CMD_STEREO_2X3_WAY, "Stereo 2 x 3 Way (Delta1010LT)"},
    {CMD_STEREO_2X4_WAY, "Stereo 2 x 4 Way (Delta1010LT)"},
    {CMD_STEREO_2X2_WAY_SUBS, "Stereo 2 x 2 Way + Subs"},
    {0, nullptr, MENU_SEPARATOR},
    {CMD_HOME_THEATRE_1, "Home Theatre 1: FL2-C1-FR2-RR1-SUB1-RL1 (Delta1010LT)"},
    {CMD_HOME_THEATRE_2, "Home Theatre 2: FL2-C2-FR2-RR2-SUB1-RL2"},
    {CMD_HOME_THEATRE_3, "Home Theatre 3: FL3-C3-FR3-RR2-SUB1-RL2"},
    {CMD_HOME_THEATRE_4, "Home Theatre 4: FL3-C3-FR3-RR3-SUB1-RL3"},
    {CMD_HOME_THEATRE_5, "Home Theatre 5: FL4-C3-FR4-RR2-SUB1-RL2"},
    {CMD_HOME_THEATRE_6X1_WAY, "Home Theatre 5: 6 x 1 Way (Delta1010LT)"},
    {CMD_HOME_THEATRE_6X2_WAY, "Home Theatre 6: 6 x 2 Way"},
    {CMD_BBM_HOME_THEATRE_2, "BBM Home Theatre 2: FL2-C2-FR2-RR2-SUB1-SUB2-RL2"},
    {0, nullptr, MENU_SEPARATOR},
    {CMD_BLANK_STEREO, "BLANK Stereo"},
    {CMD_BLANK_HOME_THEATRE, "BLANK Home Theatre"},
    {CMD_BLANK_QUADRO, "BLANK Quadro"},
    {CMD_BLANK_5_2_BBM, "Blank 5.2 BBM"},
    {0, nullptr, MENU_SEPARATOR},
    {CMD_HOME_THEATRE_7_2_BBM, "7.2 Home Theatre + BBM"},
    {CMD_HOME_THEATRE_7_2_BBM_CABS, "7.2 Home Theatre + BBM + CABS"},
    {0, nullptr, MENU_SEPARATOR},
    {CMD_ASSIGN_PROFILES, "Assign Profiles Remote"},
};

// The player mode's id 234 lies among the system design ids, which run from 200 to 240. A test for
// that whole range would catch it too, so designs have to be matched by their single ids.
constexpr Menu_Item_Template kPlaybackItems[] = {
    {CMD_PLAYER_MODE, "Player Mode"},
    {CMD_WAVE_PLAYER_MODE, "Wave Player Mode"},
};

constexpr Menu_Item_Template kMeasurementsItems[] = {
    {CMD_DIGITAL_MLS, "Digital - MLS"},
};

constexpr Menu_Item_Template kHelpItems[] = {
    {CMD_HELP, "TQ Help"},
};

// The order here is the order on the menu bar. The File popup must stay first, because the first
// popup also serves as the window menu, and code that finds a popup by position depends on the
// rest of the order.
constexpr Menu_Popup_Template kPopups[] = {
    {"   File   ", kFileItems},
    {"Import/Export Data", kImportExportItems},
    {"Driver Files", kDriverFilesItems},
    {"  System Design  ", kSystemDesignItems},
    {"Playback", kPlaybackItems},
    {"Measurements", kMeasurementsItems},
    {"Help", kHelpItems},
};

}  // namespace

const Menu_Template main_menu_resource{"Main_Menu", kPopups};
