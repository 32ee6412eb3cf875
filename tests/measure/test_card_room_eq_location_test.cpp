// A room-EQ location measured through the ALSA test card's loopback (tq_loop: In and Ref
// both hear the render side 480 frames later), in real time through alsa-lib.
#include <cmath>
#include <filesystem>

#include "measure/room_eq_location.h"
#include "measure/room_eq_threads.h"
#include "records/frame_handles.h"
#include "room_eq_dialog_fixture.h"
#include "support/test_card.h"

namespace {

class Test_Card_Room_EQ_Location : public Room_EQ_Dialog_Test {
 protected:
  void SetUp() override {
    Room_EQ_Dialog_Test::SetUp();
    ASSERT_TRUE(Use_Test_Card());
    active_channel = CHANNEL_FL;
    capture_24_bit = 1;
    use_saved_buffer = 0;
    mls_output_level = 10;
    ASSERT_NE(Open(), nullptr);
    pwszID_Delta_Capture = "tq_loop";  // as the preferences hold the chosen endpoints
    pwszID_Delta_Render = "tq_loop";
  }
  static int Peak(int entry) {
    const float* v = room_eq_curves[entry]->values;
    return int(std::max_element(v, v + 3100, [](float a, float b) { return std::fabs(a) < std::fabs(b); }) - v);
  }
  Scoped_Global<Window> keep_frame{frame_window, nullptr};
};

}  // namespace

// The same loop for In and Ref: both responses peak together, In over Ref is 1 at every
// frequency the sequence reaches, with no phase between them.
TEST_F(Test_Card_Room_EQ_Location, Same_Loop_For_In_And_Ref_Measures_A_Flat_Unit_Ratio) {
  Test_Card_State render("tq_loop", false);
  Test_Card_State capture("tq_loop", true);
  Command(ID_RQ_LOCATION_1 + 1);
  ASSERT_TRUE(Wait_For_Location());
  EXPECT_EQ(room_eq_location, 1);
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(mls_render_flag.load(), 0);
  ASSERT_TRUE(modals.boxes.empty()) << modals.boxes[0].text;
  EXPECT_EQ(render.Status().starts.load(), 1);
  EXPECT_GT(capture.Status().frames.load(), 0);
  if (render.Status().underruns.load() + capture.Status().overruns.load() > 0) {
    GTEST_SKIP() << "an xrun on a loaded machine: the responses are not compared";
  }
  EXPECT_EQ(Peak(RQ_REF_IMPULSE + 1), 60);
  EXPECT_EQ(Peak(RQ_IN_IMPULSE + 1), 60);
  const float ratio = (*room_eq_curves[RQ_IN_IMPULSE + 1])[60] / (*room_eq_curves[RQ_REF_IMPULSE + 1])[60];
  EXPECT_NEAR(ratio, 1.0f, 0.02f);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL + 1]->Has_Data, 1.0f);
  const int k50 = int(50 / bin_freq_grid[1]), k150 = int(150 / bin_freq_grid[1]);
  EXPECT_NEAR(Curve(RQ_LOCATION_LEVEL + 1)[k50], Curve(RQ_LOCATION_LEVEL + 1)[k150], 0.1f);
  EXPECT_NEAR(Curve(RQ_LOCATION_PHASE + 1)[k150], 0.0, 1.0);
  EXPECT_EQ(std::filesystem::file_size(dir.File("Front_Left_L2.res")), RQ_FILE_BYTES);
}
