/*
 * Runs the parameter dialog of the transform and turns its controls into changes of the loaded
 * driver record. Edits, check boxes and the distance bar write straight into TQ_Driver_Data, while
 * the buttons start a transform or redraw the plot window. The logarithmic transform runs inside
 * its command; the linear one is prepared on the UI thread, summed by linear_run, and finished
 * from a timer tick. linear_job, linear_run and close_when_stopped carry that run between
 * messages, so starting, cancelling, closing and loading another driver must all respect its
 * state.
 */
#include "tools/hbt_editor_dialog.h"

#include <algorithm>
#include <cstdio>

#include "design/frequency_grids.h"
#include "platform/drawing.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/background_job.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "tools/hbt_editor_plot.h"
#include "tools/hbt_transform.h"

// Written by Distance_Scroll alone in this dialog code; the record keeps the same distance in
// metres.
int hbt_distance_pos = 0;

namespace {

constexpr float kSpeedOfSound = 344.0f;
constexpr float kSmallestDistance = 0.000001f;  // the transform divides by the distance
// Indices into mls_curves. The phase curve sits right after its level curve, so the pairs are
// 25/26 for the microphone and 27/28 for the preamplifier.
constexpr int kMikeLevelCurve = 25;
constexpr int kPreampLevelCurve = 27;

// The edits and the record text each one fills, with the characters read back.
struct Edit_Field {
  int id;
  char* (*field)(Driver_Record&);
  std::size_t width;
  // Must stay at or below 31, because Read_Edit passes characters + 1 as the capacity of a 32-byte
  // buffer.
  std::size_t characters;
};

const Edit_Field kEditFields[] = {
    {ID_HBT_EFFICIENCY, [](Driver_Record& d) { return d.Efficiency; }, sizeof(Driver_Record::Efficiency), 9},
    {ID_HBT_PIN, [](Driver_Record& d) { return d.Pin; }, sizeof(Driver_Record::Pin), 19},
    {ID_HBT_HP_STOP, [](Driver_Record& d) { return d.HP_Stop; }, sizeof(Driver_Record::HP_Stop), 9},
    {ID_HBT_HP_SLOPE, [](Driver_Record& d) { return d.HP_Slope; }, sizeof(Driver_Record::HP_Slope), 9},
    {ID_HBT_LP_START, [](Driver_Record& d) { return d.LP_Start; }, sizeof(Driver_Record::LP_Start), 9},
    {ID_HBT_LP_SLOPE, [](Driver_Record& d) { return d.LP_Slope; }, sizeof(Driver_Record::LP_Slope), 9},
};

// The linear transform runs on worker threads; a timer of the dialog shows its progress and
// takes its result. The dialog closed meanwhile stays until the workers have stopped.
constexpr std::uintptr_t kLinearRunTimer = 150;
constexpr unsigned kLinearRunPollMs = 50;
// Read by the workers during a run, so it may be prepared again only after linear_run has been
// waited for.
Hbt_Job linear_job;
Background_Job linear_run;  // after linear_job: stops before the copies it reads go away
// Set when the dialog is cancelled during a run. Poll_Linear_Run then closes the dialog instead of
// finishing the job, and Start_Linear_Run refuses a new run.
bool close_when_stopped = false;

void Show_Run_Progress(Window dialog, int done, int total) {
  char text[48];
  std::snprintf(text, sizeof text, "Run: %d of %d", done, total);
  Set_Dialog_Item_Text(dialog, ID_HBT_RUN_TEXT, text);
}

// Destroy_Window comes first and delivers MSG_DESTROY, which stops any run. The global handle is
// cleared only if it still names this dialog.
void Close(Window dialog) {
  Destroy_Window(dialog);
  if (transfer_function_dialog == dialog) transfer_function_dialog = nullptr;
}

// Prepares the job and starts the workers, then leaves the rest to the timer. A run that was
// cancelled because another driver was loaded may be replaced; one that is active, or whose dialog
// is closing, may not.
void Start_Linear_Run(Window dialog) {
  if (linear_run.Started()) {
    if (!linear_run.Cancelled() || close_when_stopped) return;  // one run at a time
    linear_run.Wait();  // a dropped run stops within one block of bins
  }
  // Must follow the wait above, since it refills the job that the old workers were reading. On
  // failure no run and no timer are started.
  const Checked_Result prepared = Prepare_Linear_HBT(linear_job);
  if (!prepared.ok()) {
    Show_If_Failed(dialog, prepared);
    return;
  }
  Show_Run_Progress(dialog, 0, linear_job.n);
  // The workers get the addresses of the cancel flag and the progress counter, so Cancel() and
  // Done() reach into the running sum.
  linear_run.Start([](Background_Job::Control c) { Sum_HBT(linear_job, {&c.cancel, &c.done}); });
  Set_Timer(dialog, kLinearRunTimer, kLinearRunPollMs);
}

// Timer tick of a run: shows progress until the workers finish, then stops the timer and either
// closes the dialog, drops the result or finishes the job.
void Poll_Linear_Run(Window dialog) {
  if (!linear_run.Started()) {
    Kill_Timer(dialog, kLinearRunTimer);
    return;
  }
  if (!linear_run.Finished()) {
    Show_Run_Progress(dialog, linear_run.Done(), linear_job.n);
    return;
  }
  Kill_Timer(dialog, kLinearRunTimer);
  // The job may be finished or prepared again only once the workers are done with it.
  linear_run.Wait();
  if (close_when_stopped) {
    close_when_stopped = false;
    Close(dialog);
    return;
  }
  Show_Run_Progress(dialog, linear_job.n, linear_job.n);
  // A cancelled sum is incomplete and may belong to a driver that is no longer loaded, so it never
  // reaches Finish_HBT.
  if (linear_run.Cancelled()) return;
  Show_If_Failed(dialog, Finish_HBT(linear_job));
  Paint_On_Editor_Window(&Paint_HBT_Plot, 1);
}

const Edit_Field* Find_Edit(int id) {
  for (const Edit_Field& e : kEditFields)
    if (e.id == id) return &e;
  return nullptr;
}

// Copies one edit's text into its record field. The capacity counts the terminator, so a field of
// 9 characters asks for 10.
void Read_Edit(Window dialog, const Edit_Field& e) {
  if (!TQ_Driver_Data) return;
  Enable_Window(Get_Dialog_Item(dialog, e.id), true);
  char text[32] = {};
  Get_Dialog_Item_Text(dialog, e.id, text, e.characters + 1);
  Copy_Text_Field(e.field(*TQ_Driver_Data), e.width, text);
}

void Show_Distance(Window dialog) {
  char text[96];
  Format_HBT_Distance(text, sizeof text, TQ_Driver_Data ? TQ_Driver_Data->dr.Distance : 0);
  Set_Dialog_Item_Text(dialog, ID_HBT_DISTANCE_TEXT, text);
}

// Fills the controls from the record. The frequency grid is built even without a driver, because
// the plot's curves are placed by it.
void Init_Dialog(Window dialog) {
  Build_Log_Freq_Grid(plot_fmin_index, plot_fmax_index);
  if (!TQ_Driver_Data) return;
  Driver_Record& d = *TQ_Driver_Data;
  for (const Edit_Field& e : kEditFields)
    Set_Dialog_Item_Text(dialog, e.id, Field_Text(e.field(d), e.width).c_str());
  Check_Dialog_Button(dialog, ID_HBT_DISTANCE_PHASE, d.dr.Include_Distance_Phase() == 1);
  Check_Dialog_Button(dialog, ID_HBT_DISTANCE_AMPLITUDE, d.dr.Include_Distance_Amplitude() == 1);
  Check_Dialog_Button(dialog, ID_HBT_REFERENCE_PHASE, show_reference_phase == 1);
  Window bar = Get_Dialog_Item(dialog, ID_HBT_DISTANCE_BAR);
  Scroll_Set_Range(bar, 0, HBT_DISTANCE_MAX, false);
  // The record holds metres and the bar millimetres: 0.25 m gives position 250. The tiny distance
  // stored for position 0 comes back as 0.
  Scroll_Set_Position(bar, To_Pixel(d.dr.Distance * 1000.0), true);
  Show_Distance(dialog);
  // Makes the plot frame use its ordinary title instead of the impedance one.
  d.dr.Impedance_Data() = 0;
  // Each edit gets the focus in turn, and its text goes back into the record.
  for (const Edit_Field& e : kEditFields) {
    Set_Focus(Get_Dialog_Item(dialog, e.id));
    Read_Edit(dialog, e);
  }
}

// A flag that holds anything other than 1 becomes 1, so the first click on an odd value switches
// it on.
void Toggle_Flag(Window dialog, int id, std::int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  Check_Dialog_Button(dialog, id, flag);
}

void Help(Window dialog) {
  // The path must be built first, as it is left in path_buffer for the second call; if it fails,
  // nothing is opened.
  if (!Set_Path_In_Start_Dir("HILBERT.CHM") || !Open_With_Desktop(path_buffer))
    Show_Message_Box(dialog, "HILBERT.CHM File", TQ_MESSAGE_CAPTION_MISSPELT, MB_OK);
}

LResult Command(Window dialog, int id) {
  // Any notification from a listed edit rereads the whole text, whatever its kind, so the record
  // follows the edit without a separate apply step.
  if (const Edit_Field* e = Find_Edit(id)) {
    Read_Edit(dialog, *e);
    return 1;
  }
  switch (id) {
    case IDCANCEL:
      // The dialog cannot go yet. The run's timer keeps ticking and closes it once the workers
      // have stopped.
      if (linear_run.Started()) {
        linear_run.Cancel();
        close_when_stopped = true;
        return 0;
      }
      Close(dialog);
      return 0;
    case ID_HBT_REFRESH_LIN:
      Paint_On_Editor_Window([](Drawing_Context& dc, int) { return Refresh_Lin_Freq_Plot(dc); }, 1);
      return 1;
    case ID_HBT_LOG:
      Show_If_Failed(dialog, Compute_Log_HBT());
      Paint_On_Editor_Window(&Paint_HBT_Plot, 0);
      return 1;
    case ID_HBT_DISTANCE_PHASE:
      if (TQ_Driver_Data) Toggle_Flag(dialog, id, TQ_Driver_Data->dr.Include_Distance_Phase());
      return 1;
    case ID_HBT_DISTANCE_AMPLITUDE:
      if (TQ_Driver_Data) Toggle_Flag(dialog, id, TQ_Driver_Data->dr.Include_Distance_Amplitude());
      return 1;
    case ID_HBT_HELP:
      Help(dialog);
      return 1;
    case ID_HBT_REFERENCE_PHASE: {
      std::int32_t flag = show_reference_phase;
      Toggle_Flag(dialog, id, flag);
      show_reference_phase = flag;
      // The window's own paint draws the linear view, so that view appears after this toggle even
      // if the logarithmic one was showing.
      if (editor_window) Invalidate_Window(editor_window, nullptr, true);
      return 1;
    }
    case ID_HBT_SHOW_LIN:
      Paint_On_Editor_Window(&Paint_HBT_Plot, 1);
      return 1;
    case ID_HBT_LINEAR:
      Start_Linear_Run(dialog);
      return 1;
    case ID_HBT_MIKE_CAL:
      Use_Linear_HBT_As_Calibration(true);
      return 1;
    case ID_HBT_PREAMP_CAL:
      Use_Linear_HBT_As_Calibration(false);
      return 1;
    default:
      return 0;
  }
}

// Only the distance bar is accepted; lparam carries the handle of the bar that moved. Position 250
// stores 0.25 m, and position 0 stores kSmallestDistance.
void Distance_Scroll(Window dialog, WParam wparam, LParam lparam) {
  Window bar = reinterpret_cast<Window>(lparam);
  if (!bar || bar != Get_Dialog_Item(dialog, ID_HBT_DISTANCE_BAR)) return;
  const int position = HBT_Distance_Scroll(Scroll_Get_Position(bar), Low_Word(wparam),
                                           static_cast<int>(High_Word(wparam)));
  hbt_distance_pos = position;
  if (TQ_Driver_Data)
    TQ_Driver_Data->dr.Distance = position == 0 ? kSmallestDistance : position * 0.001f;
  Scroll_Set_Position(bar, position, true);
  Show_Distance(dialog);
}

}  // namespace

