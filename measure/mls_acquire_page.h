#pragma once
// The first page ("MLS") of the MLS control dialog: the signal-generator settings, Run MLS
// (measure, or load a stored raw capture), Save IR and the level meter of the two inputs.
// The page is created by the dialog's tab control and destroyed when another tab is
// chosen; it allocates both capture buffers when they are missing, and they stay until the
// control dialog closes. UI thread only.
#include "platform/dialog_template.h"
#include "platform/messages.h"
#include "measure/mls_pen_colours_slot.h"

enum : int {
  ID_MLS_OUTPUT_TEXT = 30,
  ID_MLS_RUN = 10102,
  ID_MLS_RATE = 10120,
  ID_MLS_LENGTH_TEXT = 71,
  ID_MLS_LEVEL = 10125,
  ID_MLS_METER = 10128,
  ID_MLS_SAVE_IR = 10196,
  ID_MLS_USE_SAVED = 10199,
  ID_MLS_WINDOW_TYPE = 10148,
  ID_MLS_WINDOW_WIDTH = 10149,
  ID_MLS_SHOW_WINDOW = 10193,
  ID_MLS_ZOOM = 10221,
  ID_MLS_METER_IN_LABEL = 10300,
  ID_MLS_METER_REF_LABEL = 10301,
  ID_MLS_WINDOW_TIME = 10230,
  ID_MLS_PULSE_DELAY = 10147,
  ID_MLS_CALCULATE_SPL = 10151,
  ID_MLS_CLEAR_SPL = 10137,
  ID_MLS_SPL_SMOOTHING = 10158,
  ID_MLS_COMPLEX_SMOOTHING = 10240,
  ID_MLS_ADD_DB = 10170,
  ID_MLS_EFFICIENCY = 5030,
  ID_MLS_IMPORT_MIKE = 10163,
  ID_MLS_IMPORT_PREAMP = 10224,
  ID_MLS_USE_MIKE = 10198,
  ID_MLS_USE_PREAMP = 10223,
  ID_MLS_SHOW_CAL = 10225,
  ID_MLS_RESET_CAL = 10138,
  ID_MLS_CREATE_CAL = 7002,
  ID_MLS_EXPORT_CAL = 7003,
  ID_MLS_TEMPLATE = 6532,
  ID_MLS_FROM_48K = 7031,
  ID_MLS_LINEAR_INTERPOLATION = 7033,
  ID_MLS_UPSAMPLE_DECIMATE = 7034,
  ID_MLS_PRE_EMPHASIS = 10228,
  ID_MLS_PRE_EMPHASIS_BOTH = 10229,
  ID_MLS_DELAY_READ = 10188,
  ID_MLS_DELAY_READ_MS = 10189,
  ID_MLS_SHOW_PHASE = 10192,
  ID_MLS_WAV_CH1 = 6530,
  ID_MLS_WAV_CH2 = 6531,
  ID_MLS_PRINT = 1825,
  ID_MLS_PEN_COLOURS = 310,
};

// The "wav ch1" / "wav ch2" choice: 1 or 0. Kept for the page; nothing reads it.
extern int wav_channel_choice;

inline constexpr int ZOOM_NAME_COUNT = 7;
extern const char* const ZOOM_NAMES[ZOOM_NAME_COUNT];  // "1xAmpl" .. "64xAmpl"

extern const Dialog_Template mls_acquire_template;  // "TAB_MLS_Acquire"

LResult TAB_MLS_Acquire_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);

// Creates the page inside the tab control `tab` of `dialog` and keeps it in mls_page_dialog.
Window Create_MLS_Acquire_Page(Window dialog);

// The output level after a scroll action from `position` (clamped to 0..100).
int MLS_Level_After_Scroll(int position, std::uint32_t code, int thumb);
