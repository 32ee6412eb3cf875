// "Quillon_Plots": which curve families the design plot shows.
#include <algorithm>
#include <iterator>

#include "design/element_dialogs.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "records/design_curves.h"

static_assert(std::size(PLOT_FAMILY_BOXES) == PLOT_FAMILY_COUNT);

namespace {

int g_backup[PLOT_FAMILY_COUNT];

int Family_Of_Box(int id) {
  for (int f = 0; f < PLOT_FAMILY_COUNT; ++f)
    if (PLOT_FAMILY_BOXES[f] == id) return f;
  return -1;
}

}  // namespace

LResult Plot_Control_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam) {
  switch (message) {
    case MSG_INITDIALOG:
      std::copy(std::begin(plot_families), std::end(plot_families), g_backup);
      for (int f = 0; f < PLOT_FAMILY_COUNT; ++f)
        Check_Dialog_Button(dialog, PLOT_FAMILY_BOXES[f], plot_families[f] == 1 ? 1 : 0);
      return 1;
    case MSG_CLOSE:
      End_Dialog(dialog, 1);
      return 1;
    case MSG_COMMAND: {
      const int id = static_cast<int>(Low_Word(wparam));
      if (id == IDOK) {
        End_Dialog(dialog, 1);
      } else if (id == IDCANCEL) {
        std::copy(std::begin(g_backup), std::end(g_backup), plot_families);
        End_Dialog(dialog, 0);
      } else if (const int f = Family_Of_Box(id); f >= 0) {
        plot_families[f] = plot_families[f] == 0 ? 1 : 0;
        Check_Dialog_Button(dialog, id, plot_families[f]);
      } else {
        return 0;
      }
      return 1;
    }
    default:
      return 0;
  }
}
