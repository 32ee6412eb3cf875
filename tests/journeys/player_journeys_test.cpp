// The player-only dialog as a user drives it: opened from the menu, Play, Up, "m" and a
// keypad digit typed while it plays, STOP; the run reached the simulated card and the
// keypad digit recalled no profile.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "design/channel_store.h"
#include "design/design_fixture.h"
#include "design/nets.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "journey_steps.h"
#include "platform/audio_endpoints.h"
#include "platform/dialogs.h"
#include "platform/sim_audio.h"
#include "platform/timers.h"
#include "players/player_engine_control.h"
#include "players/player_hot_keys.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

namespace journey {
namespace {

struct Played {
  int volume = -1;
  int phase = -1;
  int profile = -1;
  bool recall_armed = true;
  bool playing = false;
};

TEST(PlayerJourney, PlayUpPhaseLetterAndAKeypadDigitThenStop) {
  Journey j;
  Played seen;
  std::int64_t frames_played = 0;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    // A stereo design the player can solve: left input on port 1, right on port 2.
    j.On_UI([] {
      pr_file->Configuration_Type = 0;
      Store_Simple_Channel(CHANNEL_FL, 1, 1);
      Store_Simple_Channel(CHANNEL_FR, 3, 2);
      Sim_Audio_Set_All_Sources(Sim_Sine(1000000.0, 440.0));
      profile_key = 7;
      return 0;
    });
    j.Choose_Menu("Playback", "Player Mode");
    ASSERT_TRUE(j.Wait_Until("the player dialog", [] { return player_dialog != nullptr; }));
    Window player = j.On_UI([] { return player_dialog; });
    j.Click_Control(player, PLAYER_PLAY);
    ASSERT_TRUE(j.Wait_Until("the engine to play",
                             [] { return playing_flag.load() == 1 && Engine_Render_Packets() > 4; }))
        << j.Modal_Text();
    const int volume = j.On_UI([] { return pr_file->Master_Volume; });
    j.Press_Keys("Up");
    j.Wait_Until("the volume to rise", [volume] { return pr_file->Master_Volume == std::min(volume + 3, 63); });
    j.Type_Text("m");
    j.Wait_Until("minimum phase", [] { return pr_file->Phase_Mode == 1; });
    j.Press_Keys("KP_3");
    // A recall would stop the run at once and arm its timer; give the key its time.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    seen = j.On_UI([] {
      Played p;
      p.volume = pr_file->Master_Volume;
      p.phase = pr_file->Phase_Mode;
      p.profile = profile_key;
      p.recall_armed = player_dialog && Timer_Exists(player_dialog, PLAYER_TIMER_RECALL);
      p.playing = playing_flag.load() == 1;
      return p;
    });
    EXPECT_EQ(seen.volume, std::min(volume + 3, 63));
    j.Click_Control(player, PLAYER_STOP);
    j.Wait_Until("the stop's clean-up", [] { return playing_flag.load() == 0 && pr_file->Master_Volume == 9; });
    frames_played = j.On_UI([] { return Sim_Audio_Stats(Audio_Direction::Render).frames; });
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(seen.phase, 1);
  EXPECT_EQ(seen.profile, 7);  // the keypad digit chose no profile
  EXPECT_FALSE(seen.recall_armed);
  EXPECT_TRUE(seen.playing);
  EXPECT_GT(frames_played, 0);
}

// Opened from the menu, the player shows all of itself: STOP, both meters and the nine
// channel labels lie inside the dialog on the screen, also once Play has written "FL OK".
TEST(PlayerJourney, TheWholeDialogShowsWithItsOkLabels) {
  Journey j;
  std::vector<std::string> outside;
  std::string first_label;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.On_UI([] {
      pr_file->Configuration_Type = 0;
      Store_Simple_Channel(CHANNEL_FL, 1, 1);
      Store_Simple_Channel(CHANNEL_FR, 3, 2);
      return 0;
    });
    j.Choose_Menu("Playback", "Player Mode");
    ASSERT_TRUE(j.Wait_Until("the player dialog", [] { return player_dialog != nullptr; }));
    Window player = j.On_UI([] { return player_dialog; });
    j.Click_Control(player, PLAYER_PLAY);
    j.Wait_Until("the channels solved", [player] {
      return Get_Dialog_Item_Text(player, PLAYER_FIRST_CHANNEL_LABEL + 2) == "FR OK";
    });
    first_label = j.On_UI([player] { return Get_Dialog_Item_Text(player, PLAYER_FIRST_CHANNEL_LABEL); });
    const QRect window = j.Screen_Box(player);
    std::vector<int> ids = {PLAYER_PLAY, PLAYER_STOP, PLAYER_INPUT_METER, PLAYER_OUTPUT_METER,
                            PLAYER_GAIN_READOUT, PLAYER_VOLUME, PLAYER_PROFILE_NAME};
    for (int c = 0; c < 9; ++c) ids.push_back(PLAYER_FIRST_CHANNEL_LABEL + c);
    for (int id : ids) {
      const QRect box = j.Control_Box(player, id);
      if (box.isEmpty() || !window.contains(box)) outside.push_back(std::to_string(id));
    }
    j.Screenshot(player, Journey::Shots_Dir() / "player_dialog.png");
    j.Click_Control(player, PLAYER_STOP);
    j.Wait_Until("the stop's clean-up", [] { return playing_flag.load() == 0 && pr_file->Master_Volume == 9; });
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(first_label, "FL OK");
  EXPECT_EQ(outside, std::vector<std::string>{});
}

}  // namespace
}  // namespace journey
