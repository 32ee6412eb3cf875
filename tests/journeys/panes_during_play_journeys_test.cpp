// The channel panes while the toolbox plays: the schematic a user drew stays on screen when
// the run starts and its counters tick, and is there again after STOP.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/engine_run.h"
#include "journey_steps.h"
#include "platform/drawing.h"
#include "platform/sim_audio.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/project_record.h"
#include "resources/player_control_ids.h"
#include "resources/toolbox_template.h"
#include "support/picture_pixels.h"

namespace journey {
namespace {

TEST(PanesDuringPlayJourney, TheSchematicStaysWhilePlayingAndIsDrawnAgainAfterStop) {
  Journey j;
  int drawn_before = 0, changed_while_playing = -1, drawn_after_stop = 0;
  j.Run([&](Journey& j) {
    Window toolbox = nullptr, pane = nullptr;
    ASSERT_TRUE(Open_Stereo_Layout(j, toolbox, pane));
    j.On_UI([] {
      Sim_Audio_Set_All_Sources(Sim_Sine(1000000.0, 440.0));
      return 0;
    });
    // The layout window in front of the design plot, as after a click on it.
    j.Click_Window(pane, QPoint(450, 700));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Bitmap before = j.On_UI([=] { return Window_Picture(pane); });
    drawn_before = Drawn_Pixels(before);

    j.Click_Control(toolbox, PLAYER_PLAY);
    ASSERT_TRUE(j.Wait_Until("the engine's counters to run",
                             [] { return playing_flag.load() == 1 && Engine_Render_Packets() > 4; }))
        << j.Modal_Text();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    changed_while_playing = j.On_UI([=] { return Changed_Pixels(before, Window_Picture(pane)); });
    j.Screenshot(j.On_UI([] { return frame_window; }), Journey::Shots_Dir() / "panes_while_playing.png");

    j.Click_Control(toolbox, PLAYER_STOP);
    ASSERT_TRUE(j.Wait_Until("the stop's clean-up",
                             [] { return playing_flag.load() == 0 && pr_file->Master_Volume == 9; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    drawn_after_stop = j.On_UI([=] { return Drawn_Pixels(Window_Picture(pane)); });
    j.Screenshot(j.On_UI([] { return frame_window; }), Journey::Shots_Dir() / "panes_after_stop.png");
    Exit_Through_Menu(j);
  });
  EXPECT_GT(drawn_before, 500) << "the stereo design's front-left schematic is drawn";
  EXPECT_EQ(changed_while_playing, 0) << "the pane kept its picture while the run started";
  EXPECT_GT(drawn_after_stop, drawn_before / 2) << "the schematic is drawn again after STOP";
}

}  // namespace
}  // namespace journey
