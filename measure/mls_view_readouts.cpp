/*
 * Turns a scroll action into a view start held within the allowed range, and builds a window title
 * from the calibration path in the preferences.
 */
#include "measure/mls_view_readouts.h"

#include <cstdio>
#include <cstring>

#include "records/preferences_record.h"
#include "records/shared_buffers.h"

#include "platform/messages.h"

int MLS_Scroll_Start(int start, std::uint32_t scroll_code, int thumb) {
  // The sum is done in 64 bits so that it cannot overflow before the clamp: 49990 plus a line step
  // is 50040 and returns 50000.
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
  if (v < 0) v = 0;
  if (v > MLS_SCROLL_MAX) v = MLS_SCROLL_MAX;
  return static_cast<int>(v);
}

std::string MLS_SPL_Resting_Title() {
  char path[PREFERENCES_PATH_SIZE] = "";
  if (pref_data) {
    // A stored path need not be terminated within its field.
    std::memcpy(path, pref_data->Mike_Cal_File, sizeof path);
    path[sizeof path - 1] = 0;
  }
  return std::string("MLS Frequency Domain") + "  " + path;
}
