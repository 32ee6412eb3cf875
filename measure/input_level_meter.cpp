/*
 * Paints the level meter directly into a control's device context. Each column first gets all its
 * boxes, then the lit ones are drawn again on top with their colour brush.
 */
#include "measure/input_level_meter.h"

#include "platform/windows.h"
#include "records/gdi_objects.h"

namespace {

void Draw_Column(Drawing_Context& dc, const Rect& client, int x_offset, float value) {
  const int left = client.left + x_offset;
  const int bottom = client.bottom;
  auto segment = [&](int k) { dc.Rectangle(left, bottom - 10 * k - 13, left + 13, bottom - 10 * k - 2); };
  for (int k = 0; k < INPUT_METER_SEGMENTS; ++k) segment(k);
  // Tied to the first column's offset so the line across both columns is drawn once.
  if (x_offset == 5) {
    dc.Move_To(client.left, 11);
    dc.Line_To(client.right + 5, 11);
  }
  for (int k = 0; k < INPUT_METER_SEGMENTS; ++k) {
    // A value of 5 lights segments 0, 1 and 2, whose thresholds are 0, 2 and 4.
    if (!(value >= 2.0f * k)) continue;  // a negative value (or NaN) lights nothing
    const Brush previous = dc.Select_Brush(meter_brushes[INPUT_METER_SEGMENTS - 1 - k]);
    segment(k);
    dc.Select_Brush(previous);
  }
}

}  // namespace

void Draw_Input_Level_Meter(Drawing_Context& dc, const Rect& client, float left, float right) {
  Draw_Column(dc, client, 5, left);
  Draw_Column(dc, client, 22, right);
}

int Paint_Input_Level_Meter(Window control, float left, float right) {
  if (!control) return 0;
  // Erasing is forced to finish first; a pending erase could otherwise wipe the new drawing.
  Invalidate_Window(control, nullptr, true);
  Update_Window(control);
  Drawing_Context* dc = Get_DC(control);
  if (!dc) return 0;
  Draw_Input_Level_Meter(*dc, Get_Client_Rect(control), left, right);
  Release_DC(control, dc);
  return 0;
}
