/*
 * Carries out the page's calibration, template and resampling commands. The calibration and
 * template commands copy level and phase points into a pair of neighbouring curves, make them
 * visible with their pens and then switch the frequency window to the calibration tab. They share
 * the calibration arrays, the use flags and mls_curves with the SPL calculation. Resampling stands
 * apart: it rewrites an impulse response in place through resample_scratch, so it has to run
 * before a calculation that should use the result.
 */
#include "measure/mls_spl_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "measure/calibration_dialog.h"
#include "measure/mls_view_state.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "records/driver_record.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/pen_table.h"
#include "records/preferences_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "tools/spl_text_files.h"

int resampling_mode = 1;
int show_template = 0;

namespace {

constexpr int MIKE_LEVEL_CURVE = 25;
constexpr int PREAMP_LEVEL_CURVE = 27;
constexpr int TEMPLATE_LEVEL_CURVE = 51;
constexpr int CALIBRATION_TAB = 1;
constexpr int RESAMPLE_SCRATCH_FLOATS = 4288000;
constexpr int CHANNEL_SAMPLES = 1072000;

// Level and phase of `points` into the curve pair from `first`, drawn with the two pens.
void Show_Pair(const Level_Phase_Point* points, int first, int level_pen, int phase_pen) {
  // Both curves of the pair must exist, otherwise neither is touched. points must hold CURVE_BINS
  // entries.
  if (!points || !mls_curves[first] || !mls_curves[first + 1]) return;
  Curve_Buffer& level = *mls_curves[first];
  Curve_Buffer& phase = *mls_curves[first + 1];
  for (int i = 0; i < CURVE_BINS; ++i) {
    level.values[i] = points[i].Level_dB;
    phase.values[i] = points[i].Phase_Deg;
  }
  level.Visible = phase.Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[level_pen], level);
  Apply_Pen_To_Curve(pen_table[phase_pen], phase);
}

char curve_path[CURVE_FILE_BUFFER_SIZE];
char curve_title[CURVE_FILE_BUFFER_SIZE];

}  // namespace

void Show_MLS_Frequency_Tab(int tab) {
  if (!mls_spl_window) return;
  if (mls_spl_tab) Tab_Set_Selection(mls_spl_tab, tab);
  // On Windows, selecting a tab from code raises no selection-change notification, so one is built
  // by hand to make the window switch pages. It lives on the stack, which is why it is sent and
  // not posted.
  Notify_Header header{mls_control_dialog, tab, NOTIFY_TAB_SELCHANGE};
  Send_Message(mls_spl_window, MSG_NOTIFY, static_cast<WParam>(tab),
               reinterpret_cast<LParam>(&header));
}

void Import_Calibration_Curve(bool mike) {
  if (mike) {
    Init_Mike_Curve_Dialog(frame_window);
    Choose_Mike_Curve_File(frame_window, curve_path, curve_title);
  } else {
    Init_Preamp_Curve_Dialog(frame_window);
    Choose_Preamp_Curve_File(frame_window, curve_path, curve_title);
  }
  if (pref_data) {
    char* stored = mike ? pref_data->Mike_Cal_File : pref_data->Preamp_Cal_File;
    // snprintf cuts a path that is too long for the preference field and still ends it with a
    // zero.
    std::snprintf(stored, PREFERENCES_PATH_SIZE, "%s", curve_path);
  }
  if (mls_spl_window) {
    char title[CURVE_FILE_BUFFER_SIZE + 32];
    std::snprintf(title, sizeof title, "%s  %s", "MLS Frequency Domain", curve_path);
    Set_Window_Text(mls_spl_window, title);
  }
  if (mike)
    Show_Pair(mike_cal, MIKE_LEVEL_CURVE, 5, 6);
  else
    Show_Pair(preamp_cal, PREAMP_LEVEL_CURVE, 3, 4);
  Show_MLS_Frequency_Tab(CALIBRATION_TAB);
}

void Show_Calibration_Curves() {
  // A pair whose flag is off keeps whatever its curves last held.
  if (use_mike_cal == 1) Show_Pair(mike_cal, MIKE_LEVEL_CURVE, 1, 2);
  if (use_preamp_cal == 1) Show_Pair(preamp_cal, PREAMP_LEVEL_CURVE, 3, 4);
  Show_MLS_Frequency_Tab(CALIBRATION_TAB);
}

