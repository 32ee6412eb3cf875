/*
 * Runs the dialog page that edits and shows the complex buffers. The dialog procedure hands a
 * control's id to Page_Command, which for example stores an operand's text, flips a visibility
 * flag or runs a command, whose Process_Outcome then decides between a message box and a repaint.
 * The diffraction sweep spans many messages: its button starts it, a timer polls it, and data
 * commands are refused until it ends. Thumbnails are drawn over static controls whose handles
 * Init_Page collects and MSG_DESTROY clears, so drawing does nothing once the page is gone.
 */
#include "measure/mls_process_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "measure/mls_diffraction_run.h"
#include "measure/mls_pen_colours_slot.h"
#include "measure/mls_process_commands.h"
#include "measure/mls_view_state.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/print_window.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"

Window thumbnail_statics[PROCESS_BUFFERS] = {};

namespace {

constexpr std::uintptr_t kProgressTimer = 1;
constexpr unsigned kProgressPeriodMs = 100;
constexpr char kDiffractionCaption[] = "Add Diffraction To ";
constexpr char kCancelCaption[] = "Cancel Diffraction";

// An operand edit, its global and the characters taken from it.
struct Operand_Edit {
  int id;
  char* text;
  // Without the terminator: `text` needs room for one char more, and the 16-byte array in
  // Take_Operand limits this to 15.
  int characters;
};
// In the order the page fills them.
const Operand_Edit kOperands[] = {
    {ID_PROCESS_COPY_DESTINATION, copy_target_text, 4},
    {ID_PROCESS_DB_VALUE, buffer_gain_text, 4},
    {ID_PROCESS_DB_DESTINATION, buffer_gain_target_text, 4},
    {ID_PROCESS_DELAY_VALUE, buffer_delay_text, 7},
    {ID_PROCESS_DELAY_DESTINATION, buffer_delay_target_text, 4},
    {ID_PROCESS_MERGE_FREQUENCY, merge_frequency_text, 9},
    {ID_PROCESS_MERGE_SOURCE_1, merge_first_text, 4},
    {ID_PROCESS_MERGE_SOURCE_2, merge_second_text, 4},
    {ID_PROCESS_PHASE_SOURCE_1, phase_source_1_text, 4},
    {ID_PROCESS_PHASE_SOURCE_2, phase_source_2_text, 4},
    {ID_PROCESS_DIFFRACTION_DESTINATION, diffraction_target_text, 4},
};

const Operand_Edit* Find_Operand(int id) {
  for (const Operand_Edit& e : kOperands)
    if (e.id == id) return &e;
  return nullptr;
}

// Copies the edit's text to its global whenever the edit sends a command, so that the commands
// need no access to the controls. The zeroed array pads a short text: "12" with 4 characters is
// stored as '1', '2' and three zeros.
void Take_Operand(Window dialog, const Operand_Edit& e) {
  Enable_Window(Get_Dialog_Item(dialog, e.id), true);
  char text[16] = {};
  Get_Dialog_Item_Text(dialog, e.id, text, static_cast<std::size_t>(e.characters) + 1);
  std::memcpy(e.text, text, static_cast<std::size_t>(e.characters));
  e.text[e.characters] = '\0';
}

void Repaint_Curves() {
  if (mls_spl_window) Invalidate_Window(mls_spl_window, nullptr, true);
}

void Draw_Thumbnails() {
  if (!Process_Buffers_Allocated()) return;
  for (int k = 1; k <= PROCESS_BUFFERS; ++k) Draw_Buffer_Thumbnail(k);
}

Line_Style Thumbnail_Style(float type) {
  if (type == 2.0f) return Line_Style::Dot;
  if (type == 3.0f) return Line_Style::Dash;
  return Line_Style::Solid;
}

int Colour_Part(float v) { return std::clamp(static_cast<int>(v), 0, 255); }

// Toggles a Visible between 0 and 1.0 and its box to match.
void Toggle_Visible(Window dialog, int id, Curve_Buffer& curve) {
  // Anything but exactly 1.0 counts as hidden, so a click then shows the curve. For a buffer only
  // the real curve's flag changes, the same one Init_Page reads for the box.
  curve.Visible = curve.Visible == 1.0f ? 0.0f : 1.0f;
  Check_Dialog_Button(dialog, id, curve.Visible == 1.0f ? 1 : 0);
  Repaint_Curves();
}

void Show_Outcome(Window dialog, const Process_Outcome& outcome) {
  if (!outcome.refusal.empty()) {
    Show_Box_Message(frame_window, outcome.refusal);
    return;
  }
  // The range test matters because 0 means that no buffer was shown, and would index before the
  // first static.
  if (outcome.shown_buffer >= 1 && outcome.shown_buffer <= PROCESS_BUFFERS) {
    Set_Focus(thumbnail_statics[outcome.shown_buffer - 1]);
    Check_Dialog_Button(dialog, ID_PROCESS_SHOW_FIRST + outcome.shown_buffer - 1, 1);
  }
  Repaint_Curves();
  if (outcome.thumbnails) Draw_Thumbnails();
}

void Show_Diffraction_Idle(Window dialog) {
  Set_Dialog_Item_Text(dialog, ID_PROCESS_ADD_DIFFRACTION, kDiffractionCaption);
  Set_Dialog_Item_Text(dialog, ID_PROCESS_DIFFRACTION_PROGRESS, "");
}

void Show_Diffraction_Progress(Window dialog) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %% done", Diffraction_Add_Percent());
  Set_Dialog_Item_Text(dialog, ID_PROCESS_DIFFRACTION_PROGRESS, text);
}

