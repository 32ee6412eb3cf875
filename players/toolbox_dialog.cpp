#include "players/toolbox_dialog.h"

#include <algorithm>
#include <cstring>

#include "design/channel_panes.h"
#include "design/channel_store.h"
#include "design/edit_tool.h"
#include "design/element_dialogs.h"
#include "design/element_symbols.h"
#include "design/frequency_grids.h"
#include "design/pane_state.h"
#include "design/solver.h"
#include "design/validation.h"
#include "engine/engine_controls.h"
#include "engine/re_record.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "players/player_engine_control.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/message_boxes.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "resources/toolbox_template.h"

namespace {

constexpr int kChannelButtons[CHANNEL_COUNT] = {
    ID_CHANNEL_FRONT_LEFT, ID_CHANNEL_CENTRE,    ID_CHANNEL_FRONT_RIGHT,
    ID_CHANNEL_REAR_LEFT,  ID_CHANNEL_SUB,       ID_CHANNEL_REAR_RIGHT,
    ID_CHANNEL_SUB_2,      ID_CHANNEL_SIDE_LEFT, ID_CHANNEL_SIDE_RIGHT};  // index channel - 1

bool Playing() { return playing_flag.load() == 1; }

// The design plot repainted when open, else opened; then on top.
void Refresh_SPL_Plot() {
  if (spl_plot_window)
    Invalidate_Window(spl_plot_window, nullptr, true);
  else
    Open_SPL_Plotting();
  if (spl_plot_window) Bring_Window_To_Top(spl_plot_window);
}

// The solver must never run on an empty frequency grid: when the engine set-up has not
// filled the grids, they are filled here from the project's block size and rate.
void Fill_Grids_When_Empty() {
  if (bin_freq_grid[1] > 0.0f) return;
  Set_Block_Geometry(TQ_Buffer_Size);
  const int rate = pr_file ? Sample_Rate_For_Index(pr_file->TQ_Sampling) : 0;
  Build_Bin_Grid(rate > 0 ? rate : 48000);
  Build_Plot_Grids(plot_fmin_index, plot_fmax_index);
}

void Set_Tool(Window dialog, int tool) {
  End_Pane_Gesture();
  edit_tool = tool;
  if (tool == TOOL_MOVE && work_channel) {
    // Even when Move was the tool already: a new pick starts from no marks.
    for (Element_Geometry& g : work_channel->Geometry) g.Selected = 0;
    for (Wire& w : work_channel->Wires) w.Move_Tag = 0;
  }
  for (int channel = CHANNEL_FL; channel <= CHANNEL_SR; ++channel)
    if (Channel_Record* r = Channel_Record_Of(channel)) r->Edit_Tool = edit_tool;
  Update_Tool_Buttons(dialog);
}

void Toggle_Box(Window dialog, int id, int& flag) {
  flag = flag == 1 ? 0 : 1;
  Check_Dialog_Button(dialog, id, flag);
}

void Press_Channel_Button(int channel) {
  End_Pane_Gesture();
  active_channel = channel;
  Load_Channel(channel);
  if (Show_If_Failed(frame_window, Validate_Network_And_Routing()) != 0) return;
  Show_If_Failed(frame_window, Solve_Channel_Network());  // the plot shows what was solved
  Refresh_SPL_Plot();
  Invalidate_Pane_Windows();
}

// A palette release arms the placing of the element of its row.
void Palette_Click(Window dialog, Point p) {
  if (!(0 < p.x && p.x < PALETTE_WIDTH && 0 < p.y && p.y < PALETTE_ROW_HEIGHT * PALETTE_ROWS))
    return;
  End_Pane_Gesture();
  drag_state.Armed = 1;
  drag_state.Wire_Pending = 0;
  // A release exactly on a row boundary keeps the kind armed before.
  if (p.y % PALETTE_ROW_HEIGHT != 0) drag_state.Armed_Kind = p.y / PALETTE_ROW_HEIGHT + 1;
  const int kind = drag_state.Armed_Kind;
  if (Window palette = Get_Dialog_Item(dialog, ID_PALETTE)) {
    if (Drawing_Context* dc = Get_DC(palette)) {
      Paint_Element_Palette(*dc);
      if (kind >= ELEMENT_DRIVER && kind <= ELEMENT_ROOM_EQ) {
        dc->Fill_Rect({0, PALETTE_ROW_HEIGHT * (kind - 1), PALETTE_WIDTH, PALETTE_ROW_HEIGHT * kind},
                      brush_cyan);
        const Pen pen = dc->Select_Pen(pen_black);
        const Point at = Palette_Symbol_Point(kind);
        Draw_Element_Symbol(kind, *dc, at.x, at.y);
        dc->Select_Pen(pen);
      }
      Release_DC(palette, dc);
    }
  }
  edit_tool = TOOL_DRAW;
  Update_Tool_Buttons(dialog);
}

void Paint_Palette(Window dialog) {
  Window palette = Get_Dialog_Item(dialog, ID_PALETTE);
  if (!palette) return;
  Invalidate_Window(palette, nullptr, true);
  if (Drawing_Context* dc = Begin_Paint(palette)) {
    Paint_Element_Palette(*dc);
    End_Paint(palette, dc);
  }
}

void Open_Toolbox(Window dialog) {
  // Copy Speaker offers Front Left onto Front Left until the user chooses otherwise; the
  // other choices stay as the run left them.
  copy_speaker_flags[0] = 1;
  copy_speaker_flags[COPY_SPEAKER_ROWS] = 1;
  // The palette's six rows need 40 x 240 pixels at the dialog's client origin, whatever
  // the template's font makes of its dialog units.
  if (Window palette = Get_Dialog_Item(dialog, ID_PALETTE))
    Move_Window(palette, 0, 0, PALETTE_WIDTH, PALETTE_ROW_HEIGHT * PALETTE_ROWS, true);
  Check_Dialog_Button(dialog, ID_SHOW_NODES, show_nodes == 1);
  Check_Dialog_Button(dialog, ID_SHOW_RASTER, show_raster == 1);
  Check_Dialog_Button(dialog, ID_SPL_ONLY_EQ, pr_file && pr_file->SPL_Only_EQ == 1);
  Check_Dialog_Button(dialog, ID_WIDE_WINDOW, wide_window == 1);
  Check_Dialog_Button(dialog, PLAYER_RE_RECORD, engine_controls.re_record.load() == 1);
  Update_Tool_Buttons(dialog);
  Fill_Grids_When_Empty();
}

// The design half's commands; true when the id is one of them.
bool Design_Command(Window dialog, int id) {
  if (const int channel = Channel_Of_Button(id)) {
    if (!Playing()) Press_Channel_Button(channel);
    return true;
  }
  switch (id) {
    case ID_TOOL_DRAW: if (!Playing()) Set_Tool(dialog, TOOL_DRAW); return true;
    case ID_TOOL_MOVE: if (!Playing()) Set_Tool(dialog, TOOL_MOVE); return true;
    case ID_TOOL_WIPE_COMPONENT: if (!Playing()) Set_Tool(dialog, TOOL_WIPE_COMPONENT); return true;
    case ID_TOOL_WIPE_WIRE: if (!Playing()) Set_Tool(dialog, TOOL_WIPE_WIRE); return true;
    case ID_SHOW_NODES:
    case ID_SHOW_RASTER:
      if (!Playing()) {
        Toggle_Box(dialog, id, id == ID_SHOW_NODES ? show_nodes : show_raster);
        Invalidate_Pane_Windows();
      }
      return true;
    case ID_COPY_SPEAKER:
      Open_Copy_Speaker(dialog);
      return true;
    case ID_CURVE_SELECTION:
      Open_Plot_Control(dialog);
      return true;
    case ID_CLEAR_PLOTS:
      if (!Playing()) Clear_Design_Plots();
      return true;
    case ID_SPL_ONLY_EQ:
      if (!Playing() && pr_file) {
        int flag = pr_file->SPL_Only_EQ;
        Toggle_Box(dialog, id, flag);
        pr_file->SPL_Only_EQ = flag;
      }
      return true;
    case ID_WIDE_WINDOW:
      Toggle_Box(dialog, id, wide_window);  // takes effect at the next bank build
      return true;
    default:
      return false;
  }
}

}  // namespace

