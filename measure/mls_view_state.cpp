/*
 * Defines the variables the measurement windows share, each starting at zero, null or empty, and
 * draws debug text on a panel outside its paint cycle.
 */
#include "measure/mls_view_state.h"

#include "platform/drawing.h"
#include "records/engine_globals.h"

int ir_scroll_start = 0;
int fresh_capture = 0;
float mls_ref_peak = 0.0f;
float mls_in_peak = 0.0f;
int ref_peak_index = 0;
int in_peak_index = 0;
int mls_start_offset_ms = 0;
int mls_page_buffer_size = 0;
Window mls_control_tab = nullptr;
Window mls_spl_tab = nullptr;
Window mls_page_dialog = nullptr;
Window mls_spl_page_dialog = nullptr;
Window mls_meter_control = nullptr;
std::vector<Debug_Text> mls_start_offset_texts;

void Draw_Debug_Text(Window panel, int x, int y, const char* text) {
  if (wasapi_debug != 1 || !panel) return;
  // When no context can be had, the text is dropped without notice.
  if (Drawing_Context* dc = Get_DC(panel)) {
    dc->Text_Out(x, y, text);
    Release_DC(panel, dc);
  }
}