// Delay is distance over the speed of sound, in milliseconds: 0.344 m / 344 m/s * 1000 gives 1 ms.
void Format_HBT_Distance(char* text, int capacity, float distance_m) {
  std::snprintf(text, static_cast<std::size_t>(capacity), "Dist = %.5f[m], Delay = %.5f[ms]",
                distance_m, distance_m / kSpeedOfSound * 1000);
}

int HBT_Distance_Scroll(int position, int code, int thumb) {
  return Scroll_Position_After(position, static_cast<std::uint32_t>(code), thumb,
                               {1, 10, 0, HBT_DISTANCE_MAX});
}

// Uses whatever the record's linear transform holds, so that transform has to be finished first.
// All pointers are checked before the loop, so the four destinations are written together or not
// at all.
void Use_Linear_HBT_As_Calibration(bool mike) {
  Level_Phase_Point* target = mike ? mike_cal : preamp_cal;
  const int curve = mike ? kMikeLevelCurve : kPreampLevelCurve;
  Curve_Buffer* level_curve = mls_curves[curve];
  Curve_Buffer* phase_curve = mls_curves[curve + 1];
  if (!TQ_Driver_Data || !target || !level_curve || !phase_curve) return;
  Driver_Record& d = *TQ_Driver_Data;
  Level_Phase_Point* copy = mike ? d.Mike_Calibration : d.Preamp_Calibration;
  for (int k = 0; k < FFT_BINS; ++k) {
    // The floor keeps the logarithm finite: a bin of zero becomes -160 dB.
    const Level_Phase_Point p{HBT_Level_dB(d.Lin_HBT_Re[k], d.Lin_HBT_Im[k], 1e-16f),
                              HBT_Phase_Deg(d.Lin_HBT_Re[k], d.Lin_HBT_Im[k])};
    target[k] = p;
    copy[k] = p;
    level_curve->values[k] = p.Level_dB;
    phase_curve->values[k] = p.Phase_Deg;
  }
}

LResult Transfer_Function_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                      LParam lparam) {
  switch (message) {
    case MSG_INITDIALOG:
      // Sent again when another driver is loaded: a run of the old one is dropped.
      if (linear_run.Started()) linear_run.Cancel();
      Init_Dialog(dialog);
      return 1;
    case MSG_DESTROY:
      // Destroyed from outside while a run goes on: stop it before anything is freed (the
      // workers stop within one block of bins).
      linear_run.Cancel();
      linear_run.Wait();
      close_when_stopped = false;
      return 0;
    case MSG_COMMAND:
      return Command(dialog, Low_Word(wparam));
    case MSG_HSCROLL:
      Distance_Scroll(dialog, wparam, lparam);
      return 1;
    case MSG_TIMER:
      // Ticks of other timers are ignored.
      if (wparam == kLinearRunTimer) Poll_Linear_Run(dialog);
      return 1;
    case MSG_MOVE:
      Store_Dialog_Move(SLOT_TRANSFER_FUNCTION, lparam);
      return 0;
    case MSG_RBUTTONDOWN:
      Copy_Screen_To_Clipboard(frame_window);
      return 0;
    default:
      return 0;
  }
}
