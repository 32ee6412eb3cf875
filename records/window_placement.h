#pragma once
// Where every window reopens: the placement rules by which windows write their slot of
// window_placement, the routines that open each MDI child at its slot, the three routines
// that close groups of windows, and the copy of the frame's picture to the clipboard.
#include "records/window_rect.h"
#include "platform/window_types.h"

// The system metrics the placement rules use, read afresh at every message.
struct Placement_Metrics {
  int frame_x;     // sizing-frame width
  int frame_y;     // sizing-frame height
  int caption_y;   // caption height
  int edge_x;      // 3-D edge width
  int edge_y;      // 3-D edge height
  int hscroll_y;   // horizontal scroll bar height
  int usable_width;
  int usable_height;
};

// MDI child, on its move message: (x, y) is its client origin in MDI-client coordinates.
void Apply_Child_Move(Window_Rect& slot, int x, int y, const Placement_Metrics& m);
// MDI child, on its size message: (w, h) is its client size. A window with a horizontal
// scroll bar passes true so that the scroll bar's height is part of the stored height.
void Apply_Child_Size(Window_Rect& slot, int w, int h, bool horizontal_scroll,
                      const Placement_Metrics& m);
// Modeless dialog, on its move message: (x, y) is its client origin in screen coordinates.
// Only the position is stored.
void Apply_Dialog_Move(Window_Rect& slot, int x, int y, const Placement_Metrics& m);

// The layer's metrics and the usable area now.
Placement_Metrics Current_Placement_Metrics();

// The rules applied to slot `slot` of window_placement with the current metrics, straight
// from the lparam of the move or size message; a slot outside the table is ignored.
void Store_Child_Move(int slot, LParam lparam);
void Store_Child_Size(int slot, LParam lparam, bool horizontal_scroll = false);
void Store_Dialog_Move(int slot, LParam lparam);

// Slots of the windows the frame opens (the slot after a layout window's own holds its
// split positions).
enum Placement_Slot : int {
  SLOT_EDITOR = 0,
  SLOT_TRANSFER_FUNCTION = 1,
  SLOT_PEN_COLOUR = 2,
  SLOT_PREFERENCES = 3,
  SLOT_DIFFRACTION = 4,
  SLOT_DIFFRACTION_DIALOG = 5,
  SLOT_CAD_DIALOG = 6,
  SLOT_SPL_PLOTTING = 7,
  SLOT_SPLITTER = 8,
  SLOT_SPLITTER1 = 10,
  SLOT_SPLITTER2 = 12,
  SLOT_PLAYER = 14,
  SLOT_SPLITTER3 = 15,
  SLOT_SPLITTER4 = 19,
  SLOT_WAVE_PLAYER = 21,
  SLOT_PLAY_LIST = 22,
  SLOT_SPLITTER5 = 23,
  SLOT_MLS_IMP = 33,
  SLOT_MLS_SPL = 34,
  SLOT_MLS_CONTROL = 35,
  SLOT_IR_SPL = 58,
  SLOT_IR = 59,
};

// Placeholder title of the windows that set their own title at their first move or size.
inline constexpr char SETTING_FIELDS_TITLE[] = "Setting Internal Fields....";

// ---- Opening MDI children at their slots ----------------------------------------------
// Sends MSG_MDICREATE for a child of `class_name` at the rectangle of `slot`; nullptr when
// there is no MDI client, the class is not registered or the window refused.
Window Open_Child_At_Slot(const char* class_name, const char* title, int slot);
// Each sends MSG_MDICREATE to mdi_client with its class, creation title and the rectangle
// of its slot and stores the result in its handle (nullptr when the class is not
// registered or the window refused to be created). They do not test whether the window is
// already open: callers skip a window whose handle is set.
void Open_szChild_IR();
void Open_szChild_IR_SPL();
void Open_SPL_Plotting();
void Open_Splitter();
void Open_Splitter1();
void Open_Splitter2();
void Open_Splitter3();
void Open_Splitter4();
void Open_Splitter5();
void Open_Editor_Child();
void Open_Diffraction_Child();
void Open_MLS_IMP_Child();
void Open_MLS_SPL_Child();

// ---- Closing groups of windows --------------------------------------------------------
// Each acts only on windows that are open, so calling one twice is harmless.
// Measurement, diffraction, HBT editor and impulse-response windows.
void Close_Tool_Windows();
// Player, playlist and design dialogs, the design plot, the six layout windows and the
// impulse-response windows.
void Close_Design_Windows();
// Preferences, pen colours and impulse-response windows.
void Close_Settings_Windows();
// MDI-destroys `*child` when it is open; the child's destroy message clears the handle,
// and this clears it too in case the child did not.
void Mdi_Destroy(Window* child);
// Destroys a modeless dialog when it is open and clears its handle.
void Destroy_Dialog(Window* dialog);

// ---- Screen copy -------------------------------------------------------------------------
// Copies usable_width x usable_height pixels of the window's area (children and dialogs over
// it included) to the clipboard and says "Screen Copied"; when no bitmap could be made or
// the clipboard did not take it, only the warning beep sounds. Returns 0.
int Copy_Screen_To_Clipboard(Window window);
// The frame window's picture to the clipboard (right click in several windows).
void Copy_Frame_Screen();
