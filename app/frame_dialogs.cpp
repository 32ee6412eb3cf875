#include "app/frame_dialogs.h"

#include "records/frame_handles.h"
#include "app/plot_children.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "platform/dialogs.h"
#include "resources/dialog_templates.h"
#include "platform/windows.h"
#include "tools/baffle_editor_dialog.h"
#include "tools/hbt_editor_dialog.h"

namespace {

// What creating one modeless dialog takes. `dialog_template` and `procedure` stay nullptr
// until the dialog's own module is part of the program.
struct Modeless_Dialog {
  const Dialog_Template* dialog_template;
  Dialog_Proc procedure;
  Window* handle;
  int slot;
  int width;
  int height;
};

const Modeless_Dialog kDesignDialog{nullptr, nullptr, &cad_dialog, SLOT_CAD_DIALOG, 232, 678};
const Modeless_Dialog kPlayerDialog{nullptr, nullptr, &player_dialog, SLOT_PLAYER, 280, 445};
const Modeless_Dialog kWavePlayerDialog{nullptr, nullptr, &wave_player_dialog, SLOT_WAVE_PLAYER,
                                        280, 460};
const Modeless_Dialog kPlayListDialog{nullptr, nullptr, &play_list_dialog, SLOT_PLAY_LIST, 960,
                                      459};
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
  if (!*d.handle) return;
  Move_Window(*d.handle, window_placement[d.slot].X, window_placement[d.slot].Y, d.width,
              d.height, true);
  Show_Window(*d.handle, SHOW_SHOW);
}

}  // namespace

void Open_Design_Dialog(Window owner) { Open_Modeless(kDesignDialog, owner); }
void Open_Player_Dialog() { Open_Modeless(kPlayerDialog, frame_window); }
void Open_Wave_Player_Dialog() { Open_Modeless(kWavePlayerDialog, frame_window); }
void Open_Play_List_Dialog() { Open_Modeless(kPlayListDialog, frame_window); }
void Open_Transfer_Function_Dialog() { Open_Modeless(kTransferFunctionDialog, frame_window); }
void Open_Diffraction_Dialog() { Open_Modeless(kDiffractionDialog, frame_window); }
void Open_MLS_Control_Dialog() { Open_Modeless(kMlsControlDialog, frame_window); }

void Open_HBT_Editor_Pair() {
  if (!editor_window) Open_Editor_Child();
  Open_Transfer_Function_Dialog();
}

void Open_Configuration_Layout() {
  if (!pr_file) return;
  switch (pr_file->Configuration_Type) {
    case 0: if (!splitter1_window) Open_Splitter1(); break;
    case 1: if (!splitter_window) Open_Splitter(); break;
    case 2: if (!splitter2_window) Open_Splitter2(); break;
    case 3: if (!splitter3_window) Open_Splitter3(); break;
    case 4:
    case 5: if (!splitter4_window) Open_Splitter4(); break;
    case 6: if (!splitter5_window) Open_Splitter5(); break;
    default: break;
  }
}

void Show_Design_Windows(Window owner) {
  Open_Design_Dialog(owner);
  if (spl_plot_window)
    Invalidate_Window(spl_plot_window, nullptr, true);
  else
    Open_SPL_Plotting();
  if (spl_plot_window) Bring_Window_To_Top(spl_plot_window);
}

void Update_Design_Dialog_Checks() {
  if (!cad_dialog || !pr_file) return;
  Check_Dialog_Button(cad_dialog, 4910, pr_file->SPL_Only_EQ == 1 ? 1 : 0);
  Check_Dialog_Button(cad_dialog, 20011, wide_window == 1 ? 1 : 0);
}
