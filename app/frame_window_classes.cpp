// The window classes of the program, registered at start-up in this order. Opening a
// window whose class is not registered creates nothing and leaves its handle 0.
#include "design/room_eq_dialog_slot.h"
#include "measure/mls_diffraction_run.h"
#include "measure/room_eq_dialog.h"
#include "resources/room_eq_template.h"
#include "app/frame_window.h"
#include "records/driver_file.h"
#include "records/gdi_objects.h"
#include "app/pen_colours_window.h"
#include "measure/mls_pen_colours_slot.h"
#include "measure/mls_windows.h"
#include "fir/ir_child_windows.h"
#include "design/spl_plot_window.h"
#include "app/preferences_window.h"
#include "platform/icons.h"
#include "platform/windows.h"
#include "records/frame_handles.h"
#include "design/channel_panes.h"
#include "design/layout_windows.h"
#include "app/frame_commands.h"
#include "tools/diffraction_plot.h"
#include "tools/hbt_editor_plot.h"

namespace {

// A click on the diffraction plot opens the pen colour window, as "Pen Colours" does.
void Open_Pen_Colours_From_Plot() { Pen_Colours_Command(frame_window); }

// The MLS page's "Pen Colours" button raises the window when it is already open.
void Raise_Or_Open_Pen_Colours() {
  // An open window is only raised: opening a second one would overwrite pen_colour_window and lose
  // the first handle.
  if (pen_colour_window) {
    Bring_Window_To_Top(pen_colour_window);
    return;
  }
  Open_PenColour_Child();
  // Has the frame paint its pending area at once instead of waiting for the message loop.
  Update_Window(frame_window);
}

enum class Background { button_face, window, plot };

// One row of the class table. The background is kept as a kind, not a colour, because the system
// colours are known only at run time; window_words is passed on unchanged.
struct Class_Entry {
  const char* name;
  Window_Proc procedure;
  Background background;
  int window_words;
};

// Called once per row during registration, so a class gets the system colours in force at
// start-up.
Colour Colour_Of(Background background) {
  switch (background) {
    case Background::button_face: return Get_System_Colour(COLOUR_BUTTON_FACE);
    case Background::window: return Get_System_Colour(COLOUR_WINDOW);
    case Background::plot: return BACKGROUND_COLOUR;
  }
  // Reached only for a value outside the three enumerators, so that every path returns a colour.
  return BACKGROUND_COLOUR;
}

// A name here must match the string a window is opened with, as "PenColour_Child" does in
// Open_PenColour_Child. A new kind of child window needs a row here before it can be opened.
const Class_Entry kClasses[] = {
    {FRAME_CLASS, &Frame_Proc, Background::button_face, 0},
    {"SPL_Plotting", &SPL_Plotting_Proc, Background::plot, 0},
    {"Splitter", &Splitter_Proc, Background::window, 2},
    {"Splitter1", &Splitter1_Proc, Background::window, 2},
    {"Splitter2", &Splitter2_Proc, Background::window, 2},
    {"Splitter3", &Splitter3_Proc, Background::window, 2},
    {"Splitter4", &Splitter4_Proc, Background::window, 2},
    {"Splitter5", &Splitter5_Proc, Background::window, 2},
    {"Pane 1", &Pane_Proc_FL, Background::window, 2},
    {"Pane 2", &Pane_Proc_CC, Background::window, 2},
    {"Pane 3", &Pane_Proc_FR, Background::window, 2},
    {"Pane 4", &Pane_Proc_RL, Background::window, 2},
    {"Pane 5", &Pane_Proc_SB, Background::window, 2},
    {"Pane 6", &Pane_Proc_RR, Background::window, 2},
    {"Pane 7", &Pane_Proc_SB2, Background::window, 2},
    {"Pane 8", &Pane_Proc_SL, Background::window, 2},
    {"Pane 9", &Pane_Proc_SR, Background::window, 2},
    {"Editor_Child", &Editor_Child_Proc, Background::plot, 2},
    {"Diffraction_Child", &Diffraction_Child_Proc, Background::plot, 2},
    {"PenColour_Child", &PenColour_Child_Proc, Background::button_face, 2},
    {"Preferences_Child", &Preferences_Child_Proc, Background::plot, 2},
    {"MLS_SPL_Child", &MLS_SPL_Child_Proc, Background::plot, 2},
    {"MLS_IMP_Child", &MLS_IMP_Child_Proc, Background::plot, 2},
    {"szChild_IR", &szChild_IR_Proc, Background::plot, 2},
    {"szChild_IR_SPL", &szChild_IR_SPL_Proc, Background::plot, 2},
};

}  // namespace

// Has to run before the first window is opened. The hooks are set ahead of the loop, so they are
// in place whatever the registrations return.
int Register_Window_Classes() {
  // The panes open the room equaliser through design's slot; it lives above them.
  Set_Room_EQ_Dialog(&room_eq_template, &Room_EQ_Dialog_Proc);
  // Loaded before the loop because every row takes its icon from app_icon.
  app_icon = Load_Application_Icon();
  // These function pointers let code in the lower modules reach the pen colour window and the
  // diffraction plot without including the headers of the app.
  diffraction_plot_left_click = &Open_Pen_Colours_From_Plot;
  mls_pen_colours_opener = &Raise_Or_Open_Pen_Colours;
  before_driver_record_replaced = &Cancel_Diffraction_Add;
  int registered = 0;
  for (const Class_Entry& entry : kClasses) {
    Window_Class window_class;
    window_class.name = entry.name;
    window_class.procedure = entry.procedure;
    window_class.background = Colour_Of(entry.background);
    window_class.window_words = entry.window_words;
    window_class.icon = app_icon;
    // A refused class does not stop the loop. The table has 25 rows, so one refusal gives 24 while
    // the rows after it are still tried.
    if (Register_Window_Class(window_class)) ++registered;
  }
  return registered;
}
