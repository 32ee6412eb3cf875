/*
 * Turns the move and size messages of windows into remembered outer rectangles, and creates MDI
 * children again from those rectangles. The Store routines unpack a message, check the slot and
 * hand the entry of window_placement to an Apply rule, which works only on its arguments. The Open
 * routines read the same table and put the new handle in a global; the Close routines test and
 * clear that global, so a null handle stands for a closed window. The last two routines copy a
 * window's picture to the clipboard.
 */
#include "records/message_boxes.h"
#include "records/window_placement.h"

#include <optional>

#include "records/frame_globals.h"
#include "records/configuration_layouts.h"
#include "records/frame_handles.h"
#include "platform/clipboard.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"

// The frame and caption are taken off because creation needs the outer corner: with a 4-pixel
// frame and a 19-pixel caption, client origin (104, 73) is stored as (100, 50). Only values beyond
// the usable area go back to 0 here; negative ones stay until Apply_Child_Size resets them.
void Apply_Child_Move(Window_Rect& slot, int x, int y, const Placement_Metrics& m) {
  slot.X = x - m.frame_x;
  slot.Y = y - m.caption_y - m.frame_y;
  if (slot.X > m.usable_width) slot.X = 0;
  if (slot.Y > m.usable_height) slot.Y = 0;
}

void Apply_Child_Size(Window_Rect& slot, int w, int h, bool horizontal_scroll,
                      const Placement_Metrics& m) {
  // Both borders count but the caption only once: a 292 x 173 client with a 4-pixel frame and a
  // 19-pixel caption gives 300 x 200, and a 17-pixel scroll bar raises the height to 217.
  slot.Width = w + 2 * m.frame_x;
  slot.Height = h + m.caption_y + 2 * m.frame_y + (horizontal_scroll ? m.hscroll_y : 0);
  if (slot.X < 0 || slot.X > m.usable_width) slot.X = 0;
  if (slot.Y < 0 || slot.Y > m.usable_height) slot.Y = 0;
  if (slot.Width > m.usable_width) slot.Width = m.usable_width;
  if (slot.Height > m.usable_height) slot.Height = m.usable_height;
}

// The border is reckoned as the 3-D edge plus one pixel: edge 2 and caption 19 turn client origin
// (53, 72) into (50, 50).
void Apply_Dialog_Move(Window_Rect& slot, int x, int y, const Placement_Metrics& m) {
  slot.X = x - m.edge_x - 1;
  slot.Y = y - m.caption_y - m.edge_y - 1;
  if (slot.X > m.usable_width) slot.X = 0;
  if (slot.Y > m.usable_height) slot.Y = 0;
}

Placement_Metrics Current_Placement_Metrics() {
  // The values are matched to the fields by position, so this order must follow the declaration of
  // Placement_Metrics.
  return Placement_Metrics{Get_System_Metric(METRIC_CX_FRAME),  Get_System_Metric(METRIC_CY_FRAME),
                           Get_System_Metric(METRIC_CY_CAPTION), Get_System_Metric(METRIC_CX_EDGE),
                           Get_System_Metric(METRIC_CY_EDGE),    Get_System_Metric(METRIC_CY_HSCROLL),
                           usable_width,                         usable_height};
}

namespace {
bool Valid_Slot(int slot) { return slot >= 0 && slot < PLACEMENT_SLOTS; }
}  // namespace

void Store_Child_Move(int slot, LParam lparam) {
  if (!Valid_Slot(slot)) return;
  // The halves are read as signed because a child dragged past the left or top edge reports
  // negative coordinates.
  Apply_Child_Move(window_placement[slot], Low_Signed(lparam), High_Signed(lparam),
                   Current_Placement_Metrics());
}

void Store_Child_Size(int slot, LParam lparam, bool horizontal_scroll) {
  if (!Valid_Slot(slot)) return;
  Apply_Child_Size(window_placement[slot], static_cast<int>(Low_Word(lparam)),
                   static_cast<int>(High_Word(lparam)), horizontal_scroll,
                   Current_Placement_Metrics());
}

void Store_Dialog_Move(int slot, LParam lparam) {
  if (!Valid_Slot(slot)) return;
  Apply_Dialog_Move(window_placement[slot], Low_Signed(lparam), High_Signed(lparam),
                    Current_Placement_Metrics());
}

Window Open_Child_At_Slot(const char* class_name, const char* title, int slot) {
  if (!mdi_client) return nullptr;
  // The slot is not range-checked here as it is in the Store routines, so callers must pass 0 to
  // 89.
  const Window_Rect& r = window_placement[slot];
  // A local is enough, because Send_Message returns only after the request has been handled.
  Mdi_Create_Params params{class_name, title, r.X, r.Y, r.Width, r.Height};
  return reinterpret_cast<Window>(
      Send_Message(mdi_client, MSG_MDICREATE, 0, reinterpret_cast<LParam>(&params)));
}

