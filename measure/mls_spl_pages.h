#pragma once
// The four pages of the MLS frequency window, one per tab: measured responses (0),
// calibration curves (1), processing buffers (2) and the compare copies (3). Each paints the
// frequency plot in its own mode. Pages 0..2 show the level and phase under the mouse in the
// window title and, on a click, copy the curve pair under the mouse into the next two
// compare slots (mls_curves 30..49); page 3 shows those copies and clears them. UI thread
// only.
#include <string>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/window_types.h"

inline constexpr int MLS_SPL_PAGES = 4;
inline constexpr int COMPARE_FIRST_SLOT = 30;
inline constexpr int COMPARE_SLOTS = 20;

// Compare slots filled (0..20); the next copy goes to slot 30 + compare_count. Only Clear
// sets it back to 0. It and the picks last for the whole run of the program.
extern int compare_count;
extern int picked_measured_slot;     // page 0: 0..9
extern int picked_calibration_slot;  // page 1: 0 microphone, 2 preamplifier
extern int picked_process_curve;     // page 2: 0, 2, .., 10 (buffers 1..5, master)
extern Window compare_clear_button;  // page 3's "Clear" while the page exists

LResult Measured_Spl_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                      LParam lparam);
LResult Calibration_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                     LParam lparam);
LResult Post_Processing_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                         LParam lparam);
LResult Compare_Plots_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                       LParam lparam);

// Creates the page of tab `page` (0..3) inside the frequency window; no page for another
// index.
Window Create_MLS_SPL_Page(Window spl_window, int page);

// The title of pages 0..2 for a mouse position in page coordinates: the read-out of the
// picked curve inside the plot, the resting title outside it.
std::string MLS_SPL_Readout_Title(int page, int x, int y);

// A click on pages 0..2 at a page position. `title` is what the window title becomes ("":
// unchanged); `copied_slot` the compare slot of the level copy made, -1 when none.
struct MLS_Curve_Pick {
  std::string title;
  int copied_slot = -1;
};
MLS_Curve_Pick Pick_MLS_Curve(int page, int x, int y);

// Page 3's "Clear": hides the compare copies and starts filling again at slot 30. The
// copied values stay until they are overwritten.
void Clear_Compare_Curves();