int Channel_Of_Button(int id) {
  for (int channel = CHANNEL_FL; channel <= CHANNEL_SR; ++channel)
    if (kChannelButtons[channel - 1] == id) return channel;
  return 0;
}

void Clear_Design_Plots() {
  for (Curve_Buffer* curve : spl_curves)
    if (curve) std::memset(static_cast<void*>(curve), 0, sizeof(Curve_Buffer));
  constexpr int kBins = 65536;
  for (int port = 0; port < 16; ++port) {
    if (float* target = fir_target_spectra[port]) std::fill(target, target + 2 * kBins, 0.0f);
    if (float* reference = final_reference_spectra[port])
      for (int k = 0; k < kBins; ++k) {
        reference[2 * k] = 1e-7f;
        reference[2 * k + 1] = 0.0f;
      }
  }
  if (spl_plot_window) Invalidate_Window(spl_plot_window, nullptr, true);
}

LResult ComponentCADSelection_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                          LParam lparam) {
  if (message == MSG_INITDIALOG) Prepare_Player_Engine(Player_Dialog_Kind::toolbox, dialog);
  LResult result = 0;
  const bool engine_handled =
      Player_Engine_Message(Player_Dialog_Kind::toolbox, dialog, message, wparam, lparam, result);
  if (message == MSG_DESTROY && cad_dialog == dialog) cad_dialog = nullptr;
  if (message == MSG_INITDIALOG) {
    Open_Toolbox(dialog);  // the design half's own opening steps follow the engine set-up
    return engine_handled ? result : 1;
  }
  if (engine_handled) return result;
  switch (message) {
    case MSG_COMMAND:
      return Design_Command(dialog, static_cast<int>(Low_Word(wparam))) ? 1 : 0;
    case MSG_LBUTTONUP:
      if (!Playing()) Palette_Click(dialog, {Low_Signed(lparam), High_Signed(lparam)});
      return 1;
    case MSG_PAINT:
      Paint_Palette(dialog);
      return 0;
    case MSG_MOVE:
      Store_Dialog_Move(SLOT_CAD_DIALOG, lparam);
      return 1;
    case MSG_CLOSE:
      Destroy_Window(dialog);
      return 1;
    default:
      return 0;
  }
}