// The button starts the sweep, or cancels the one that runs.
void Diffraction_Button(Window dialog) {
  if (Diffraction_Add_Running()) {
    Cancel_Diffraction_Add();
    Kill_Timer(dialog, kProgressTimer);
    Show_Diffraction_Idle(dialog);
    return;
  }
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  if (!plan.refusal.empty()) {
    Show_Box_Message(frame_window, plan.baffle_message);
    Show_Box_Message(frame_window, plan.refusal);
    return;
  }
  // Caption and timer change only after a successful start, so a failed one leaves the button
  // ready for another try.
  if (!Start_Diffraction_Add(plan)) return;
  Set_Dialog_Item_Text(dialog, ID_PROCESS_ADD_DIFFRACTION, kCancelCaption);
  Show_Diffraction_Progress(dialog);
  Set_Timer(dialog, kProgressTimer, kProgressPeriodMs);
}

void Diffraction_Tick(Window dialog) {
  if (!Diffraction_Add_Running()) {  // cancelled from elsewhere
    Kill_Timer(dialog, kProgressTimer);
    Show_Diffraction_Idle(dialog);
    return;
  }
  const Diffraction_Add_End end = Finish_Diffraction_Add();
  if (!end.ended) {
    Show_Diffraction_Progress(dialog);
    return;
  }
  // The timer stops before a box can open, so no further tick asks for the finished sweep while
  // the refusal is being read.
  Kill_Timer(dialog, kProgressTimer);
  Show_Diffraction_Idle(dialog);
  if (!end.refusal.empty())
    Show_Box_Message(frame_window, end.refusal);
  else
    Repaint_Curves();
}

// Fills the controls from shared state that outlives the page. Sign boxes, thumbnail handles and
// operands come first because they do not need the curves; the Show boxes read the curves' flags
// and are skipped until the buffers exist.
void Init_Page(Window dialog) {
  for (int i = 0; i < SIGN_FLAG_COUNT; ++i)
    Check_Dialog_Button(dialog, ID_PROCESS_SIGN_FIRST + i, buffer_sign_flags[i]);
  for (int k = 0; k < PROCESS_BUFFERS; ++k)
    thumbnail_statics[k] = Get_Dialog_Item(dialog, ID_PROCESS_THUMBNAIL_FIRST + k);
  for (const Operand_Edit& e : kOperands) {
    Edit_Set_Limit(Get_Dialog_Item(dialog, e.id), e.characters);
    Set_Dialog_Item_Text(dialog, e.id, e.text);
  }
  Show_Diffraction_Idle(dialog);
  Check_Dialog_Button(dialog, ID_PROCESS_SHOW_PHASE, show_measured_phase == 1 ? 1 : 0);
  if (!Process_Buffers_Allocated()) return;
  for (int k = 1; k <= PROCESS_BUFFERS; ++k)
    Check_Dialog_Button(dialog, ID_PROCESS_SHOW_FIRST + k - 1,
                        Process_Real(k).Visible == 1.0f ? 1 : 0);
  Check_Dialog_Button(dialog, ID_PROCESS_SHOW_MASTER,
                      Process_Real(PROCESS_MASTER).Visible == 1.0f ? 1 : 0);
  const Curve_Buffer* measured = Measured_Level_Curve();
  Check_Dialog_Button(dialog, ID_PROCESS_SHOW_DRIVER,
                      measured && measured->Visible == 1.0f ? 1 : 0);
}

void Show_Driver_Toggle(Window dialog) {
  Curve_Buffer* level = Measured_Level_Curve();
  Curve_Buffer* phase = Measured_Phase_Curve();
  if (!level || !phase) return;
  // Both curves take the inverse of the level's flag, so they end up equal even if they differed
  // before: level 1 and phase 0 become 0 and 0.
  const float visible = level->Visible == 1.0f ? 0.0f : 1.0f;
  level->Visible = phase->Visible = visible;
  Check_Dialog_Button(dialog, ID_PROCESS_SHOW_DRIVER, visible == 1.0f ? 1 : 0);
  Repaint_Curves();
}

