/*
 * Runs the room equaliser's modal dialog from opening to the freeing of its buffers. A message
 * goes first to the location measurement and then to the switch in the dialog procedure, whose
 * commands write straight into the selected element's parameters, so Cancel does not bring old
 * values back. A recalculation runs beside the dialog: starting it disables the controls it reads,
 * and a timer message polls it and enables them again. An end requested meanwhile is held in
 * pending_end until that poll reports the finish. Plots are painted from shared curves and flags,
 * so handlers change those and invalidate.
 */
#include "measure/room_eq_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "design/channel_store.h"
#include "design/pane_state.h"
#include "measure/input_level_meter.h"
#include "measure/mls_order.h"
#include "measure/mls_run_state.h"
#include "measure/room_eq_computation.h"
#include "measure/room_eq_dialog_state.h"
#include "measure/room_eq_location_run.h"
#include "measure/room_eq_plots.h"
#include "measure/room_eq_recompute_job.h"
#include "measure/room_eq_state.h"
#include "measure/time_windows.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"
#include "records/audio_endpoints.h"
#include "records/channel_record.h"
#include "records/decimal_text.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/ir_export_settings.h"
#include "records/message_boxes.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "resources/room_eq_template.h"

// Entry i is the sequence length 2^(i + 13) - 1, in step with the order set from the list: entry 0
// is order 13 (8191), entry 5 is order 18 (262143).
const char* const ROOM_EQ_MLS_LENGTH_NAMES[MLS_LENGTH_NAME_COUNT] = {"8191", "16383", "32767",
                                                                     "65535", "131071", "262143"};
const char* const ROOM_EQ_ZOOM_NAMES[ZOOM_NAME_COUNT] = {"1xAmpl", "2xAmpl", "4xAmpl", "8xAmpl",
                                                         "16xAmpl", "32xAmpl", "64xAmpl"};

