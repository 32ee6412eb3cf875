#pragma once
#include "records/engine_globals.h"  // ms_per_tick
#include "records/shared_buffers.h"  // ir_cursor_bin
// State of a measurement that its windows share: the impulse-response view's first sample
// (0..50000) and cursor sample, whether a run was made since start-up, the peaks of the
// last acquisition and the handles of the MLS dialog's tab and page. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_types.h"

extern int ir_scroll_start;
extern int fresh_capture;  // 1 from the first Run MLS on; Save IR needs it

extern float mls_ref_peak;  // largest |Ref| / |In| capture value of the last acquisition
extern float mls_in_peak;
extern int ref_peak_index;  // 0: no impulse response (the SPL calculation refuses then)
extern int in_peak_index;
extern int mls_start_offset_ms;
extern int mls_page_buffer_size;  // TQ_Buffer_Size when the acquisition page last opened

extern Window mls_control_tab;
extern Window mls_spl_tab;
extern Window mls_page_dialog;
extern Window mls_spl_page_dialog;
extern Window mls_meter_control;  // the acquisition page's level meter

// A debug read-out written straight onto a measurement window (the audio-start counts and
// the start offset) when wasapi_debug is 1; it stays until the window is next painted.
void Draw_Debug_Text(Window panel, int x, int y, const char* text);

// The start counts and offset of the last MLS run, which the impulse-response window draws
// again on every paint in debug mode (the view's refresh right after the run repaints it).
struct Debug_Text {
  int x, y;
  std::string text;
};
extern std::vector<Debug_Text> mls_start_offset_texts;
