// A user chooses the ALSA test card, a configured pcm, in both device lists of the
// preferences window by hand and plays through it with the player-only dialog: the sound
// goes through alsa-lib's real path to the card, which keeps what it was given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/preferences_window.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_status.h"
#include "journey_steps.h"
#include "platform/sim_audio.h"
#include "players/player_engine_control.h"
#include "records/audio_endpoints.h"
#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"
#include "support/test_card.h"

namespace journey {
namespace {

constexpr const char* CARD = "tq_card";

// The position of the card in a direction's list as the window shows it, -1 when absent.
int Card_Position(Audio_Direction direction) {
  const int count = direction == Audio_Direction::Capture ? capture_device_count : render_device_count;
  for (int i = 0; i < count; ++i) {
    const char* name = direction == Audio_Direction::Capture ? capture_device_names[i] : render_device_names[i];
    if (std::strstr(name, "(tq_card)")) return i;
  }
  return -1;
}

// Clicks down the list, a few pixels at a time, until the card's entry is the chosen one
// (the rows' height is the list's own business), as a user looks and clicks.
bool Choose_By_Hand(Journey& j, Window preferences, int list, int position, const int& chosen) {
  const QRect box = j.Control_Box(preferences, list);
  for (int y = box.top() + 3; y < box.bottom() - 3; y += 3) {
    j.Click_At(QPoint(box.left() + 40, y));
    if (j.On_UI([&] { return chosen; }) == position) return true;
  }
  return false;
}

TEST(TestCardJourney, TheCardChosenInThePreferencesPlaysThroughAlsa) {
  if (!Use_Test_Card()) GTEST_SKIP() << "no test card configuration";
  Sim_Audio_Set_Hardware_Listed(true);
  // The choice lives on in this process's settings; the journeys after this one start
  // from the simulated card again.
  Scoped_Globals keep_choice{capture_device_index, render_device_index};
  Scoped_Global<std::string> keep_capture_id{pwszID_Delta_Capture};
  Scoped_Global<std::string> keep_render_id{pwszID_Delta_Render};
  Test_Card_State played(CARD, false);
  ASSERT_TRUE(played.Mapped());
  Journey j;
  int capture_at = -1, render_at = -1;
  std::string capture_id, render_id, end_title;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.On_UI([] {
      pr_file->Configuration_Type = 0;
      Store_Simple_Channel(CHANNEL_FL, 1, 1);
      Store_Simple_Channel(CHANNEL_FR, 3, 2);
      return 0;
    });
    j.Choose_Menu("File", "Preferences");
    Window preferences = j.Wait_For_Class("Preferences_Child");
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(j.Wait_Until("the lists to hold the card", [] {
      return Card_Position(Audio_Direction::Capture) >= 0 && Card_Position(Audio_Direction::Render) >= 0;
    }));
    capture_at = j.On_UI([] { return Card_Position(Audio_Direction::Capture); });
    render_at = j.On_UI([] { return Card_Position(Audio_Direction::Render); });
    ASSERT_TRUE(Choose_By_Hand(j, preferences, ID_CAPTURE_DEVICE_LIST, capture_at, capture_device_index))
        << capture_device_index << " for " << capture_at;
    ASSERT_TRUE(Choose_By_Hand(j, preferences, ID_RENDER_DEVICE_LIST, render_at, render_device_index))
        << render_device_index << " for " << render_at;
    j.Screenshot(preferences, Journey::Shots_Dir() / "test_card_preferences.png");

    // The player lists the endpoints as it opens: the chosen positions become the ids.
    j.Choose_Menu("Playback", "Player Mode");
    ASSERT_TRUE(j.Wait_Until("the player dialog", [] { return player_dialog != nullptr; }));
    ASSERT_TRUE(j.Wait_Until("both choices to reach the ids", [] {
      return pwszID_Delta_Capture == CARD && pwszID_Delta_Render == CARD;
    })) << pwszID_Delta_Capture << " " << pwszID_Delta_Render;
    Window player = j.On_UI([] { return player_dialog; });
    j.Click_Control(player, PLAYER_PLAY);
    ASSERT_TRUE(j.Wait_Until("the card to be given a second of sound",
                             [&] { return played.Status().frames.load() > 48000; }))
        << j.Modal_Text();
    j.Click_Control(player, PLAYER_STOP);
    j.Wait_Until("the stop", [] { return playing_flag.load() == 0 && !Engine_Threads_Exist(); });
    end_title = j.On_UI([] { return Engine_Status_Title_With_Card(engine_status); });
    capture_id = j.On_UI([] { return pwszID_Delta_Capture; });
    render_id = j.On_UI([] { return pwszID_Delta_Render; });
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(capture_id, CARD);
  EXPECT_EQ(render_id, CARD);
  EXPECT_GE(played.Status().starts.load(), 1);
  EXPECT_EQ(end_title, "") << "the run ended by itself";
}

}  // namespace
}  // namespace journey
