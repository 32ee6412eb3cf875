#pragma once
// The modeless dialogs the frame and its commands open, each at the position kept in its
// placement slot and with its fixed size, or its template's size where that is larger. A
// dialog whose template or procedure is not part of the program is not opened: its handle
// stays nullptr and nothing else happens.
// Each opener skips a dialog that is already open.
#include "platform/window_types.h"

// Moves a dialog just made from its template to the position of `slot` with at least
// width x height pixels (its outer size): a template larger than that keeps its own size.
void Place_Dialog_At_Slot(Window dialog, int slot, int width, int height);

// "ComponentCADSelection" at slot 6, 232 x 678, into cad_dialog.
void Open_Design_Dialog(Window owner);
// "Player_TQ" at slot 14, 280 x 445, into player_dialog.
void Open_Player_Dialog();
// "WAVE_Player_TQ" at slot 21, 280 x 460, into wave_player_dialog.
void Open_Wave_Player_Dialog();
// "Play_List" at slot 22, 960 x 459, into play_list_dialog.
void Open_Play_List_Dialog();
// "TransferFunction" at slot 1, 600 x 242, into transfer_function_dialog.
void Open_Transfer_Function_Dialog();
// "DiffractionCalculator" at slot 5, 615 x 510, into diffraction_dialog.
void Open_Diffraction_Dialog();
// "TAB_MLS_Control" at slot 35, 300 x 770, into mls_control_dialog.
void Open_MLS_Control_Dialog();

// The HBT editor pair: the "Editor_Child" plot and the "TransferFunction" dialog.
void Open_HBT_Editor_Pair();

// The layout window of the project's Configuration_Type, if closed (none for an unknown type).
void Open_Configuration_Layout();

// The design dialog (owned by `owner`) if closed, then the design plot repainted or
// reopened and brought to the top.
void Show_Design_Windows(Window owner);

// Ticks of the design dialog's "SPL Only EQ" (4910) and "Wide Window" (20011) check
// boxes from the project and wide_window; nothing when the dialog is closed.
void Update_Design_Dialog_Checks();
