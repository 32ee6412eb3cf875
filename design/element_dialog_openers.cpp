// Where the element, copy-speaker and plot-control dialogs are opened from: the channel
// panes (a right click on an element) and the toolbox's buttons.
#include "design/channel_store.h"
#include "design/pane_state.h"
#include "design/element_dialogs.h"
#include "design/room_eq_dialog_slot.h"
#include "design/validation.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/window_placement.h"

namespace {

struct Element_Dialog {
  const Dialog_Template* dialog_template;
  Dialog_Proc procedure;
};

Element_Dialog room_eq_dialog{nullptr, nullptr};

// The dialog of an element kind; a null template for kinds without one here.
Element_Dialog Dialog_Of(int kind) {
  switch (kind) {
    case ELEMENT_INPUT: return {&enter_input_port_template, &Enter_Input_Port_Dialog_Proc};
    case ELEMENT_DRIVER: return {&enter_output_port_template, &Enter_Output_Port_Dialog_Proc};
    case ELEMENT_FILTER: return {&enter_behringer_template, &Enter_Behringer_Dialog_Proc};
    case ELEMENT_ROOM_EQ: return room_eq_dialog;
    default: return {nullptr, nullptr};
  }
}

bool Playing() { return playing_flag.load(std::memory_order_relaxed) == 1; }

}  // namespace

void Set_Room_EQ_Dialog(const Dialog_Template* dialog_template, Dialog_Proc procedure) {
  room_eq_dialog = dialog_template && procedure ? Element_Dialog{dialog_template, procedure}
                                                : Element_Dialog{nullptr, nullptr};
}

LResult Open_Element_Dialog(Window owner, int channel, int element) {
  if (!work_channel || element < 0 || element >= Element_List_Length(*work_channel)) return -1;
  const Element_Dialog dialog = Dialog_Of(work_channel->Geometry[element].Element_Kind);
  if (!dialog.dialog_template) return -1;
  selected_element = element;
  modal_dialog_open = 1;
  const LResult result = Dialog_Box(*dialog.dialog_template, owner, dialog.procedure, 0);
  Store_Channel(channel);
  modal_dialog_open = 0;
  return result;
}

LResult Open_Copy_Speaker(Window owner) {
  if (Playing()) return 0;
  return Dialog_Box(copy_speaker_template, owner, &Copy_Speaker_Dialog_Proc, 0);
}

LResult Open_Plot_Control(Window owner) {
  if (Playing()) return 0;
  modal_dialog_open = 1;
  const LResult result = Dialog_Box(plot_control_template, owner, &Plot_Control_Dialog_Proc, 0);
  if (result != 0) {
    // The validation sets which curves are visible from the families just chosen.
    Show_If_Failed(owner, Validate_Network_And_Routing());
    if (spl_plot_window)
      Invalidate_Window(spl_plot_window, nullptr, true);
    else
      Open_SPL_Plotting();
    if (spl_plot_window) Bring_Window_To_Top(spl_plot_window);
  }
  modal_dialog_open = 0;
  return result;
}
