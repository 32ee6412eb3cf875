// What the preferences window paints: the device counts after listing the endpoints, the
// 19 pen rows, the frames and the title.
#include <gtest/gtest.h>

#include <cstdlib>

#include "records/audio_endpoints.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "app/pen_colours_window.h"
#include "app/frame_window.h"
#include "app/preferences_window.h"
#include "records/project_record.h"
#include "records/window_rect.h"
#include "records/shared_buffers.h"
#include "platform/controls.h"
#include "platform/recording_drawing.h"
#include "platform/windows.h"
#include "support/scoped_global.h"

namespace {

// Runs the preferences window against a recording drawing context, so the paint checks count
// drawing commands instead of looking at pixels. The fixture puts a zeroed project record and this
// two-device enumerator in place before it creates the window, so both exist when the window first
// needs them. One test paints and reads the lists back, the other sends a size message and checks
// the title and the stored placement.
Audio_Result Two_Endpoints(Audio_Direction direction, std::vector<Audio_Endpoint>& out) {
  const std::string side = direction == Audio_Direction::Capture ? "in" : "out";
  out = {{"hw:" + side + "0", side + " zero"}, {"hw:" + side + "1", side + " one"}};
  return S_OK;
}

class Preferences_Paint : public ::testing::Test {
 protected:
  void SetUp() override {
    pr_file = static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)));
    pr_file->TQ_Sampling = 2;
    Set_Endpoint_Enumerator(Two_Endpoints);
    ASSERT_GT(Register_Window_Classes(), 0);
    window_ = Create_Window(PREFERENCES_CLASS, "", STYLE_OVERLAPPED_WINDOW, 0, 0, 1016, 720,
                            nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The window goes first, while the record and the enumerator it may use still exist.
    Destroy_Window(window_);
    Set_Endpoint_Enumerator(nullptr);
    std::free(pr_file);
  }
  Window window_ = nullptr;
  // Saves the pointer before SetUp replaces it and restores it after TearDown has freed the test's
  // record.
  Scoped_Global<Project_Record*> saved_project_{pr_file};
};

TEST_F(Preferences_Paint, PaintListsTheDevicesAndEveryPen) {
  Recording_Drawing_Context dc({1016, 720});
  Paint_Preferences(dc);
  EXPECT_EQ(dc.Count("text 250 19 [out ot 2]"), 1);
  EXPECT_EQ(dc.Count("text 560 19 [out of 2]"), 1);
  EXPECT_EQ(dc.Count("rect 220 "), 19);
  // Pens count from 0, so 18 is the last of the 19 rows.
  EXPECT_EQ(dc.Count("rect 220 664 320 674"), 1);  // pen 18
  EXPECT_EQ(dc.Count("round-rect "), 5);
  EXPECT_EQ(dc.Count("text 410 280 [Left / Right Arrows]"), 1);
  EXPECT_EQ(List_Get_Text(Preferences_Device_List(Audio_Direction::Capture), 1), "in one");
  EXPECT_EQ(List_Get_Selection(Preferences_Control(ID_SAMPLING_LIST)), 2);
  EXPECT_EQ(Get_Window_Text(window_), PREFERENCES_TITLE);
}

TEST_F(Preferences_Paint, MoveAndSizeKeepTheSlotAndSetTheTitle) {
  Scoped_Global width(usable_width, 1600);  // the bounds of every stored rectangle
  Scoped_Global height(usable_height, 1000);
  Set_Window_Text(window_, "Setting Internal Fields....");
  Send_Message(window_, MSG_SIZE, 0, Make_LParam(500, 400));
  EXPECT_EQ(Get_Window_Text(window_), PREFERENCES_TITLE);
  // The message carries the client width but the slot keeps the outer one: with a frame of 4 it
  // would be 500 + 8 = 508.
  EXPECT_EQ(window_placement[3].Width, 500 + 2 * Get_System_Metric(METRIC_CX_FRAME));
}

}  // namespace