void Reset_Calibration_Curves() {
  // Clears the working arrays and the copies in the driver record, so neither keeps the old
  // calibration. The use flags stay as they are, and so do the curves' pens and visibility:
  // visible curves turn into flat lines at 0.
  for (Level_Phase_Point* points : {mike_cal, preamp_cal,
                                    TQ_Driver_Data ? TQ_Driver_Data->Mike_Calibration : nullptr,
                                    TQ_Driver_Data ? TQ_Driver_Data->Preamp_Calibration : nullptr})
    if (points) std::fill(points, points + CURVE_BINS, Level_Phase_Point{0.0f, 0.0f});
  for (int c = MIKE_LEVEL_CURVE; c <= PREAMP_LEVEL_CURVE + 1; ++c)
    if (mls_curves[c]) std::fill(mls_curves[c]->values, mls_curves[c]->values + CURVE_BINS, 0.0f);
  Show_MLS_Frequency_Tab(CALIBRATION_TAB);
}

void Create_Calibration_Curves() {
  Run_Create_Calibration_Command();
  if (use_mike_cal != 1 || use_preamp_cal != 1) Show_MLS_Frequency_Tab(CALIBRATION_TAB);
}

void Export_Calibration_Curve() {
  // One export writes one curve, so having both flags on is ambiguous and is refused before any
  // dialog opens.
  if (use_mike_cal == 1 && use_preamp_cal == 1) {
    Show_Warning(frame_window, "Please Select Either Mike File Or Preamp File For Saving");
    return;
  }
  static char path[CURVE_FILE_BUFFER_SIZE];
  static char title[SPL_PHASE_TITLE_SIZE];
  Init_SPL_Phase_Save_Dialog(frame_window);
  Choose_Calibration_Export_File(frame_window, path, title);
}

void Toggle_Template_Curves() {
  // Any value other than 1 turns into 1. The flag flips even when there is no driver or no curve
  // to fill, and switching off leaves the curve data in place.
  show_template = show_template == 1 ? 0 : 1;
  if (show_template != 1 || !TQ_Driver_Data) return;
  Curve_Buffer* level = mls_curves[TEMPLATE_LEVEL_CURVE];
  Curve_Buffer* phase = mls_curves[TEMPLATE_LEVEL_CURVE + 1];
  if (!level || !phase) return;
  for (int i = 0; i < CURVE_BINS; ++i) {
    // Mirrors the response about 90 dB: a bin at 84 dB shows as 6, the boost that would bring it
    // to 90.
    level->values[i] = 90.0f - TQ_Driver_Data->Lin_SPL[i];
    phase->values[i] = TQ_Driver_Data->Lin_Phase[i];
  }
  level->Visible = phase->Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[3], *level);
  Apply_Pen_To_Curve(pen_table[4], *phase);
  Show_MLS_Frequency_Tab(CALIBRATION_TAB);
}

void Resample_48k_Response(float* x, int m, int mode) {
  float* scratch = resample_scratch;
  std::fill(scratch, scratch + RESAMPLE_SCRATCH_FLOATS, 0.0f);
  if (mode == 0) {
    // Sample instants in units of 1/(48000 * 44100 / 300) s keep the comparisons exact:
    // an input step is 147 units, an output step 160.
    constexpr long long T_IN = 147, T_OUT = 160;
    // Output 0 stays 0; later outputs on an input instant take that input sample.
    for (long long i = 1; i < m; ++i) {
      // For i = 1, t = 160 gives b = 1 and a fraction of 13 / 147, so the output lies about 0.09
      // of the way from x[1] to x[2]. Every 147 outputs span exactly 160 inputs.
      const long long t = i * T_OUT;
      const long long b = t / T_IN;
      // Keeps x[b + 1] inside the channel. Outputs whose instant lies past the m input points stay
      // 0 from the fill above.
      if (b + 1 >= CHANNEL_SAMPLES || b >= m) continue;
      scratch[i] = x[b] + float(double(t - b * T_IN) / T_IN) * (x[b + 1] - x[b]);
    }
    // The result lands 5 samples later, so the copy is 5 shorter than the channel at most and
    // x[0..4] keep their old values.
    std::copy(scratch, scratch + std::min(m, CHANNEL_SAMPLES - 5), x + 5);
    return;
  }
  // Each input sample from 50 on is repeated 147 times. The scratch size ends this after 29171
  // samples, the last of them cut short; m plays no part in this mode.
  for (int q = 0; 50 + q < CHANNEL_SAMPLES && 147LL * q < RESAMPLE_SCRATCH_FLOATS; ++q) {
    const int end = std::min(147 * (q + 1), RESAMPLE_SCRATCH_FLOATS);
    std::fill(scratch + 147 * q, scratch + end, x[50 + q]);
  }
  std::fill(x, x + CHANNEL_SAMPLES, 0.0f);
  // Taking every 160th place gives output n the input sample floor(160 n / 147): output 11 takes
  // sample 11, output 12 takes 13. This yields 26800 outputs, and the rest of x stays 0, as do the
  // first 50 samples.
  for (int n = 0; 160LL * n < RESAMPLE_SCRATCH_FLOATS; ++n) x[50 + n] = scratch[160 * n];
}
