// The WAV player as a user drives it: opened from the menu, a song added through the playlist
// editor's file dialog, Play, the song played to its end, STOP; the song reached the
// simulated card and STOP left the player ready to play the same song again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "design/channel_store.h"
#include "design/design_fixture.h"
#include "engine/engine_run.h"
#include "engine/wav_run.h"
#include "journey_steps.h"
#include "platform/sim_audio.h"
#include "platform/timers.h"
#include "players/player_engine_control.h"
#include "players/playlist_file.h"
#include "players/song_state.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/project_record.h"
#include "resources/wav_player_templates.h"

namespace journey {
namespace {

constexpr int kSongFrames = 24000;  // half a second at 48 kHz

struct After_Stop {
  int song_count = -1;
  int song_index = -1;
  int volume = -1;
  bool playing = true;
  bool engine_left = true;
  std::int64_t frames_written = 0;
  bool sound_written = false;
};

TEST(WavPlayerJourney, AddASongPlayItToItsEndThenStop) {
  Journey j;
  const std::filesystem::path song = j.Start_Dir() / "journey song.wav";
  const std::string make = "sox -q -r 48000 -c 2 -n -r 48000 -c 2 -b 16 '" + song.string() + "' synth " +
                           std::to_string(kSongFrames) + "s sine 440 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0) << "sox is needed (scripts/install-deps.sh)";
  After_Stop seen;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    // A stereo design the player can solve: left input on port 1, right on port 2.
    j.On_UI([] {
      pr_file->Configuration_Type = 0;
      Store_Simple_Channel(CHANNEL_FL, 1, 1);
      Store_Simple_Channel(CHANNEL_FR, 3, 2);
      Sim_Audio_Set_Sink_Capacity(SIM_DEFAULT_SINK_FRAMES);
      Sim_Audio_Clear_Sink();
      return 0;
    });
    j.Choose_Menu("Playback", "Wave Player Mode");
    ASSERT_TRUE(j.Wait_Until("the WAV player and its playlist",
                             [] { return wave_player_dialog != nullptr && play_list_dialog != nullptr; }));
    Window player = j.On_UI([] { return wave_player_dialog; });
    Window editor = j.On_UI([] { return play_list_dialog; });

    j.Click_Control(editor, ID_PLAYLIST_ADD);
    j.Enter_File_Name(song);
    ASSERT_TRUE(j.Wait_Until("the song in the playlist", [] { return playlist.Song_Count == 1; }))
        << j.Modal_Text();

    j.Click_Control(player, PLAYER_PLAY);
    ASSERT_TRUE(j.Wait_Until("the song to be loaded", [] { return song_index == 1; })) << j.Modal_Text();
    ASSERT_TRUE(j.Wait_Until("the song to play to its end", [] {
      return wav_run_status.end.load() == static_cast<int>(Wav_Run_End::Song_End);
    })) << j.Modal_Text();
    j.Click_Control(player, PLAYER_STOP);
    // The volume may stand at its reset position already: the clean-up's own timer tells.
    ASSERT_TRUE(j.Wait_Until("the stop's clean-up", [player] {
      return playing_flag.load() == 0 && !Timer_Exists(player, PLAYER_TIMER_WAV_CLEANUP) &&
             !Engine_Threads_Exist();
    }));
    seen = j.On_UI([] {
      After_Stop s;
      s.song_count = playlist.Song_Count;
      s.song_index = song_index;
      s.volume = pr_file->Master_Volume;
      s.playing = playing_flag.load() != 0;
      s.engine_left = Engine_Threads_Exist();
      const Sim_Sink_Recording written = Sim_Audio_Sink_Written();
      s.frames_written = written.Frames();
      for (std::int32_t v : written.samples) s.sound_written = s.sound_written || v != 0;
      return s;
    });
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(seen.song_count, 1);
  EXPECT_EQ(seen.song_index, 0) << "Play starts the same song again";
  EXPECT_EQ(seen.volume, VOLUME_RESET_POSITION);
  EXPECT_FALSE(seen.playing);
  EXPECT_FALSE(seen.engine_left);
  EXPECT_GE(seen.frames_written, kSongFrames) << "the whole song reached the card";
  EXPECT_TRUE(seen.sound_written);
}

}  // namespace
}  // namespace journey
