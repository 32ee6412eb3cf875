#include "resources/main_menu.h"

namespace {

constexpr Menu_Item_Template kFileItems[] = {
    {100, "  New   "},
    {101, "Open Driver File"},
    {102, "Save Driver As"},
    {103, "Open Project File "},
    {104, "Save Project As  "},
    {105, "  Print  "},
    {106, "  Exit   "},
    {107, "  About  "},
    {108, "  Copy  "},
    {109, "  Copy Screen  "},
    {110, "  Preferences "},
    {113, "Last Driver File"},
    {114, "Last Project File"},
};

constexpr Menu_Item_Template kImportExportItems[] = {
    {401, "Import IMP SPL, Z [Ref=0dB]"},
    {402, "Import LMS SPL, Z, TS [Ref=SPLdB]"},
    {403, "Import CLIO SPL, Z, TS"},
    {404, "Import MLSSA SPL, Z"},
    {501, "Export SPL/Phase At 0.0dB [.TRG/.TXT]"},
    {502, "Optimize / Export Impulse Response"},
    {503, "Position IR Windows"},
};

constexpr Menu_Item_Template kDriverFilesItems[] = {
    {306, "Diffraction Model"},
    {308, "File Editor"},
    {310, "Pen Colours"},
};

constexpr Menu_Item_Template kSystemDesignItems[] = {
    {240, "Current System"},
    {202, "Stereo 2 x 2 Way (Delta1010LT)"},
    {200, "Stereo 2 x 3 Way (Delta1010LT)"},
    {201, "Stereo 2 x 4 Way (Delta1010LT)"},
    {239, "Stereo 2 x 2 Way + Subs"},
    {210, "Home Theatre 1: FL2-C1-FR2-RR1-SUB1-RL1 (Delta1010LT)"},
    {211, "Home Theatre 2: FL2-C2-FR2-RR2-SUB1-RL2"},
    {212, "Home Theatre 3: FL3-C3-FR3-RR2-SUB1-RL2"},
    {213, "Home Theatre 4: FL3-C3-FR3-RR3-SUB1-RL3"},
    {214, "Home Theatre 5: FL4-C3-FR4-RR2-SUB1-RL2"},
    {220, "Home Theatre 5: 6 x 1 Way (Delta1010LT)"},
    {221, "Home Theatre 6: 6 x 2 Way"},
    {236, "BBM Home Theatre 2: FL2-C2-FR2-RR2-SUB1-SUB2-RL2"},
    {230, "BLANK Stereo"},
    {231, "BLANK Home Theatre"},
    {232, "BLANK Quadro"},
    {235, "Blank 5.2 BBM"},
    {237, "7.2 Home Theatre + BBM"},
    {238, "7.2 Home Theatre + BBM + CABS"},
    {233, "Assign Profiles Remote"},
};

constexpr Menu_Item_Template kPlaybackItems[] = {
    {234, "Player Mode"},
    {250, "Wave Player Mode"},
};

constexpr Menu_Item_Template kMeasurementsItems[] = {
    {1102, "Digital - MLS"},
};

constexpr Menu_Item_Template kHelpItems[] = {
    {1201, "TQ Help"},
};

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
