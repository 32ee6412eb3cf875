/*
 * Runs the modal dialog that inspects, compares and saves the impulse responses of the FIR
 * outputs. Run_Export_Impulse_Response opens the two plot windows, stays in the dialog until it
 * ends and then destroys them; meanwhile the dialog procedure hands messages to Open_Dialog,
 * Command and Scroll. The handlers share their state through global settings, which they change
 * before asking for a repaint. A sweep fills the candidate curves in ir_spl_curves; a double click
 * then shows one of them and, in an SPL-only project, stores its window for the selected output.
 */
#include "fir/export_ir_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "fir/complex_fft.h"
#include "fir/fir_windows.h"
#include "fir/ir_child_windows.h"
#include "fir/ir_curve_analysis.h"
#include "fir/ir_file_writer.h"
#include "fir/ir_plot_frame.h"
#include "fir/ir_spl_plot.h"
#include "fir/ir_window_painter.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/parallel_blocks.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/message_boxes.h"
#include "records/pen_table.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"

char opt_texts[IR_OPT_COUNT][OPT_TEXT_SIZE];
char ir_summary_texts[FIR_OUTPUTS][SUMMARY_TEXT_SIZE];

namespace {

// The thumb position arrives in the high word of wparam, so a scroll maximum has to fit in 16
// bits.
constexpr int TIME_SCALE_MAX = 33000;
constexpr int MAG_GAIN_MAX = 10000;
// Entries hold interleaved pairs with the sample in the even float, hence half the floats.
constexpr int IR_EXPORT_SAMPLES = IR_EXPORT_FLOATS / 2;

// The inspection check boxes with their settings, in the order the sweep clears them.
struct Toggle {
  int id;
  int* flag;
};
const Toggle kInspection[] = {
    {ID_IR_LOG_SCALE, &ir_log_scale},         {ID_IR_TEMPORAL_MASK, &ir_show_temporal_mask},
    {ID_IR_MINIMUM_PHASE, &ir_show_minimum_phase}, {ID_IR_CONVOLVE_DRIVER, &ir_convolve_driver},
    {ID_IR_FROM_MLS, &ir_from_mls},           {ID_IR_FINE_TIME, &ir_fine_time_scale},
};
// A click on these changes the setting without a repaint, and a sweep leaves them as they are.
const Toggle kQuiet[] = {{ID_IR_LONGER_FFT, &ir_longer_fft},
                         {ID_IR_REFERENCE_SPL, &ir_show_reference_spl}};

// The lists that only store their caret index.
struct Index_List {
  int id;
  int* index;
};
const Index_List kIndexLists[] = {
    {ID_IR_FORMAT_LIST, &ir_file_format},
    {ID_IR_TRANSFER_LIST, &ir_transfer_function},
    {ID_IR_WINDOW_LIST, &ir_window_type},
    {ID_IR_HIDE_PHASE_LIST, &ir_hide_phase_index},
    {ID_IR_SECOND_LIST, &ir_second_transfer_function},
};

// Without a project this is false, so code that runs only when it is true may use pr_file without
// a test of its own.
bool Spl_Only() { return pr_file && pr_file->SPL_Only_EQ != 0; }

Window Item(Window dialog, int id) { return Get_Dialog_Item(dialog, id); }

// The selection comes last because an index cannot be selected before its string exists.
void Fill_List(Window dialog, int id, const char* const* names, int count, int selected) {
  Window list = Item(dialog, id);
  for (int i = 0; i < count; ++i) List_Add_String(list, names[i]);
  List_Set_Selection(list, selected);
}

void Show_Scale_Text(Window dialog, int id, const char* format, int value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  Set_Dialog_Item_Text(dialog, id, text);
}

void Format_Opt(int k) {
  std::snprintf(opt_texts[k], OPT_TEXT_SIZE, "Opt = %d",
                IR_Candidate_Length(ir_method, block_size, k));
}

// Switches the radio pair and everything derived from the method: base length, step and the
// candidate texts. ir_method is set before the loop because Format_Opt reads it.
void Select_Method(Window dialog, int method) {
  Check_Dialog_Button(dialog, ID_IR_METHOD_1, method == 0 ? 1 : 0);
  Check_Dialog_Button(dialog, ID_IR_METHOD_2, method == 0 ? 0 : 1);
  ir_method = method;
  ir_window_length = IR_Candidate_Base(ir_method, block_size);
  ir_window_step = IR_Candidate_Step(ir_method, block_size);
  Window list = Item(dialog, ID_IR_OPT_LIST);
  for (int k = 0; k < IR_OPT_COUNT; ++k) {
    Format_Opt(k);
    // Deleting and inserting at the same index keeps the rows in order, but deleting the selected
    // row loses the selection, so it is set again after the loop.
    List_Delete_String(list, k);
    List_Insert_String(list, k, opt_texts[k]);
  }
  List_Set_Selection(list, ir_opt_index);
  Repaint_IR_Window();
}

// Runs `paint` on a context of the SPL window when it is open.
template <class F>
void On_SPL_Window(F&& paint) {
  if (!ir_spl_window) return;
  Drawing_Context* dc = Get_DC(ir_spl_window);
  if (!dc) return;
  paint(*dc);
  Release_DC(ir_spl_window, dc);
}

// A slot whose curve was not allocated is skipped.
void Fill_Curve(int slot, float value) {
  float* curve = ir_spl_curves[slot];
  if (!curve) return;
  for (int i = 0; i < IR_SPL_VALUES; ++i) curve[i] = value;
}

// Stores the pen inside the curve's own array and marks the curve visible. Colour and shape come
// separately so that a sweep can vary the colour while all candidates share one thickness and
// type.
void Apply_Pen(float* curve, const Pen_Style& colour, const Pen_Style& shape) {
  curve[IR_SPL_VISIBLE] = 1.0f;
  curve[IR_SPL_RED] = static_cast<float>(colour.Red);
  curve[IR_SPL_GREEN] = static_cast<float>(colour.Green);
  curve[IR_SPL_BLUE] = static_cast<float>(colour.Blue);
  curve[IR_SPL_THICKNESS] = static_cast<float>(shape.Thickness);
  curve[IR_SPL_TYPE] = static_cast<float>(shape.Type);
}

// One absent slot is enough to refuse, since the analysis writes into the slots without testing
// them.
bool Curves_Ready() {
  for (float* curve : ir_spl_curves)
    if (!curve) return false;
  return long_fft_buffer != nullptr;
}

// Fills the controls from the global settings, so the choices of an earlier opening come back. The
// time scale is the exception and is chosen anew further down.
void Open_Dialog(Window dialog) {
  Set_Dialog_Item_Text(dialog, ID_IR_OFFSET_EDIT, ir_offset_text);
  for (const Toggle& t : kInspection) Check_Dialog_Button(dialog, t.id, *t.flag == 1 ? 1 : 0);
  for (const Toggle& t : kQuiet) Check_Dialog_Button(dialog, t.id, *t.flag == 1 ? 1 : 0);
  Check_Dialog_Button(dialog, ID_IR_METHOD_1, ir_method == 0 ? 1 : 0);
  Check_Dialog_Button(dialog, ID_IR_METHOD_2, ir_method == 0 ? 0 : 1);

  Window time = Item(dialog, ID_IR_TIME_SCROLL);
  // The range is set before the position, because a scroll bar confines its position to the range
  // in force.
  Scroll_Set_Range(time, 0, TIME_SCALE_MAX, false);
  Scroll_Set_Position(time, ir_time_scale, false);
  Show_Scale_Text(dialog, ID_IR_TIME_TEXT, "IR Time Scale = %d", ir_time_scale);
  Window gain = Item(dialog, ID_IR_GAIN_SCROLL);
  Scroll_Set_Range(gain, 0, MAG_GAIN_MAX, false);
  Scroll_Set_Position(gain, ir_mag_gain, true);
  Show_Scale_Text(dialog, ID_IR_GAIN_TEXT, "IR Mag. Gain = %d", ir_mag_gain);

  Fill_List(dialog, ID_IR_FORMAT_LIST, IR_FORMAT_NAMES, IR_FORMAT_NAME_COUNT, ir_file_format);
  Fill_List(dialog, ID_IR_TRANSFER_LIST, TRANSFER_FUNCTION_NAMES, FIR_OUTPUTS, ir_transfer_function);
  Fill_List(dialog, ID_IR_SECOND_LIST, TRANSFER_FUNCTION_NAMES, FIR_OUTPUTS,
            ir_second_transfer_function);
  Fill_List(dialog, ID_IR_WINDOW_LIST, FFT_WINDOW_NAMES, FFT_WINDOW_NAME_COUNT, ir_window_type);

  // Derived again here because the block size may differ from that of the last opening.
  ir_window_length = IR_Candidate_Base(ir_method, block_size);
  ir_window_step = IR_Candidate_Step(ir_method, block_size);
  Window opt = Item(dialog, ID_IR_OPT_LIST);
  for (int k = 0; k < IR_OPT_COUNT; ++k) {
    Format_Opt(k);
    List_Insert_String(opt, k, opt_texts[k]);
  }
  List_Set_Selection(opt, ir_opt_index);
  Fill_List(dialog, ID_IR_HIDE_PHASE_LIST, HIDE_PHASE_NAMES, HIDE_PHASE_NAME_COUNT,
            ir_hide_phase_index);

  // Replaces the scale left by an earlier opening with the default for the buffer size; the bar
  // and its text, set above from the old value, are then brought in line.
  ir_time_scale = Initial_IR_Time_Scale(TQ_Buffer_Size, Spl_Only());
  Repaint_IR_Window();
  Scroll_Set_Position(time, ir_time_scale, true);
  Show_Scale_Text(dialog, ID_IR_TIME_TEXT, "IR Time Scale = %d", ir_time_scale);

  Window summary = Item(dialog, ID_IR_SUMMARY_LIST);
  // Row c stands for output c. Choose_Candidate and Summary_Curve use the row index as the output
  // index, so this order must hold.
  for (int c = 0; c < FIR_OUTPUTS; ++c) {
    Format_IR_Summary(ir_summary_texts[c], SUMMARY_TEXT_SIZE, c);
    List_Insert_String(summary, c, ir_summary_texts[c]);
  }
}

// Handles both bars; a message from any other bar is ignored. The new value is computed from the
// bar's own position, then written to the setting, the bar and the text, so the three agree.
void Scroll(Window dialog, Window bar, std::uint32_t code, int thumb) {
  const bool time = bar == Item(dialog, ID_IR_TIME_SCROLL);
  if (!time && bar != Item(dialog, ID_IR_GAIN_SCROLL)) return;
  int* value = time ? &ir_time_scale : &ir_mag_gain;
  const int line = 1, page = time ? 100 : 10, top = time ? TIME_SCALE_MAX : MAG_GAIN_MAX;
  int v = Scroll_Get_Position(bar);
  bool changed = true;
  switch (code) {
    case SCROLL_LINELEFT: v -= line; break;
    case SCROLL_LINERIGHT: v += line; break;
    case SCROLL_PAGELEFT: v -= page; break;
    case SCROLL_PAGERIGHT: v += page; break;
    case SCROLL_THUMBTRACK: v = thumb; break;
    // Other codes, such as the release of the thumb, move nothing. Tracking has already set the
    // bar, so the position read back is the last one tracked.
    default: changed = false; break;
  }
  // A move stops at 1 although the range starts at 0: a page left from 60 on the time bar gives
  // -40 and is stored as 1.
  if (changed) v = v < 1 ? 1 : v > top ? top : v;
  *value = v;
  if (changed) Repaint_IR_Window();
  Scroll_Set_Position(bar, v, true);
  Show_Scale_Text(dialog, time ? ID_IR_TIME_TEXT : ID_IR_GAIN_TEXT,
                  time ? "IR Time Scale = %d" : "IR Mag. Gain = %d", v);
}

// The candidates of a full sweep, each synthesised (when the IR window would re-synthesise it
// as it is painted) and analysed with scratch of its own, spread over the cores: candidate k
// comes out as if the window had been painted with its length and then analysed.
void Analyse_Candidates(int sel, const IR_Analysis& analysis, bool synthesise) {
  const int N = block_size;
  const int base = ir_window_length, step = ir_window_step;
  // The tables grow to the larger of the two sizes before the threads start, so that no thread has
  // to build them under the lock.
  Prepare_FFT_Tables(std::max(16 * N, 2 * analysis.points));
  // window_buffer is shared by the threads, so it is filled once before they run.
  if (synthesise) Fill_Common_FIR_Window_Into(window_buffer, N, true, wide_window != 0);
  const float* shown = ir_export_buffers[sel];
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
  // thread.
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  Run_Blocks_In_Parallel(threads, threads, [&](int t) {
    // Each thread allocates its scratch once and reuses it for all its candidates. The source
    // starts as a copy of the port's response, so without synthesis each candidate analyses that
    // same response.
    std::vector<float> out_window(32 * N), spectrum(IR_SYNTHESIS_SPECTRUM_FLOATS), work(64 * N),
        long_buffer(IR_SYNTHESIS_LONG_FLOATS), source(shown, shown + 64 * N),
        transform(IR_ANALYSIS_WORK_FLOATS);
    const IR_Synthesis_Buffers buffers{spectrum.data(), work.data(), long_buffer.data()};
    // Thread t takes every threads-th candidate: with 8 threads, thread 2 takes 2, 10, 18 and so
    // on below the limit. No candidate goes to two threads, so the writes into ir_spl_curves need
    // no lock.
    for (int k = t; k < IR_CANDIDATE_CURVES; k += threads) {
      if (synthesise) {
        Fill_Shown_Output_Window(out_window.data(), N, true, base + k * step, ir_window_type);
        Synthesise_Shown_IR(sel, true, out_window.data(), source.data(), buffers);
      }
      // The level goes to slot k and its phase to the slot IR_PHASE_OFFSET further on.
      Analyse_IR_Curve(source.data(), N, analysis, ir_spl_curves[k], ir_spl_curves[k + IR_PHASE_OFFSET],
                       transform.data());
    }
  });
}

// Computes and draws the curves of all candidates, or a single curve when the project is not
// SPL-only. The inspection settings are switched off first, even if the sweep then stops because a
// buffer is absent.
void Sweep(Window dialog) {
  for (const Toggle& t : kInspection)
    if (*t.flag == 1) {
      *t.flag = 0;
      Check_Dialog_Button(dialog, t.id, 0);
    }
  if (!Curves_Ready()) return;
  ir_curve_index = 0;
  On_SPL_Window([](Drawing_Context& dc) { Paint_IR_SPL_Grid(dc); });
  for (int k = 0; k < IR_CANDIDATE_CURVES; ++k) Fill_Curve(k, IR_SPL_EMPTY);
  for (int k = IR_CANDIDATE_CURVES; k < IR_CANDIDATE_CURVES + IR_PHASE_OFFSET; ++k) Fill_Curve(k, 0.0f);
  // Starts from the base again, because a finished sweep leaves ir_window_length one step beyond
  // its last candidate.
  ir_window_length = IR_Candidate_Base(ir_method, block_size);
  ir_window_step = IR_Candidate_Step(ir_method, block_size);
  const IR_Analysis analysis = Current_IR_Analysis();
  const int sel = ir_transfer_function;
  if (sel < 0 || sel >= FIR_OUTPUTS || !ir_export_buffers[sel]) return;
  if (!Spl_Only()) {
    // One curve: only "SPL Only EQ" outputs carry a fade-in.
    Repaint_IR_Window();
    // Only slot 0 and its phase slot receive data; the other candidates keep the empty fill from
    // above.
    Analyse_IR_Curve(ir_export_buffers[sel], block_size, analysis, ir_spl_curves[0],
                     ir_spl_curves[IR_PHASE_OFFSET]);
    Apply_Pen(ir_spl_curves[0], pen_table[1], pen_table[1]);
    On_SPL_Window([](Drawing_Context& dc) { Paint_IR_SPL_Curve(dc, 0, 0); });
    return;
  }
  // If any of these conditions fails, the window length has no effect on the analysis and the
  // candidates share the stored response.
  const bool synthesise = ir_window && pr_file && IR_Buffers_Ready(block_size) && ir_from_mls != 1;
  Analyse_Candidates(sel, analysis, synthesise);
  // The IR window shows (and the port's buffer keeps) the last candidate, as after painting
  // each in turn.
  ir_curve_index = IR_CANDIDATE_CURVES - 1;
  // From the base length this reaches the last candidate: with base B, step S and C curves it
  // gives B + (C - 1) * S.
  ir_window_length += ir_curve_index * ir_window_step;
  Repaint_IR_Window();
  // The colours repeat after 18 curves: k = 0 takes pen 1, k = 17 pen 18 and k = 18 pen 1 again.
  // Entry 0 is not used.
  for (int k = 0; k < IR_CANDIDATE_CURVES; ++k) Apply_Pen(ir_spl_curves[k], pen_table[1 + k % 18], pen_table[1]);
  On_SPL_Window([](Drawing_Context& dc) {
    for (int k = 0; k < IR_CANDIDATE_CURVES; ++k) Paint_IR_SPL_Curve(dc, k, 0);
  });
  ir_window_length += ir_window_step;
}

// Shows the candidate under the list caret. The list row is also the curve slot, so the curve
// shown is the one the last sweep left there.
void Choose_Candidate(Window dialog) {
  const int index = List_Get_Caret_Index(Item(dialog, ID_IR_OPT_LIST));
  if (index < 0 || index >= IR_OPT_COUNT) return;
  ir_opt_index = index;
  ir_shown_curve = index;
  On_SPL_Window([](Drawing_Context& dc) {
    Paint_IR_SPL_Grid(dc);
    // Slot 0 is the reference and is drawn first, so the chosen curve lies on top.
    if (ir_show_reference_spl == 1) Paint_IR_SPL_Curve(dc, 0, 0);
    Paint_IR_SPL_Curve(dc, ir_shown_curve, 0);
  });
  // Only SPL-only projects store a window per output; the return also keeps a null pr_file from
  // being used below.
  if (!Spl_Only()) return;
  const int c = ir_transfer_function;
  if (c < 0 || c >= FIR_OUTPUTS) return;
  ir_window_step = IR_Candidate_Step(ir_method, block_size);
  // Computed from the index rather than taken from the running length, which a sweep leaves past
  // its last candidate.
  ir_window_length = IR_Candidate_Length(ir_method, block_size, ir_opt_index);
  pr_file->Output_Windows[c].IR_Window_Length = ir_window_length;
  pr_file->Output_Windows[c].IR_Window_Type = ir_window_type;
  Format_IR_Summary(ir_summary_texts[c], SUMMARY_TEXT_SIZE, c);
  Window summary = Item(dialog, ID_IR_SUMMARY_LIST);
  List_Delete_String(summary, c);
  List_Insert_String(summary, c, ir_summary_texts[c]);
  Repaint_IR_Window();
}

// Draws the curve of one output from the summary list. All outputs share the one summary slot, so
// each choice replaces the curve before it.
void Summary_Curve(Window dialog) {
  const int index = List_Get_Caret_Index(Item(dialog, ID_IR_SUMMARY_LIST));
  if (index < 0 || index >= FIR_OUTPUTS || !Curves_Ready() || !fir_work_buffer) return;
  // Set before the paint, which has to know the output; the analysis below reads fir_work_buffer
  // only after that paint.
  ir_summary_output = index;
  if (ir_window) {
    if (Drawing_Context* dc = Get_DC(ir_window)) {
      Paint_Output_IR(*dc);
      Release_DC(ir_window, dc);
    }
  }
  ir_curve_index = IR_SUMMARY_CURVE;
  Fill_Curve(IR_SUMMARY_CURVE, IR_SPL_EMPTY);
  Fill_Curve(IR_SUMMARY_PHASE, 0.0f);
  Analyse_IR_Curve(fir_work_buffer, block_size, Current_IR_Analysis(),
                   ir_spl_curves[IR_SUMMARY_CURVE], ir_spl_curves[IR_SUMMARY_PHASE]);
  Apply_Pen(ir_spl_curves[IR_SUMMARY_CURVE], pen_table[8], pen_table[8]);
  On_SPL_Window([](Drawing_Context& dc) {
    Paint_IR_SPL_Grid(dc);
    Paint_IR_SPL_Curve(dc, IR_SUMMARY_CURVE, 0);
  });
}

// Sample i of an export entry; samples past the entry's end read as silence.
float Export_Sample(const float* entry, long long i) {
  return i >= 0 && i < IR_EXPORT_SAMPLES ? entry[2 * i] : 0.0f;
}

// Draws the sum of the first two ports, the second shifted by the typed number of samples. A
// negative offset is refused with a warning.
void Sum_Two_Ports(Window dialog) {
  const long long d = Parse_IR_Offset(ir_offset_text);
  if (d < 0) {
    Show_Warning(dialog, "Time Offset Must Be Greater Than 0");
    return;
  }
  if (!ir_window || !ir_export_buffers[0] || !ir_export_buffers[1]) return;
  Drawing_Context* dc = Get_DC(ir_window);
  if (!dc) return;
  // The paint takes its port from ir_transfer_function, so this is set before each call. Both
  // ports are painted before the sum reads their export buffers.
  ir_transfer_function = 0;
  Paint_IR_Window(*dc, 0);
  ir_transfer_function = 1;
  Paint_IR_Window(*dc, 0);
  ir_transfer_function = 0;
  Paint_IR_Window(*dc, 1);

  const IR_Plot p(ir_window_width, ir_window_height, ir_time_scale);
  const float* first = ir_export_buffers[0];
  const float* second = ir_export_buffers[1];
  const Pen entry = dc->Select_Pen(pen_red_2);
  IR_Curve curve(*dc, p, IR_Curve_Lower(p));
  for (int i = 0; i < 8 * block_size; ++i) {
    // The second port is read d samples ahead: with d = 5, point 0 adds its sample 5. The index is
    // a long long, so a large offset cannot overflow it.
    const double sum = double(first[2 * i]) + Export_Sample(second, i + d);
    curve.Point(p.X(i), ir_log_scale == 1 ? p.Log_Y(sum) : p.Linear_Y(sum, ir_mag_gain));
  }
  dc->Select_Pen(entry);
  Release_DC(ir_window, dc);
}

void Clear_Curves() {
  for (int k = 0; k <= IR_SUMMARY_PHASE; ++k) {
    // Besides the fill, the visible flag is written directly, which a null slot would not survive.
    if (!ir_spl_curves[k]) continue;
    Fill_Curve(k, IR_SPL_EMPTY);
    ir_spl_curves[k][IR_SPL_VISIBLE] = 0.0f;
  }
  Repaint_IR_SPL_Window();
}

void Save(Window dialog) {
  modal_dialog_open = 1;
  Init_IR_Save_Dialog(dialog);
  Choose_IR_Save_File(dialog, ir_save_path, ir_save_title);
  modal_dialog_open = 0;
  // Both plots are repainted whether or not a file was chosen.
  Repaint_IR_Window();
  Repaint_IR_SPL_Window();
}

// Returns true when the notification is dealt with, which includes those ignored on purpose for a
// known control. Check boxes, lists and the edit field are matched before the general click test,
// because the lists and the edit field send other codes.
bool Command(Window dialog, int id, std::uint32_t code) {
  const bool clicked = code == BUTTON_CLICKED;
  for (const Toggle& t : kInspection)
    if (id == t.id) {
      if (!clicked) return true;
      *t.flag = *t.flag == 1 ? 0 : 1;
      Check_Dialog_Button(dialog, id, *t.flag);
      Repaint_IR_Window();
      return true;
    }
  for (const Toggle& t : kQuiet)
    if (id == t.id) {
      if (!clicked) return true;
      *t.flag = *t.flag == 1 ? 0 : 1;
      Check_Dialog_Button(dialog, id, *t.flag);
      return true;
    }
  for (const Index_List& l : kIndexLists)
    if (id == l.id) {
      const int index = List_Get_Caret_Index(Item(dialog, id));
      // A negative caret index leaves the stored index unchanged, so the setting never becomes
      // negative here.
      if (index >= 0) *l.index = index;
      return true;
    }
  if (id == ID_IR_OFFSET_EDIT) {
    Enable_Window(Item(dialog, id), true);
    // The text is copied at each notification of the field, so Sum_Two_Ports parses what was last
    // typed.
    Get_Dialog_Item_Text(dialog, id, ir_offset_text, IR_OFFSET_TEXT_SIZE);
    return true;
  }
  if (id == ID_IR_OPT_LIST || id == ID_IR_SUMMARY_LIST) {
    // A single click only moves the caret; the work starts with the double click, which then reads
    // that caret.
    if (code != LIST_DBLCLK) return true;
    if (id == ID_IR_OPT_LIST) Choose_Candidate(dialog);
    else Summary_Curve(dialog);
    return true;
  }
  if (!clicked) return false;
  switch (id) {
    case ID_IR_METHOD_1:
    case ID_IR_METHOD_2:
      Select_Method(dialog, id == ID_IR_METHOD_1 ? 0 : 1);
      return true;
    case ID_IR_OPTIMIZE:
      Sweep(dialog);
      return true;
    case ID_IR_SUM:
      Sum_Two_Ports(dialog);
      return true;
    case ID_IR_CLEAR:
      Clear_Curves();
      return true;
    case ID_IR_SAVE:
      Save(dialog);
      return true;
    case ID_IR_DONE:
      End_Dialog(dialog, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace

// An unknown size is treated as size 1. SPL-only projects start at about half the scale: size 2
// gives 8220 instead of 16500.
int Initial_IR_Time_Scale(int size, bool spl_only) {
  static constexpr int kWithout[4] = {4110, 8220, 16500, 33000};
  static constexpr int kWith[4] = {2060, 4110, 8220, 16500};
  if (size < 0 || size > 3) size = 1;
  return spl_only ? kWith[size] : kWithout[size];
}

// Outputs and methods count from 0 in the code and from 1 in the text: c = 2 with method 0 and
// length 512 begins "Out3, Met1, 512". The method is the current global one, so a row keeps its
// old number until it is formatted again.
void Format_IR_Summary(char* text, int size, int c) {
  if (Spl_Only()) {
    const Output_Window& w = pr_file->Output_Windows[c];
    std::snprintf(text, size, "Out%d, Met%d, %d,  %s", c + 1, ir_method + 1, w.IR_Window_Length,
                  FFT_Window_Name(w.IR_Window_Type));
  } else {
    std::snprintf(text, size, "Out%d, %s", c + 1,
                  wide_window == 1 ? "Wide Window, L-P Mode" : "Blackman-Harris Window, L-P Mode");
  }
}

// Skips white space, takes one optional sign and reads digits up to the first other character:
// "12ab" gives 12, "-3" gives -3, and a text without leading digits gives 0. The casts to unsigned
// char are needed because the character tests are undefined for negative values.
long long Parse_IR_Offset(const char* text) {
  const char* s = text;
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  bool negative = false;
  // The increment steps over the sign in both cases; only a minus sets the flag.
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  long long v = 0;
  // The text holds at most 9 characters, so the value cannot overflow.
  while (std::isdigit(static_cast<unsigned char>(*s))) v = v * 10 + (*s++ - '0');
  return negative ? -v : v;
}

// Returns 1 for a handled message and 0 to leave it to the default handling. For the initial
// message, 1 lets the system place the focus.
LResult Export_Impulse_Response_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                            LParam lparam) {
  switch (message) {
    case MSG_INITDIALOG:
      Open_Dialog(dialog);
      return 1;
    case MSG_COMMAND:
      return Command(dialog, static_cast<int>(Low_Word(wparam)), High_Word(wparam)) ? 1 : 0;
    case MSG_HSCROLL:
      Scroll(dialog, reinterpret_cast<Window>(lparam), Low_Word(wparam),
             static_cast<int>(High_Word(wparam)));
      return 1;
    case MSG_SYSCOMMAND:
      // The system uses the low four bits of this command itself, so they are masked off before
      // the comparison.
      if ((wparam & SYSCOMMAND_MASK) == SYSCOMMAND_CLOSE) {
        End_Dialog(dialog, 0);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void Run_Export_Impulse_Response(Window frame) {
  Close_Settings_Windows();
  Close_Tool_Windows();
  // The plot windows must exist before the dialog opens, because Open_Dialog already repaints the
  // IR window.
  if (!ir_window) Open_szChild_IR();
  if (!ir_spl_window) Open_szChild_IR_SPL();
  modal_dialog_open = 1;
  // Returns only after End_Dialog, so the windows below stay open for as long as the dialog runs.
  Dialog_Box(export_impulse_response_template, frame, &Export_Impulse_Response_Dialog_Proc, 0);
  modal_dialog_open = 0;
  Mdi_Destroy(&ir_window);
  Mdi_Destroy(&ir_spl_window);
}
