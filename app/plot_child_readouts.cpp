/*
 * Computes plot read-outs, view positions and a title without touching a window. Positions come in
 * as plain numbers and go out limited to their valid range, or as -1 where there is no sample;
 * only the title reads shared state, the preferences record.
 */
#include "app/plot_child_readouts.h"

#include <cstdio>
#include <cstring>

#include "records/preferences_record.h"
#include "records/shared_buffers.h"

#include "platform/messages.h"

int IR_Readout_Sample(int x, int time_scale, int width) {
  if (width <= 80) return -1;
  // Widened to 64 bits before multiplying. With width 580, time_scale 250 and x 310, this is 250 *
  // 2 * 250 / 500 = 250.
  const long long b = static_cast<long long>(x - 60) * 2 * time_scale / (width - 80);
  if (b < 0 || b > 0x7FFFFFFF) return -1;
  return static_cast<int>(b);
}

int IR_Step_Sample(int sample, std::uintptr_t key, int block_size) {
  const int last = IR_Readout_Last_Sample(block_size);
  // The arrow keys stop at sample 0 and at the last sample; other keys leave the sample alone.
  if (key == KEY_LEFT) return sample - 1 < 0 ? 0 : sample - 1;
  if (key == KEY_RIGHT) return sample + 1 > last ? last : sample + 1;
  return sample;
}

int MLS_Scroll_Start(int start, std::uint32_t scroll_code, int thumb) {
  long long v = start;
  switch (scroll_code) {
    case SCROLL_LINELEFT: v -= 50; break;
    case SCROLL_LINERIGHT: v += 50; break;
    case SCROLL_PAGELEFT: v -= MLS_VIEW_SAMPLES; break;
    case SCROLL_PAGERIGHT: v += MLS_VIEW_SAMPLES; break;
    case SCROLL_THUMBPOSITION:
    case SCROLL_THUMBTRACK: v = thumb; break;
    default: break;
  }
  // Limits are applied after the step, so a page left from 1000 gives -1000 and then 0.
  if (v < 0) v = 0;
  if (v > MLS_SCROLL_MAX) v = MLS_SCROLL_MAX;
  return static_cast<int>(v);
}

std::string MLS_SPL_Resting_Title() {
  char path[PREFERENCES_PATH_SIZE] = "";
  if (pref_data) {
    // A stored path need not be terminated within its field.
    std::memcpy(path, pref_data->Mike_Cal_File, sizeof path);
    // Ends the text inside the buffer even when the stored field is full, at the cost of its last
    // character.
    path[sizeof path - 1] = 0;
  }
  return std::string("MLS Frequency Domain") + "  " + path;
}