// The command that changes buffers or the driver record for control `id`; nullptr for
// the page's other controls.
using Data_Command = Process_Outcome (*)();
template <int K>
Process_Outcome Load_Buffer() { return Load_Driver_Into_Buffer(K); }
template <int K>
Process_Outcome Clear_Buffer() { return Clear_Process_Buffer(K); }

// Load and clear buttons alternate in consecutive ids, so the offset from the first one indexes
// the table: offset 4 loads buffer 3 and offset 5 clears it. The resource ids must keep this
// order.
Data_Command Data_Command_Of(int id) {
  static constexpr Data_Command loads[2 * PROCESS_BUFFERS] = {
      &Load_Buffer<1>, &Clear_Buffer<1>, &Load_Buffer<2>, &Clear_Buffer<2>, &Load_Buffer<3>,
      &Clear_Buffer<3>, &Load_Buffer<4>, &Clear_Buffer<4>, &Load_Buffer<5>, &Clear_Buffer<5>};
  if (id >= ID_PROCESS_LOAD_FIRST && id < ID_PROCESS_LOAD_FIRST + 2 * PROCESS_BUFFERS)
    return loads[id - ID_PROCESS_LOAD_FIRST];
  switch (id) {
    case ID_PROCESS_EXECUTE: return &Sum_Buffers_Into_Master;
    case ID_PROCESS_MERGE: return &Merge_Buffers_Into_Master;
    case ID_PROCESS_ADD_DB: return &Add_Level_To_Destination;
    case ID_PROCESS_ADD_DELAY: return &Add_Delay_To_Destination;
    case ID_PROCESS_COPY_MASTER: return &Copy_Master_Buffer;
    case ID_PROCESS_PHASE_DIFFERENCE: return &Show_Phase_Difference;
    case ID_PROCESS_CLEAR_SCREEN: return &Clear_Process_Screen;
    default: return nullptr;
  }
}

// Runs the data command of `id`, refused while the sweep runs; false when `id` has none.
bool Run_Data_Command(Window dialog, int id) {
  const Data_Command command = Data_Command_Of(id);
  if (!command) return false;
  // A refused command still counts as handled, so Page_Command does not go on to its switch.
  if (Diffraction_Add_Running())
    Show_Warning(frame_window, DIFFRACTION_ADD_BUSY);
  else
    Show_Outcome(dialog, command());
  return true;
}

// The order of the tests matters: operand edits are stored even before the buffers exist, while
// other controls are ignored until then. Sign and Show boxes do not pass through Run_Data_Command,
// so they keep working during a sweep.
void Page_Command(Window dialog, int id) {
  if (const Operand_Edit* e = Find_Operand(id)) return Take_Operand(dialog, *e);
  if (!Process_Buffers_Allocated()) return;
  if (id >= ID_PROCESS_SIGN_FIRST && id < ID_PROCESS_SIGN_FIRST + SIGN_FLAG_COUNT) {
    const int index = id - ID_PROCESS_SIGN_FIRST;
    Click_Sign_Box(index);
    Check_Dialog_Button(dialog, id, buffer_sign_flags[index]);
    // The boxes come in pairs, so index ^ 1 is the partner: 4 gives 5 and 5 gives 4. It is redrawn
    // because the click may have cleared its flag.
    Check_Dialog_Button(dialog, ID_PROCESS_SIGN_FIRST + (index ^ 1), buffer_sign_flags[index ^ 1]);
    return;
  }
  if (id >= ID_PROCESS_SHOW_FIRST && id < ID_PROCESS_SHOW_FIRST + PROCESS_BUFFERS)
    return Toggle_Visible(dialog, id, Process_Real(id - ID_PROCESS_SHOW_FIRST + 1));
  if (Run_Data_Command(dialog, id)) return;
  switch (id) {
    case ID_PROCESS_SHOW_MASTER: Toggle_Visible(dialog, id, Process_Real(PROCESS_MASTER)); return;
    case ID_PROCESS_SHOW_PHASE:
      show_measured_phase = show_measured_phase == 1 ? 0 : 1;
      Check_Dialog_Button(dialog, id, show_measured_phase);
      Repaint_Curves();
      return;
    case ID_PROCESS_SHOW_DRIVER: Show_Driver_Toggle(dialog); return;
    case ID_PROCESS_ADD_DIFFRACTION: Diffraction_Button(dialog); return;
    case ID_PROCESS_PRINT:
      if (frame_window) Print_Window(frame_window, dialog);
      return;
    case ID_PROCESS_PEN_COLOURS:
      if (mls_pen_colours_opener) mls_pen_colours_opener();
      return;
    default: return;
  }
}

}  // namespace

