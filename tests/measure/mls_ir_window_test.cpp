/*
 * Checks the IR view by setting the globals it reads, calling one of its functions and looking at
 * the curves, the cursor or the recorded drawing calls. The fixture points the channel globals at
 * its own buffers and puts three curves in slots 20 to 22, which Refresh_IR_Curves fills from the
 * channels and Paint_MLS_IR_Window then draws. Cursor, scroll, zoom and window type are shared
 * globals, so a test sets them before the call that depends on them.
 */
#include "measure/mls_ir_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "measure/mls_view_state.h"
#include "platform/messages.h"
#include "platform/recording_drawing.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

namespace {

class Mls_IR_Window_Test : public ::testing::Test {
 protected:
  // The buffers are declared before the Scoped_Global members, so they are destroyed after them
  // and the globals do not outlive the memory they point at.
  std::vector<float> ref_ = std::vector<float>(1072000, 0.0f);
  std::vector<float> in_ = std::vector<float>(1072000, 0.0f);
  std::vector<float> window_ = std::vector<float>(1072000, 1.0f);
  std::vector<Curve_Buffer> curves_ = std::vector<Curve_Buffer>(3);
  Scoped_Global<float*> keep_ref_{ref_channel, ref_.data()};
  Scoped_Global<float*> keep_in_{in_channel, in_.data()};
  Scoped_Global<float*> keep_window_{in_window_buffer, window_.data()};
  Scoped_Global<Curve_Buffer*[MLS_CURVE_COUNT]> keep_curves_{mls_curves};
  Scoped_Global<int> keep_scroll_{ir_scroll_start, 0};
  Scoped_Global<int> keep_cursor_{ir_cursor_bin, 50};
  Scoped_Global<int> keep_type_{window_type, 1};
  Scoped_Global<int> keep_rate_{mls_sampling_index, 0};
  Scoped_Global<int> keep_zoom_{ir_zoom_index, 0};
  Scoped_Global<Window> keep_window_handle_{mls_imp_window, nullptr};

  // The three texts are written afresh before each test, so a delay set by one test does not reach
  // the next.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) mls_curves[20 + i] = &curves_[i];
    std::strcpy(pulse_delay_text, "0.0");
    std::strcpy(speed_of_sound_text, "344.00");
    std::strcpy(window_width_text, "30000");
    Create_Frame_GDI_Objects();
  }
};

// The cursor's distance is counted from bin 50. Bin 94 is 44 samples later, and 44 / 44100 s at
// 34400 cm/s is 34.322 cm. The delay text is in milliseconds and is added: 1.0 ms alone gives
// 34.400 cm.
TEST_F(Mls_IR_Window_Test, DistanceCountsFromTheLeadIn) {
  struct Row {
    int cursor;
    const char* delay;
    const char* text;
  } rows[] = {{50, "0.0", "Acoustical Distance: 0.000 cm"},
              {94, "0.0", "Acoustical Distance: 34.322 cm"},
              {50, "1.0", "Acoustical Distance: 34.400 cm"}};
  for (const Row& row : rows) {
    ir_cursor_bin = row.cursor;
    std::strcpy(pulse_delay_text, row.delay);
    EXPECT_EQ(Acoustical_Distance_Text(), row.text);
  }
}

// Channel samples are divided by 100 on their way into the curve, so 300 becomes 3.0. The window
// is drawn 145 high for a value of 1, and is 0 before the bin where it starts.
TEST_F(Mls_IR_Window_Test, OverlayStartsAtTheCursorOrAWidthBeforeIt) {
  ref_[10] = 300.0f;
  ir_cursor_bin = 100;
  Refresh_IR_Curves();
  EXPECT_FLOAT_EQ(curves_[0][10], 3.0f);
  EXPECT_EQ(curves_[2][99], 0.0f);
  EXPECT_FLOAT_EQ(curves_[2][100], 145.0f);
  // A symmetric window starts its full width text before the cursor.
  window_type = 6;
  // A ramp makes each window value equal to its index, so the expected number shows which sample
  // was read: bin 5 with the cursor at 100 reads sample 5 + 30000 - 100 = 29905.
  for (int i = 0; i < 40000; ++i) window_[i] = float(i);
  Refresh_IR_Curves();
  EXPECT_FLOAT_EQ(curves_[2][5], 145.0f * (5 + 30000 - 100));
}

// The view covers bins 1000 to 3000 with both ends allowed, so a step that would leave it is
// dropped.
TEST_F(Mls_IR_Window_Test, ArrowKeysStayWithinTheView) {
  ir_scroll_start = 1000;
  ir_cursor_bin = 1000;
  Step_IR_Cursor(nullptr, KEY_LEFT, 880, 400);
  EXPECT_EQ(ir_cursor_bin, 1000);
  ir_cursor_bin = 3000;
  Step_IR_Cursor(nullptr, KEY_RIGHT, 880, 400);
  EXPECT_EQ(ir_cursor_bin, 3000);
  Step_IR_Cursor(nullptr, KEY_LEFT, 880, 400);
  EXPECT_EQ(ir_cursor_bin, 2999);
  // A cursor scrolled out of view ignores the keys.
  ir_cursor_bin = 10;
  Step_IR_Cursor(nullptr, KEY_RIGHT, 880, 400);
  EXPECT_EQ(ir_cursor_bin, 10);
}

// The plot starts at x = 60, and a click one pixel to the left leaves the cursor at the fixture's
// 50. The plot is 800 px wide for 2000 samples, so x = 460 gives 500 + 400 * 2.5 = 1500.
TEST_F(Mls_IR_Window_Test, ClicksInsideThePlotMoveTheCursor) {
  ir_scroll_start = 500;
  Place_IR_Cursor(nullptr, Make_LParam(59, 100), 880, 400);
  EXPECT_EQ(ir_cursor_bin, 50);
  Place_IR_Cursor(nullptr, Make_LParam(60, 100), 880, 400);
  EXPECT_EQ(ir_cursor_bin, 500);
  Place_IR_Cursor(nullptr, Make_LParam(460, 100), 880, 400);  // half way: 1000 samples on
  EXPECT_EQ(ir_cursor_bin, 1500);
}

TEST_F(Mls_IR_Window_Test, PaintDrawsOnlyTheVisibleViewsWithTheirZoom) {
  in_[0] = 100.0f;  // view value 1.0
  Refresh_IR_Curves();
  curves_[1][2000] = 1.0f;  // In visible, Ref not
  curves_[1][2004] = 2.0f;
  ir_zoom_index = 3;
  Recording_Drawing_Context dc({880, 400});
  Paint_MLS_IR_Window(dc, 880, 400);
  EXPECT_EQ(dc.Count("text 805 50 In"), 1);
  EXPECT_EQ(dc.Count("text 805 30 Ref"), 0);
  // c = 20 px per division: the In middle line is at 200, and value 1 zoomed 8x is 8 px up.
  const std::vector<std::string> lines = dc.Calls_Starting("polyline 2000: 60 192 ");
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(dc.Count("text 70 355 Acoustical Distance: 0.000 cm"), 1);
}

}  // namespace
