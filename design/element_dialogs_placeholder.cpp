// Stand-ins until the element dialogs land: empty templates whose dialogs close at once with
// IDCANCEL and change nothing.
#include "design/element_dialogs.h"

#include "platform/dialogs.h"

namespace {

// The result 2 is not 0, so Open_Plot_Control still takes its after-dialog path, validating and
// then repainting or opening the plot. Open_Element_Dialog likewise stores the channel whatever
// comes back.
LResult Close_At_Once(Window dialog, Message_Id message) {
  if (message == MSG_INITDIALOG) End_Dialog(dialog, 2);
  return 0;
}

}  // namespace

// Dialog_Of hands out the address of this template, and Open_Element_Dialog returns -1 for a null
// one. It therefore has to exist as an object, however empty, for an input element to count as
// having a dialog.
const Dialog_Template enter_input_port_template{"EnterInputPort", "", "MS Sans Serif", 8,
                                                0, 0, 10, 10, 0, {}};
const Dialog_Template enter_output_port_template{"EnterOutputPort", "", "MS Sans Serif", 8,
                                                 0, 0, 10, 10, 0, {}};
const Dialog_Template enter_behringer_template{"EnterBehringer", "", "MS Sans Serif", 8,
                                               0, 0, 10, 10, 0, {}};
const Dialog_Template copy_speaker_template{"Quillon_Copy_Speaker", "", "MS Sans Serif", 8,
                                            0, 0, 10, 10, 0, {}};
const Dialog_Template plot_control_template{"Quillon_Plots", "", "MS Sans Serif", 8,
                                            0, 0, 10, 10, 0, {}};

LResult Enter_Input_Port_Dialog_Proc(Window d, Message_Id m, WParam, LParam) {
  return Close_At_Once(d, m);
}
LResult Enter_Output_Port_Dialog_Proc(Window d, Message_Id m, WParam, LParam) {
  return Close_At_Once(d, m);
}
LResult Enter_Behringer_Dialog_Proc(Window d, Message_Id m, WParam, LParam) {
  return Close_At_Once(d, m);
}
LResult Copy_Speaker_Dialog_Proc(Window d, Message_Id m, WParam, LParam) {
  return Close_At_Once(d, m);
}
LResult Plot_Control_Dialog_Proc(Window d, Message_Id m, WParam, LParam) {
  return Close_At_Once(d, m);
}
