// "Quillon_Plots": which curve families the design plot shows.
#include <iterator>

#include "design/element_dialogs.h"
#include "design/flag_dialogs.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "records/design_curves.h"

// Both lookups below index the box table by family number up to PLOT_FAMILY_COUNT, so a table of
// another length stops the build.
static_assert(std::size(PLOT_FAMILY_BOXES) == PLOT_FAMILY_COUNT);

namespace {

int g_backup[PLOT_FAMILY_COUNT];

int Family_Of_Box(int id) {
  for (int f = 0; f < PLOT_FAMILY_COUNT; ++f)
    if (PLOT_FAMILY_BOXES[f] == id) return f;
  return -1;
}

int Box_Of_Family(int family) { return PLOT_FAMILY_BOXES[family]; }

// A click toggles its family: 0 becomes 1, anything else 0.
bool Toggle(Window dialog, int id) {
  const int f = Family_Of_Box(id);
  // An id outside the table leaves before plot_families is touched, as -1 would index ahead of the
  // array.
  if (f < 0) return false;
  plot_families[f] = plot_families[f] == 0 ? 1 : 0;
  // The box is set from the flag just stored, so a stored 5 becomes 0 and the box follows that 0.
  Check_Dialog_Button(dialog, id, plot_families[f]);
  return true;
}

}  // namespace

LResult Plot_Control_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam) {
  static const Flag_Dialog kTable{plot_families, g_backup, PLOT_FAMILY_COUNT, &Box_Of_Family,
                                  nullptr, &Toggle};
  return Flag_Dialog_Message(kTable, dialog, message, wparam);
}
