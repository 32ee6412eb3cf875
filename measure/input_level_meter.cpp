#include "measure/input_level_meter.h"

#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/gdi_objects.h"

namespace {
constexpr int SEGMENTS = 18;

void Column(Drawing_Context& dc, int x, int bottom, float value) {
  for (int k = 0; k < SEGMENTS; ++k) dc.Rectangle(x, bottom - 10 * k - 13, x + 13, bottom - 10 * k - 2);
  for (int k = 0; k < SEGMENTS; ++k) {
    if (!(value >= 2.0f * k)) continue;
    const Brush previous = dc.Select_Brush(meter_brushes[17 - k]);
    dc.Rectangle(x, bottom - 10 * k - 13, x + 13, bottom - 10 * k - 2);
    dc.Select_Brush(previous);
  }
}
}  // namespace

void Draw_Input_Level_Meter(Drawing_Context& dc, int left, int bottom, float left_value, float right_value) {
  Column(dc, left + 5, bottom, left_value);
  Column(dc, left + 22, bottom, right_value);
}

int Paint_Input_Level_Meter(Window control, float left_value, float right_value) {
  if (!control) return 0;
  Invalidate_Window(control, nullptr, true);
  Update_Window(control);
  Drawing_Context* dc = Get_DC(control);
  if (!dc) return 0;
  const Rect r = Get_Client_Rect(control);
  Draw_Input_Level_Meter(*dc, r.left, r.bottom, left_value, right_value);
  dc->Move_To(r.left, 11);
  dc->Line_To(r.right + 5, 11);
  Release_DC(control, dc);
  return 0;
}
