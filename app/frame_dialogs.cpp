/*
 * Creates and places the modeless dialogs and brings up the groups of windows the commands need.
 * Each dialog is described by a constant record, and Open_Modeless turns such a record into a
 * window, with the global handle as the sign that it is open. The functions further down combine
 * these openers with the layout window, the editor plot and the design plot. The layout and the
 * check boxes are taken from the project in memory, so a new project has to be loaded before they
 * are called.
 */
#include "app/frame_dialogs.h"

#include <algorithm>

#include "records/configuration_layouts.h"
#include "records/frame_handles.h"
#include "measure/mls_windows.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "players/player_dialog.h"
#include "players/playlist_editor.h"
#include "players/wav_player_dialog.h"
#include "platform/dialogs.h"
#include "resources/dialog_templates.h"
#include "resources/wav_player_templates.h"
#include "resources/toolbox_template.h"
#include "players/toolbox_dialog.h"
#include "platform/windows.h"
#include "tools/baffle_editor_dialog.h"
#include "tools/hbt_editor_dialog.h"

namespace {

// What creating one modeless dialog takes.
struct Modeless_Dialog {
  const Dialog_Template* dialog_template;
  Dialog_Proc procedure;
  // Address of the global handle, which is tested before creation and receives the new window.
  Window* handle;
  // Index into window_placement, which supplies the position.
  int slot;
  // Least outer width in pixels; the height below is a minimum too.
  int width;
  int height;
};

const Modeless_Dialog kDesignDialog{&toolbox_template, &ComponentCADSelection_Dialog_Proc,
                                    &cad_dialog, SLOT_CAD_DIALOG, 232, 678};
const Modeless_Dialog kPlayerDialog{&player_tq_template, &Player_TQ_Dialog_Proc, &player_dialog,
                                    SLOT_PLAYER, 280, 445};
const Modeless_Dialog kWavePlayerDialog{&wave_player_template, &WAVE_Player_TQ_Dialog_Proc,
                                        &wave_player_dialog, SLOT_WAVE_PLAYER, 280, 460};
const Modeless_Dialog kPlayListDialog{&play_list_template, &Play_List_Dialog_Proc,
                                      &play_list_dialog, SLOT_PLAY_LIST, 960, 459};
const Modeless_Dialog kTransferFunctionDialog{&transfer_function_template,
                                              &Transfer_Function_Dialog_Proc,
                                              &transfer_function_dialog,
                                              SLOT_TRANSFER_FUNCTION, 600, 242};
const Modeless_Dialog kDiffractionDialog{&diffraction_calculator_template,
                                         &Diffraction_Calculator_Dialog_Proc, &diffraction_dialog,
                                         SLOT_DIFFRACTION_DIALOG, 615, 510};
const Modeless_Dialog kMlsControlDialog{&mls_control_template, &TAB_MLS_Control_Dialog_Proc,
                                        &mls_control_dialog, SLOT_MLS_CONTROL, 300, 770};

void Open_Modeless(const Modeless_Dialog& d, Window owner) {
  if (*d.handle || !d.dialog_template || !d.procedure) return;
  // The handle is set before the move so that the dialog's move message finds itself open.
  *d.handle = Create_Dialog(*d.dialog_template, owner, d.procedure, 0);
  // After a failed creation the handle stays null, so a later call tries again.
  if (!*d.handle) return;
  Place_Dialog_At_Slot(*d.handle, d.slot, d.width, d.height);
  Show_Window(*d.handle, SHOW_SHOW);
}

}  // namespace

// `slot` indexes window_placement unchecked and must be a valid entry. Width and height are
// compared separately: for a requested 232 x 678, a template of 250 x 640 becomes 250 x 678.
void Place_Dialog_At_Slot(Window dialog, int slot, int width, int height) {
  // A new dialog has its template's size. The slot's fixed size is the least it gets: in
  // our fonts several templates come out larger, and cutting them would hide controls.
  const Rect own = Get_Window_Rect(dialog);
  Move_Window(dialog, window_placement[slot].X, window_placement[slot].Y,
              std::max(width, own.Width()), std::max(height, own.Height()), true);
}

// The one dialog here whose owner the caller chooses; the other openers use frame_window.
void Open_Design_Dialog(Window owner) { Open_Modeless(kDesignDialog, owner); }
void Open_Player_Dialog() { Open_Modeless(kPlayerDialog, frame_window); }
void Open_Wave_Player_Dialog() { Open_Modeless(kWavePlayerDialog, frame_window); }
void Open_Play_List_Dialog() { Open_Modeless(kPlayListDialog, frame_window); }
void Open_Transfer_Function_Dialog() { Open_Modeless(kTransferFunctionDialog, frame_window); }
void Open_Diffraction_Dialog() { Open_Modeless(kDiffractionDialog, frame_window); }
void Open_MLS_Control_Dialog() { Open_Modeless(kMlsControlDialog, frame_window); }

void Open_HBT_Editor_Pair() {
  // The dialog's opener makes its own test, so a half that is already open stays and only the
  // missing one is created.
  if (!editor_window) Open_Editor_Child();
  Open_Transfer_Function_Dialog();
}

void Open_Configuration_Layout() {
  if (!pr_file) return;
  Open_Configuration_Layout_Window(pr_file->Configuration_Type);
}

void Show_Design_Windows(Window owner) {
  Open_Design_Dialog(owner);
  if (spl_plot_window)
    Invalidate_Window(spl_plot_window, nullptr, true);
  else
    Open_SPL_Plotting();
  // Tested again, because opening the plot may have left the handle null.
  if (spl_plot_window) Bring_Window_To_Top(spl_plot_window);
}

void Update_Design_Dialog_Checks() {
  if (!cad_dialog || !pr_file) return;
  // Only the exact value 1 shows a tick; any other number in the project field leaves the box
  // empty.
  Check_Dialog_Button(cad_dialog, ID_SPL_ONLY_EQ, pr_file->SPL_Only_EQ == 1 ? 1 : 0);
  Check_Dialog_Button(cad_dialog, ID_WIDE_WINDOW, wide_window == 1 ? 1 : 0);
}