void Paint_Buffer_Thumbnail(int k, Drawing_Context& dc, Rect client) {
  dc.Rectangle(client.left, client.top, client.right, client.bottom);
  const Curve_Buffer& re = Process_Real(k);
  const Curve_Buffer& im = Process_Imaginary(k);
  const Pen old = dc.Select_Pen(
      Create_Pen(Thumbnail_Style(re.Type), 1,
                 Make_Colour(Colour_Part(re.Red), Colour_Part(re.Green), Colour_Part(re.Blue))));
  const int last = std::min(8 * block_size, CURVE_BINS - 1);
  const float* grid_end = plot_freq_grid + PLOT_GRID_POINTS;
  // One polyline per run from the first column on: the walk of moves and lines in one call (a line
  // to the point just moved to draws nothing).
  std::vector<Point> line;
  line.reserve(static_cast<std::size_t>(last) + 1);
  for (int i = 0; i <= last; ++i) {
    const float* at = std::upper_bound(static_cast<const float*>(plot_freq_grid), grid_end,
                                       bin_freq_grid[i]);
    // The bin lies at or above the last column's frequency, so no column is left for it.
    if (at == grid_end) continue;
    const int j = static_cast<int>(at - plot_freq_grid);
    // In single precision, as the buffers are: 1 + 0j then lies exactly on 15.
    const float r = re.values[i], m = im.values[i];
    // 5 log10 of the squared magnitude is half the level in dB: re = 10, im = 0 gives 100, so y =
    // 15 - 10 = 5. The 1e-13 keeps the logarithm finite for a zero bin, where 15 + 65 = 80 is
    // clamped to 45.
    const float y = std::clamp(15.0f - 5.0f * std::log10(r * r + m * m + 1e-13f), 0.0f, 45.0f);
    // About 17 columns share one pixel: column 510 gives 30.6, cut to 30, plus the margin of 2.
    const Point p{client.left + 2 + static_cast<int>(0.06f * j), client.top + static_cast<int>(y)};
    // A bin in column 0 starts a new run; drawing the collected line first keeps a stroke from
    // running back across the thumbnail.
    if (j == 0 && !line.empty()) {
      dc.Polyline(line);
      line.clear();
    }
    // Most bins share a pixel with the one before; a repeated vertex draws nothing.
    if (line.empty() || !(line.back() == p)) line.push_back(p);
  }
  if (!line.empty()) dc.Polyline(line);
  dc.Select_Pen(old);
}

// Makes the static repaint itself at once and then draws on top; a paint left pending would wipe
// the curve afterwards. k indexes the handles unchecked, so it must be 1..5.
int Draw_Buffer_Thumbnail(int k) {
  Window control = thumbnail_statics[k - 1];
  if (!control) return 0;
  Invalidate_Window(control, nullptr, true);
  Update_Window(control);
  Drawing_Context* dc = Get_DC(control);
  if (!dc) return 0;
  Paint_Buffer_Thumbnail(k, *dc, Get_Client_Rect(control));
  Release_DC(control, dc);
  return 0;
}

LResult TAB_MLS_Process_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam) {
  (void)lparam;
  switch (message) {
    case MSG_INITDIALOG: Init_Page(dialog); return 1;
    case MSG_PAINT: Draw_Thumbnails(); return 0;
    case MSG_RBUTTONDOWN: Copy_Screen_To_Clipboard(frame_window); return 1;
    // The low word is the control's id. The notification code in the high word is dropped, so
    // Page_Command treats different notifications of one control alike.
    case MSG_COMMAND: Page_Command(dialog, static_cast<int>(Low_Word(wparam))); return 1;
    case MSG_TIMER:
      if (wparam == kProgressTimer) Diffraction_Tick(dialog);
      return 0;
    case MSG_DESTROY:
      Cancel_Diffraction_Add();
      for (Window& w : thumbnail_statics) w = nullptr;
      // Cleared only while it still names this dialog, so the handle of another page survives.
      if (mls_page_dialog == dialog) mls_page_dialog = nullptr;
      return 0;
    default: return 0;
  }
}

// Returns whatever page mls_page_dialog already holds, so the old page must be destroyed before
// this can create a new one. After a failed creation the handle stays null and the next call tries
// again.
Window Create_MLS_Process_Page(Window dialog) {
  if (mls_page_dialog) return mls_page_dialog;
  mls_page_dialog = Create_Dialog(mls_process_template, dialog, TAB_MLS_Process_Dialog_Proc, 0);
  if (mls_page_dialog) Show_Window(mls_page_dialog, SHOW_SHOW);
  return mls_page_dialog;
}
