/*
 * Defines the shared icon, window and menu handles, which all start as nullptr. That start value
 * matters, because code elsewhere tests a handle to decide whether its window or menu exists.
 */
#include "records/frame_handles.h"

Icon app_icon = nullptr;
Window frame_window = nullptr;
Window mdi_client = nullptr;
Menu main_menu = nullptr;
// Rename_Last_File_Item tests this handle and does nothing while it is null.
Menu file_menu = nullptr;

Window editor_window = nullptr;
Window pen_colour_window = nullptr;
Window preferences_window = nullptr;
Window diffraction_window = nullptr;
Window spl_plot_window = nullptr;
Window splitter_window = nullptr;
Window splitter1_window = nullptr;
Window splitter2_window = nullptr;
Window splitter3_window = nullptr;
Window splitter4_window = nullptr;
Window splitter5_window = nullptr;
Window mls_imp_window = nullptr;
Window mls_spl_window = nullptr;
Window ir_spl_window = nullptr;
Window ir_window = nullptr;

// These handles are not cleared by the dialogs themselves, so whoever destroys one must reset it.
Window transfer_function_dialog = nullptr;
Window diffraction_dialog = nullptr;
Window cad_dialog = nullptr;
Window player_dialog = nullptr;
Window wave_player_dialog = nullptr;
Window play_list_dialog = nullptr;
Window mls_control_dialog = nullptr;