namespace {

constexpr const char* CAPTION = "Minimum-Phase Room Equalizer";
// Positions of the vertical bar, whose level is 70 minus the position: 35 at the top is +35 dB and
// 125 at the bottom is -55 dB.
constexpr int THRESHOLD_TOP = 35, THRESHOLD_BOTTOM = 125;

// The end the user asked for while the recompute ran (0: none): the dialog ends once the
// worker has stopped, Done with its result, Cancel without it.
int pending_end = 0;

// Tests neither the channel nor the index; the dialog procedure turns messages away through
// Element_Usable before a handler can get here.
Element_Params& Element() { return work_channel->Params[selected_element]; }
bool Element_Usable() { return work_channel && selected_element >= 0 && selected_element < MAX_ELEMENTS; }

// Samples per second of the selected rate; the index is held to the three texts, so a stray value
// cannot read beyond them.
double Rate() { return std::atof(sampling_rate_texts[std::clamp(mls_sampling_index, 0, 2)]); }

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void Show(Window dialog, int id, const char* format, double value) {
  Set_Dialog_Item_Text(dialog, id, Format(format, value).c_str());
}

// At most 9 characters are read; text that is no number reads as 0.
float Read_Value(Window dialog, int id) {
  char text[10] = {};
  Get_Dialog_Item_Text(dialog, id, text, sizeof text);
  const double value = Decimal_Text_Double(text, sizeof text);
  return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// A selection outside the list, such as a stored parameter of -1 or one equal to count, leaves no
// entry selected.
void Fill_List(Window dialog, int id, const char* const* names, int count, int selected) {
  Window list = Get_Dialog_Item(dialog, id);
  List_Reset(list);
  for (int i = 0; i < count; ++i) List_Add_String(list, names[i]);
  List_Set_Selection(list, selected >= 0 && selected < count ? selected : -1);
}

void Threshold_Label(Window dialog) {
  Set_Dialog_Item_Text(dialog, ID_RQ_THRESHOLD_LABEL,
                       Format("EQ Threshold = %.0f dB", 70 - eq_threshold_position).c_str());
}
void Volume_Label(Window dialog) {
  Set_Dialog_Item_Text(dialog, ID_RQ_VOLUME_LABEL, (std::to_string(mls_output_level) + "%").insert(0, "Volume = ").c_str());
}

void Check(Window dialog, int id, bool on) { Check_Dialog_Button(dialog, id, on ? 1 : 0); }

// last_entry is included, and entries that were not allocated are passed over.
void Clear_Curves(int last_entry) {
  for (int e = 0; e <= last_entry && e < ROOM_EQ_CURVE_COUNT; ++e)
    if (room_eq_curves[e]) std::fill_n(&(*room_eq_curves[e])[0], CURVE_LENGTH, 0.0f);
}

// Loads the controls from the globals and the element. The fixed settings come first because the
// lists, the plot grid and the window length in milliseconds are derived from them.
void Open_Dialog(Window dialog) {
  room_eq_fmin_index = 3;
  room_eq_fmax_index = 6;
  room_eq_location = 0;
  playing_flag.store(0);
  mls_render_flag.store(0);
  mls_sampling_index = 1;
  mls_length_index = 5;
  // Has to match the length index above: 5 + 13 = 18.
  mls_order = 18;
  ir_cursor_bin = 50;
  show_measured_phase = 1;
  window_type = 0;
  // Needs the two range indexes set above: 3 and 6 give a grid from 10 Hz to 50 kHz.
  Build_Room_EQ_Plot_Freqs();
  Window volume = Get_Dialog_Item(dialog, ID_RQ_VOLUME_BAR);
  Scroll_Set_Range(volume, 0, 100);
  Scroll_Set_Position(volume, mls_output_level);
  Volume_Label(dialog);
  List_Capture_Endpoints();
  List_Render_Endpoints();
  Fill_List(dialog, ID_RQ_ZOOM, ROOM_EQ_ZOOM_NAMES, ZOOM_NAME_COUNT, ir_zoom_index);
  Fill_List(dialog, ID_RQ_SAMPLING, sampling_rate_texts, 3, mls_sampling_index);
  Fill_List(dialog, ID_RQ_MLS_LENGTH, ROOM_EQ_MLS_LENGTH_NAMES, MLS_LENGTH_NAME_COUNT, mls_length_index);
  Element_Params& p = Element();
  Fill_List(dialog, ID_RQ_CORRECT_WITH, TRANSFER_FUNCTION_NAMES, TRANSFER_FUNCTION_NAME_COUNT,
            static_cast<int>(p[P_CORRECT_WITH_OUTPUT]));
  Window threshold = Get_Dialog_Item(dialog, ID_RQ_THRESHOLD_BAR);
  Scroll_Set_Range(threshold, THRESHOLD_TOP, THRESHOLD_BOTTOM);
  Scroll_Set_Position(threshold, eq_threshold_position);
  Threshold_Label(dialog);
  // Each text set here comes back as an edit notification, which applies the edit's rule.
  const double width = Decimal_Text_Double(window_width_text);
  // The width is kept in samples and shown in milliseconds: 4800 samples at 48000 per second are
  // 100 ms, cut to the seven characters "100.000".
  Set_Dialog_Item_Text(dialog, ID_RQ_WINDOW_MS, Format("%f", width * 1000.0 / Rate()).substr(0, 7).c_str());
  Show(dialog, ID_RQ_ADD_DB, "%.1f", p[P_ADD_DB]);
  Show(dialog, ID_RQ_ADD_DELAY, "%.4f", p[P_ADD_DELAY_MS]);
  // Through the notification the element takes over the rounded and limited value: a stored lower
  // edge of 5 Hz is shown as 5.0 and becomes 10.1.
  Show(dialog, ID_RQ_FROM_HZ, "%.1f", p[P_F1]);
  Show(dialog, ID_RQ_TO_HZ, "%.1f", p[P_F2]);
  Show(dialog, ID_RQ_SLOPE, "%.2f", p[P_SLOPE_BELOW_10HZ]);
  Check(dialog, ID_RQ_USE_SAVED_IR, use_saved_buffer == 1);
  Check(dialog, ID_RQ_SHOW_MEASURED_PHASE, show_measured_phase == 1);
  Check(dialog, ID_RQ_SHOW_EQ_PHASE, show_room_eq_phase == 1);
  Check(dialog, ID_RQ_SHOW_EQ_SPL, show_room_eq_spl == 1);
  Check(dialog, ID_RQ_SHOW_EQUALIZED, show_equalized_room == 1);
  Check(dialog, ID_RQ_BYPASS, p[P_BYPASS] == 1.0f);
  Check(dialog, ID_RQ_AMPLITUDE_ONLY, p[P_EQ_AMPLITUDE_ONLY] == 1.0f);
  Check(dialog, ID_RQ_SCALAR_AVERAGE, p[P_SCALAR_AVERAGE] == 1.0f);
  // Curves of an earlier opening are kept while the buffer size is the same. After a change their
  // bins would stand for other frequencies, so the entries up to the average phase and the levels
  // are zeroed.
  if (room_eq_curves_block_index != TQ_Buffer_Size) {
    Clear_Curves(RQ_AVERAGE_PHASE);
    std::fill_n(room_eq_levels, ROOM_EQ_LEVEL_COUNT, 0.0f);
    room_eq_curves_block_index = TQ_Buffer_Size;
  }
  std::fill_n(eq_threshold_line, CURVE_BINS, 70 - eq_threshold_position);
  // On failure the dialog stays open after the message, which is why the window-length edit tests
  // its arrays before using them.
  if (!Allocate_MLS_Capture_Buffers())
    Show_Message_Box(dialog, "Not enough memory for the capture buffers", TQ_MESSAGE_CAPTION, WARNING_BOX);
}

// The pending update is forced first; otherwise the control would paint itself later and cover
// what the painter drew. A control that does not exist is skipped.
void Paint_Control(Window dialog, int id, int (*painter)(Drawing_Context&)) {
  Window control = Get_Dialog_Item(dialog, id);
  if (!control) return;
  Update_Window(control);
  if (Drawing_Context* dc = Get_DC(control)) {
    painter(*dc);
    Release_DC(control, dc);
  }
}

void Paint(Window dialog) {
  // Nothing is drawn in this pair, but it marks the dialog as painted; without it the paint
  // message would keep coming back.
  if (Drawing_Context* dc = Begin_Paint(dialog)) End_Paint(dialog, dc);
  Paint_Control(dialog, ID_RQ_IR_PANEL, &Paint_Room_EQ_IR_Plot);
  Paint_Control(dialog, ID_RQ_SPL_PANEL, &Paint_Room_EQ_Spl_Frame);
  Paint_Control(dialog, ID_RQ_GD_PANEL, &Paint_Room_EQ_Group_Delay_Frame);
  Paint_Control(dialog, ID_RQ_LOCATION_SQUARES, &Paint_Location_Indicators);
  // Peaks become fractions of the meter's range: a peak of 600 gives 0.5.
  Paint_Input_Level_Meter(Get_Dialog_Item(dialog, ID_RQ_LEVEL_METER), room_eq_in_peak / 1200.0f,
                          room_eq_ref_peak / 1200.0f);
}

// New position of a bar from a scroll code; the thumb codes carry their own.
int Scrolled(std::uint32_t code, int position, int thumb, int first, int last) {
  // The result may leave the range, and the callers clamp it: a page left from volume 5 gives -5,
  // which becomes 0. Codes without a case, such as the end of a scroll, keep the position.
  switch (code) {
    case SCROLL_LINELEFT: return position - 1;
    case SCROLL_LINERIGHT: return position + 1;
    case SCROLL_PAGELEFT: return position - 10;
    case SCROLL_PAGERIGHT: return position + 10;
    case SCROLL_THUMBPOSITION:
    case SCROLL_THUMBTRACK: return thumb;
    case SCROLL_LEFT: return first;
    case SCROLL_RIGHT: return last;
    default: return position;
  }
}

void Volume_Scroll(Window dialog, WParam wparam, LParam lparam) {
  Window bar = Get_Dialog_Item(dialog, ID_RQ_VOLUME_BAR);
  // lparam names the bar that sent the message; another one must not move the volume.
  if (reinterpret_cast<Window>(lparam) != bar) return;
  mls_output_level = std::clamp(Scrolled(Low_Word(wparam), mls_output_level, High_Word(wparam), 0, 100), 0, 100);
  Scroll_Set_Position(bar, mls_output_level);
  Volume_Label(dialog);
}

void Threshold_Scroll(Window dialog, WParam wparam, LParam lparam) {
  Window bar = Get_Dialog_Item(dialog, ID_RQ_THRESHOLD_BAR);
  // The threshold is an input of the recompute, so the bar stands still while one runs. Moving it
  // starts no recompute: the new level counts from the next one.
  if (reinterpret_cast<Window>(lparam) != bar || Room_EQ_Recompute_Running()) return;
  eq_threshold_position = std::clamp(Scrolled(Low_Word(wparam), eq_threshold_position, High_Word(wparam),
                                              THRESHOLD_TOP, THRESHOLD_BOTTOM), THRESHOLD_TOP, THRESHOLD_BOTTOM);
  Scroll_Set_Position(bar, eq_threshold_position);
  Threshold_Label(dialog);
}

// Turns the typed milliseconds into the window width in samples, then rebuilds the window and its
// overlay on the impulse plot.
void Window_Length_Edit(Window dialog) {
  float ms = Read_Value(dialog, ID_RQ_WINDOW_MS);
  // Text that is no number reads as 0 and lands here too. Writing "1.0" brings a further
  // notification, which reads 1.0, passes this test and so ends the repetition.
  if (ms < 1.0f) {
    ms = 1.0f;
    Set_Dialog_Item_Text(dialog, ID_RQ_WINDOW_MS, "1.0");
  }
  // 10 ms at 48000 samples per second give 480 samples, kept as the eight characters "480.0000".
  const std::string width = Format("%f", ms * Rate() * 0.001).substr(0, 8);
  std::snprintf(window_width_text, MLS_TEXT_SIZE, "%s", width.c_str());
  if (!window_buffer || !in_window_buffer) return;  // no work arrays: nothing to window
  // Comes after the new width is stored and before the overlay copies window_buffer, which would
  // otherwise show the former window.
  Build_Time_Windows();
  if (Curve_Buffer* overlay = room_eq_curves[RQ_WINDOW_OVERLAY]) {
    (*overlay)[2000] = 1.0f;
    // The window is drawn from the cursor on: with the cursor at 50, sample 50 shows
    // window_buffer[0] times 145 and the samples before it are zero.
    for (int i = 0; i < 2000; ++i)
      (*overlay)[i] = (i >= ir_cursor_bin && i > 0) ? window_buffer[i - ir_cursor_bin] * 145.0f : 0.0f;
  }
  if (Window panel = Get_Dialog_Item(dialog, ID_RQ_IR_PANEL)) Invalidate_Window(panel, nullptr, true);
}

// The analysis bin under plot position e: the first bin at or above its frequency.
int Bin_At(int e) {
  // The search takes the first hit, so it relies on a grid that rises with the bin. It stops at
  // bin 8 * block_size or at the end of the array, whichever comes first.
  const int last = std::min(8 * block_size, CURVE_BINS - 1);
  for (int i = 0; i <= last; ++i)
    if (bin_freq_grid[i] >= room_eq_plot_freqs[e]) return i;
  // No searched bin reaches the frequency: the bin after the last one is taken, held inside the
  // array.
  return std::min(last + 1, CURVE_BINS - 1);
}

enum class Band { None, Spl, Group_Delay };
// Fixed dialog coordinates of the two plots, edges included; a y of 550 lies between them and
// belongs to neither.
Band Band_At(int y) {
  if (y >= 216 && y <= 534) return Band::Spl;
  if (y >= 571 && y <= 729) return Band::Group_Delay;
  return Band::None;
}

void Mouse_Move(Window dialog, int x, int y) {
  if (Room_EQ_Recompute_Running()) return;  // the caption shows the progress
  const Band band = Band_At(y);
  // Leaving the plots puts the plain caption back in place of the last readout.
  if (band == Band::None) {
    Set_Window_Text(dialog, CAPTION);
    return;
  }
  const int e = Room_EQ_Plot_Position(x);
  if (x < 60 || e < 0 || e > 782 || !room_eq_curves[RQ_GROUP_DELAY]) return;
  const int i = Bin_At(e);
  char text[200];
  // Stored levels lie 90 dB below the displayed ones, so -20 in the curve reads as 70.00 dB.
  if (band == Band::Spl)
    std::snprintf(text, sizeof text, "%s: Ampl = %.2f dB, Phase = %.2f deg, Freq = %.1f Hz", CAPTION,
                  (*room_eq_curves[RQ_AVERAGE_LEVEL])[i] + 90.0, double((*room_eq_curves[RQ_AVERAGE_PHASE])[i]),
                  double(bin_freq_grid[i]));
  else
    std::snprintf(text, sizeof text, "%s: Excess Group Delay = %.1f ms,  Freq = %.1f Hz", CAPTION,
                  double((*room_eq_curves[RQ_GROUP_DELAY])[i]), double(bin_freq_grid[i]));
  Set_Window_Text(dialog, text);
}

// Left button sets the band's lower edge, right button its upper edge, then recomputes.
void Band_Click(Window dialog, int x, int y, bool lower_edge) {
  // A running recompute does not block the click, since it works on copies of its inputs and a new
  // one is asked for below. A pending end does block it.
  if (Band_At(y) != Band::Spl || pending_end != 0) return;
  const int e = Room_EQ_Plot_Position(x);
  if (x < 60 || e < 0 || e > 782) return;
  const float f = bin_freq_grid[Bin_At(e)];
  Element_Params& p = Element();
  // The edges must stay apart, equality included: with the upper edge at 200 Hz, a left click at
  // 200 is refused and leaves the band as it was.
  if (lower_edge ? f >= p[P_F2] : p[P_F1] >= f) {
    Show_Message_Box(frame_window, "Frequency Selection Error", TQ_MESSAGE_CAPTION, WARNING_BOX);
    return;
  }
  (lower_edge ? p[P_F1] : p[P_F2]) = f;
  // This text also returns as an edit notification. With no recompute running, that applies the
  // edit's limit before the recalculation is sent: a right click at 400 Hz leaves 250 in the
  // element.
  Show(dialog, lower_edge ? ID_RQ_FROM_HZ : ID_RQ_TO_HZ, "%.1f", f);
  Send_Message(dialog, MSG_COMMAND, ID_RQ_RECALCULATE, 0);
}

// A value other than 1 counts as off and becomes 1, here and for the float parameters below.
void Toggle_Flag(int& flag) { flag = flag != 1 ? 1 : 0; }
void Toggle_Param(float& slot) { slot = slot == 1.0f ? 0.0f : 1.0f; }

// The controls whose values the recompute reads; they are disabled while it runs.
constexpr int RECOMPUTE_INPUTS[] = {ID_RQ_THRESHOLD_BAR, ID_RQ_FROM_HZ, ID_RQ_TO_HZ, ID_RQ_SLOPE,
                                    ID_RQ_SCALAR_AVERAGE, ID_RQ_CORRECT_WITH};

bool Is_Recompute_Input(int id) {
  return std::find(std::begin(RECOMPUTE_INPUTS), std::end(RECOMPUTE_INPUTS), id) != std::end(RECOMPUTE_INPUTS);
}

void Enable_Recompute_Inputs(Window dialog, bool enable) {
  for (int id : RECOMPUTE_INPUTS)
    if (Window control = Get_Dialog_Item(dialog, id)) Enable_Window(control, enable);
}

// For Done the correction is written before the dialog ends, so the caller finds it in the
// element's spectrum.
void End_With(Window dialog, int code) {
  if (code == 1) Transfer_Room_EQ_Correction();
  End_Dialog(dialog, code);
}

void Recompute(Window dialog) {
  // The inputs are disabled just when the start reports 0; after a refused start no timer step
  // would follow to enable them.
  if (Start_Room_EQ_Recompute(dialog, true) == 0) Enable_Recompute_Inputs(dialog, false);
}

void Recompute_Timer(Window dialog) {
  // False means there is no finished run to act on, so the controls and a pending end wait for a
  // later tick.
  if (!Poll_Room_EQ_Recompute(dialog)) return;
  Enable_Recompute_Inputs(dialog, true);
  const int code = pending_end;
  // Cleared before the dialog is ended, so one request cannot be served twice.
  pending_end = 0;
  if (code != 0) End_With(dialog, code);
}

// Done waits for the running recompute and takes its result; Cancel or the close box stop it.
void Request_End(Window dialog, int code) {
  // With no worker to wait for, the dialog ends at once.
  if (!Room_EQ_Recompute_Running()) {
    End_With(dialog, code);
    return;
  }
  // Cancel asks the worker to stop, but the dialog still ends in the timer step, after the poll
  // has reported it.
  if (code == 2) Cancel_Room_EQ_Recompute();
  // Keeps the larger code, so Cancel (2) outranks Done (1).
  pending_end = std::max(pending_end, code);
}

// Negative when nothing is selected; the callers test for that before they use it as an index.
int Selected(Window dialog, int id) { return List_Get_Selection(Get_Dialog_Item(dialog, id)); }

// Returns true for a command that was handled or deliberately ignored, and false for an id it does
// not know.
bool Command(Window dialog, int id) {
  Element_Params& p = Element();
  // A measurement under way takes nothing but Cancel, which stops it first.
  if (Room_EQ_Location_Busy()) {
    // The measurement is stopped before the end is requested, because its last step may start a
    // recompute that the end then has to deal with.
    if (id == IDCANCEL && pending_end == 0) {
      Stop_Room_EQ_Location(dialog);
      Request_End(dialog, 2);
    }
    return true;
  }
  // Once the dialog is ending, and for the recompute's inputs while it runs, nothing is taken.
  if (pending_end != 0 || (Room_EQ_Recompute_Running() && Is_Recompute_Input(id))) return true;
  switch (id) {
    case IDOK: Request_End(dialog, 1); return true;
    case IDCANCEL: Request_End(dialog, 2); return true;
    case ID_RQ_MEASURE_LOCATION:
      // A new measurement (or load) replaces what the running recompute started from.
      Cancel_Room_EQ_Recompute();
      Measure_Room_EQ_Location(dialog);
      return true;
    // An emptied field reads as 0 and is stored as 10.1. The text stays as typed, unlike that of
    // the window length.
    case ID_RQ_FROM_HZ: p[P_F1] = std::max(Read_Value(dialog, id), 10.1f); return true;
    // Just the upper limit is applied here: 300 is stored as 250, while 120 stays 120.
    case ID_RQ_TO_HZ: p[P_F2] = std::min(Read_Value(dialog, id), 250.0f); return true;
    case ID_RQ_SLOPE: p[P_SLOPE_BELOW_10HZ] = Read_Value(dialog, id); return true;
    case ID_RQ_ADD_DELAY: p[P_ADD_DELAY_MS] = Read_Value(dialog, id); return true;
    case ID_RQ_ADD_DB: p[P_ADD_DB] = Read_Value(dialog, id); return true;
    case ID_RQ_WINDOW_MS: Window_Length_Edit(dialog); return true;
    case ID_RQ_SHOW_EQ_PHASE: case ID_RQ_SHOW_EQ_SPL: case ID_RQ_SHOW_EQUALIZED:
    case ID_RQ_SHOW_MEASURED_PHASE: {
      // A reference to the flag itself, so that the toggle and the check mark below serve four
      // buttons.
      int& flag = id == ID_RQ_SHOW_EQ_PHASE ? show_room_eq_phase
                  : id == ID_RQ_SHOW_EQ_SPL ? show_room_eq_spl
                  : id == ID_RQ_SHOW_EQUALIZED ? show_equalized_room : show_measured_phase;
      Toggle_Flag(flag);
      Check(dialog, id, flag == 1);
      // The painters read the flags, so a repaint is enough and no curve is computed again.
      Invalidate_Window(dialog, nullptr, true);
      return true;
    }
    case ID_RQ_USE_SAVED_IR:
      Toggle_Flag(use_saved_buffer);
      Check(dialog, id, use_saved_buffer == 1);
      return true;
    case ID_RQ_BYPASS: case ID_RQ_AMPLITUDE_ONLY: case ID_RQ_SCALAR_AVERAGE: {
      // The three switches are stored as 0 or 1 in float slots of the element. Toggling starts no
      // recompute: a changed averaging mode shows after the next one.
      float& slot = p[id == ID_RQ_BYPASS ? P_BYPASS : id == ID_RQ_AMPLITUDE_ONLY ? P_EQ_AMPLITUDE_ONLY : P_SCALAR_AVERAGE];
      Toggle_Param(slot);
      Check(dialog, id, slot == 1.0f);
      return true;
    }
    case ID_RQ_CLEAR_ALL:
      // Stopped before the clearing, or its results could be written into the curves just emptied.
      Cancel_Room_EQ_Recompute();
      Clear_Curves(ROOM_EQ_CURVE_COUNT - 1);
      room_eq_location = 0;
      playing_flag.store(0);
      room_eq_ref_peak = room_eq_in_peak = 0.0f;
      Invalidate_Window(dialog, nullptr, true);
      return true;
    case ID_RQ_RECALCULATE: Recompute(dialog); return true;
    case ID_RQ_CORRECT_WITH:
      // Ignored during playback, and when the notification comes without a selection.
      if (playing_flag.load() == 0 && Selected(dialog, id) >= 0) p[P_CORRECT_WITH_OUTPUT] = float(Selected(dialog, id));
      return true;
    case ID_RQ_SAMPLING:
      if (playing_flag.load() == 0 && Selected(dialog, id) >= 0) mls_sampling_index = Selected(dialog, id);
      return true;
    case ID_RQ_MLS_LENGTH:
      if (Selected(dialog, id) >= 0) {
        mls_length_index = Selected(dialog, id);
        // Keeps the order in step with the list: index 2 is order 15, a sequence of 32767 samples.
        mls_order = mls_length_index + 13;
      }
      return true;
    case ID_RQ_ZOOM:
      if (Selected(dialog, id) >= 0) ir_zoom_index = Selected(dialog, id);
      if (Window panel = Get_Dialog_Item(dialog, ID_RQ_IR_PANEL)) Invalidate_Window(panel, nullptr, true);
      return true;
    default:
      if (id >= ID_RQ_LOCATION_1 && id < ID_RQ_LOCATION_1 + RQ_LOCATION_BUTTONS) {
        // The button ids are consecutive, so the distance from the first is the location. The
        // measure command is then sent as if pressed, which also cancels a running recompute.
        room_eq_location = id - ID_RQ_LOCATION_1;
        Send_Message(dialog, MSG_COMMAND, ID_RQ_MEASURE_LOCATION, 0);
        return true;
      }
      return false;
  }
}

// The cast to short keeps the sign: 0xFFFF is -1, a point left of the dialog, and not 65535. The
// same holds for y.
int X_Of(LParam lparam) { return static_cast<short>(lparam & 0xFFFF); }
int Y_Of(LParam lparam) { return static_cast<short>((lparam >> 16) & 0xFFFF); }

}  // namespace

LResult Room_EQ_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  // The handlers use the element without a test of their own. If it cannot be used, the opening
  // ends at once with the code of Cancel.
  if (!Element_Usable()) {
    if (message == MSG_INITDIALOG) End_Dialog(dialog, 2);
    return message == MSG_INITDIALOG ? 1 : 0;
  }
  // The measurement sees each message first, and what it takes goes no further.
  if (Room_EQ_Location_Message(dialog, message, wparam)) {
    // The measurement's last step may have started the recompute.
    if (!Room_EQ_Location_Busy()) Enable_Recompute_Inputs(dialog, !Room_EQ_Recompute_Running());
    return 1;
  }
  // While a measurement goes on the dialog paints and takes Cancel; its bars and plots wait.
  const bool measuring = Room_EQ_Location_Busy();
  switch (message) {
    case MSG_INITDIALOG:
      // Must be zero before the dialog is filled: Command drops notifications while an end is
      // pending, and those caused by the initial texts would be lost.
      pending_end = 0;
      Open_Dialog(dialog);
      return 1;
    case MSG_TIMER:
      if (wparam == ROOM_EQ_RECOMPUTE_TIMER) Recompute_Timer(dialog);
      return 1;
    case MSG_PAINT:
      // The plots come first because the run's texts are drawn over them.
      Paint(dialog);
      Draw_Room_EQ_Run_Texts(dialog);
      return 1;
    case MSG_HSCROLL: if (!measuring) Volume_Scroll(dialog, wparam, lparam); return 1;
    case MSG_VSCROLL: if (!measuring) Threshold_Scroll(dialog, wparam, lparam); return 1;
    case MSG_MOUSEMOVE: if (!measuring) Mouse_Move(dialog, X_Of(lparam), Y_Of(lparam)); return 1;
    case MSG_LBUTTONDOWN: if (!measuring) Band_Click(dialog, X_Of(lparam), Y_Of(lparam), true); return 1;
    case MSG_RBUTTONDOWN: if (!measuring) Band_Click(dialog, X_Of(lparam), Y_Of(lparam), false); return 1;
    // The low word is the control's id. The notification code in the high word is not looked at,
    // so different notifications of one control run the same command.
    case MSG_COMMAND: return Command(dialog, static_cast<int>(Low_Word(wparam))) ? 1 : 0;
    case MSG_DESTROY:
      // The measurement's threads and both workers are joined before anything is freed.
      Stop_Room_EQ_Location(dialog);
      End_Room_EQ_Recompute(dialog);
      pending_end = 0;
      Free_MLS_Capture_Buffers();
      return 0;
    default: return 0;
  }
}