void Open_szChild_IR() {
  ir_window = Open_Child_At_Slot("szChild_IR", "Impulse Response Window", SLOT_IR);
}
void Open_szChild_IR_SPL() {
  ir_spl_window = Open_Child_At_Slot("szChild_IR_SPL", "Impulse Response SPL Window", SLOT_IR_SPL);
}
void Open_SPL_Plotting() {
  spl_plot_window = Open_Child_At_Slot("SPL_Plotting", SETTING_FIELDS_TITLE, SLOT_SPL_PLOTTING);
}
void Open_Splitter() {
  splitter_window =
      Open_Child_At_Slot("Splitter", "Home Theatre System Configuration", SLOT_SPLITTER);
}
void Open_Splitter1() {
  splitter1_window = Open_Child_At_Slot("Splitter1", "Stereo System Configuration", SLOT_SPLITTER1);
}
void Open_Splitter2() {
  splitter2_window = Open_Child_At_Slot("Splitter2", "Quadro System Configuration", SLOT_SPLITTER2);
}
void Open_Splitter3() {
  splitter3_window = Open_Child_At_Slot("Splitter3", "5.2 BBM System Configuration", SLOT_SPLITTER3);
}
void Open_Splitter4() {
  splitter4_window = Open_Child_At_Slot("Splitter4", "7.2 BBM System Configuration", SLOT_SPLITTER4);
}
void Open_Splitter5() {
  splitter5_window = Open_Child_At_Slot("Splitter5", "2.2 BBM System Configuration", SLOT_SPLITTER5);
}
void Open_Editor_Child() {
  editor_window = Open_Child_At_Slot("Editor_Child", SETTING_FIELDS_TITLE, SLOT_EDITOR);
}
void Open_Diffraction_Child() {
  diffraction_window =
      Open_Child_At_Slot("Diffraction_Child", SETTING_FIELDS_TITLE, SLOT_DIFFRACTION);
}
void Open_MLS_IMP_Child() {
  mls_imp_window = Open_Child_At_Slot("MLS_IMP_Child", SETTING_FIELDS_TITLE, SLOT_MLS_IMP);
}
void Open_MLS_SPL_Child() {
  mls_spl_window = Open_Child_At_Slot("MLS_SPL_Child", SETTING_FIELDS_TITLE, SLOT_MLS_SPL);
}

void Mdi_Destroy(Window* child) {
  if (!*child) return;
  // Without an MDI client no message is sent and only the handle is cleared.
  if (mdi_client) Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(*child), 0);
  *child = nullptr;
}

void Destroy_Dialog(Window* dialog) {
  if (!*dialog) return;
  Destroy_Window(*dialog);
  *dialog = nullptr;
}

void Close_Tool_Windows() {
  Mdi_Destroy(&mls_imp_window);
  Mdi_Destroy(&mls_spl_window);
  Destroy_Dialog(&mls_control_dialog);
  Mdi_Destroy(&diffraction_window);
  Destroy_Dialog(&diffraction_dialog);
  Mdi_Destroy(&editor_window);
  Destroy_Dialog(&transfer_function_dialog);
  // These two windows belong to all three groups; whichever closing routine runs first clears
  // their handles and the others pass over them.
  Mdi_Destroy(&ir_window);
  Mdi_Destroy(&ir_spl_window);
}

void Close_Design_Windows() {
  Destroy_Dialog(&play_list_dialog);
  Destroy_Dialog(&player_dialog);
  Destroy_Dialog(&wave_player_dialog);
  Destroy_Dialog(&cad_dialog);
  Mdi_Destroy(&spl_plot_window);
  Close_Layout_Windows();
  Mdi_Destroy(&ir_window);
  Mdi_Destroy(&ir_spl_window);
}

void Close_Settings_Windows() {
  Mdi_Destroy(&preferences_window);
  Mdi_Destroy(&pen_colour_window);
  Mdi_Destroy(&ir_window);
  Mdi_Destroy(&ir_spl_window);
}

int Copy_Screen_To_Clipboard(Window window) {
  // The picture is taken before the message box opens, so the box cannot appear in it.
  const std::optional<Bitmap> picture = Capture_Window_Area(window, usable_width, usable_height);
  // "Screen Copied" only when the clipboard really holds the picture.
  if (picture && Set_Clipboard_Bitmap(*picture))
    Show_Message_Box(window, "Screen Copied", TQ_MESSAGE_CAPTION, MB_ICONINFORMATION);
  else
    Message_Beep();
  return 0;
}

void Copy_Frame_Screen() { Copy_Screen_To_Clipboard(frame_window); }
