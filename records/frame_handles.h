#pragma once
// Handles of every window of the program, 0 (nullptr) while the window is closed.
// Openers skip a window whose handle is set. Every MDI child clears its own handle when it
// is destroyed; the close routines clear the handles of the dialogs they destroy.
#include "platform/window_types.h"

// The program's icon, the class icon of every window class (set when the classes are
// registered): frames and MDI children show it in their captions.
extern Icon app_icon;

// The frame and its MDI client.
extern Window frame_window;
extern Window mdi_client;

// The menu bar "Main_Menu" and its first popup ("   File   "), which is also the window
// menu listing the open MDI children; its items 113 and 114 show the last file paths.
extern Menu main_menu;
extern Menu file_menu;

// MDI children.
extern Window editor_window;        // "Editor_Child", HBT editor plot
extern Window pen_colour_window;    // "PenColour_Child"
extern Window preferences_window;   // "Preferences_Child"
extern Window diffraction_window;   // "Diffraction_Child"
extern Window spl_plot_window;      // "SPL_Plotting"
extern Window splitter_window;      // "Splitter", home theatre layout
extern Window splitter1_window;     // "Splitter1", stereo
extern Window splitter2_window;     // "Splitter2", quadro
extern Window splitter3_window;     // "Splitter3", 5.2 BBM
extern Window splitter4_window;     // "Splitter4", 7.2 BBM (also with CABS)
extern Window splitter5_window;     // "Splitter5", 2.2 BBM
extern Window mls_imp_window;       // "MLS_IMP_Child"
extern Window mls_spl_window;       // "MLS_SPL_Child"
extern Window ir_spl_window;        // "szChild_IR_SPL"
extern Window ir_window;            // "szChild_IR"

// Modeless dialogs.
extern Window transfer_function_dialog;  // "TransferFunction"
extern Window diffraction_dialog;        // "DiffractionCalculator"
extern Window cad_dialog;                // "ComponentCADSelection"
extern Window player_dialog;             // "Player_TQ"
extern Window wave_player_dialog;        // "WAVE_Player_TQ"
extern Window play_list_dialog;          // "Play_List"
extern Window mls_control_dialog;        // "TAB_MLS_Control"
