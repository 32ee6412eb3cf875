#include <gtest/gtest.h>

#include <vector>

#include "engine/wav_run.h"
#include "engine_run_fixture.h"
#include "support/test_card.h"

namespace {

class Wav_Run_Test : public Engine_Run_Test {
 protected:
  std::vector<std::uint8_t> song;
  std::vector<std::int16_t> left;
  Wav_Run_Settings wav;

  void SetUp() override {
    Engine_Run_Test::SetUp();
    Free_Player_Engine_Buffers();
    ASSERT_EQ(Allocate_Player_Engine_Buffers(false), 0) << "the WAV player has no queue";
    new_song_request.store(0);
    playing_flag.store(1);  // the player sets it at Play
  }
  void TearDown() override {
    new_song_request.store(0);
    Engine_Run_Test::TearDown();
  }

  // A 16-bit stereo song of `frames` frames: impulses on the left, the right silent.
  void Make_Song(int frames) {
    left.assign(frames, 0);
    for (int f = 30; f < frames; f += 700) left[f] = 4000;
    song.clear();
    for (int f = 0; f < frames; ++f) {
      for (std::int16_t v : {left[f], std::int16_t(0)}) {
        song.push_back(std::uint8_t(v));
        song.push_back(std::uint8_t(v >> 8));
      }
    }
    wav.engine = settings;
    wav.song = {song.data(), song.size(), false, 0};
  }

  static Wav_Run_End End() { return static_cast<Wav_Run_End>(wav_run_status.end.load()); }

  // Steps periods until the run has ended by itself (bounded).
  static bool Step_Until_Ended(int limit) {
    for (int i = 0; i < limit; ++i) {
      if (End() != Wav_Run_End::Running) return true;
      Sim_Audio_Step(1);
      Sim_Audio_Wait_Render_Filled(2000);
    }
    return Eventually([] { return End() != Wav_Run_End::Running; });
  }
};

TEST_F(Wav_Run_Test, A_Song_Plays_Convolved_To_Its_End_And_Playing_Stays_Set) {
  Set_FIR(2, Test_FIR(kN));
  route_matrix[0][1] = 1;
  const int frames = 5 * kN + 100;  // five blocks and a part block
  Make_Song(frames);
  ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
  ASSERT_TRUE(Step_Until_Ended(20));
  EXPECT_EQ(End(), Wav_Run_End::Song_End);
  EXPECT_EQ(playing_flag.load(), 1) << "the next song follows";
  EXPECT_EQ(wav_run_status.played_tenths.load(), 1000);
  Join_Ended_Engine_Run();
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(playing_flag.load(), 1);
  EXPECT_EQ(Last_Engine_Exit_Codes().render, 20);
  EXPECT_EQ(Last_Engine_Exit_Codes().capture, -1) << "no capture thread";

  // One block of silence ahead, then the song through the filter; the part block's rest
  // is silence, and one more block of silence keeps the card fed while the song plays out.
  const auto out = Sim_Audio_Sink_Written().Channel(1);
  ASSERT_EQ(out.size(), 8u * kN);
  const std::vector<double> h = Test_FIR(kN);
  for (std::size_t t = 0; t < out.size(); ++t) {
    double want = 0.0;
    const long s = static_cast<long>(t) - kN;
    for (int j : {0, 3, kN + 1}) {
      const long k = s - j;
      if (k >= 0 && k < frames) want += h[j] * left[k] * 256.0;
    }
    ASSERT_NEAR(out[t], want * 256.0, 256.0) << t;
  }
}

// Through the ALSA test card in real time: the card keeps the block of silence ahead and
// then the song through the filter, every frame of it, with no underrun.
TEST_F(Wav_Run_Test, A_Song_Plays_Through_The_Alsa_Test_Card_Whole_And_Convolved) {
  if (!Use_Test_Card()) GTEST_SKIP() << "no test card configuration";
  Test_Card_State card("tq_card", false);
  ASSERT_TRUE(card.Mapped());
  settings.render_id = "tq_card";
  Set_FIR(2, Test_FIR(kN));
  route_matrix[0][1] = 1;
  const int frames = 40 * kN + 100;
  Make_Song(frames);
  ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return End() != Wav_Run_End::Running; }, 10000));
  EXPECT_EQ(End(), Wav_Run_End::Song_End) << Wav_Run_Title_With_Card(End(), engine_status);
  Join_Ended_Engine_Run();
  EXPECT_EQ(card.Status().underruns.load(), 0)
      << "latest wake " << card.Status().wake_late_max_ns.load() / 1000 << " us late";

  const std::int64_t kept = card.Status().frames.load();
  ASSERT_GE(kept, std::int64_t(42) * kN);
  const std::vector<std::int32_t> ring = card.Frames(0, kept);
  const std::vector<double> h = Test_FIR(kN);
  for (std::int64_t t = 0; t < 42 * kN; ++t) {
    double want = 0.0;
    const long s = static_cast<long>(t) - kN;
    for (int j : {0, 3, kN + 1}) {
      const long k = s - j;
      if (k >= 0 && k < frames) want += h[j] * left[k] * 256.0;
    }
    ASSERT_NEAR(ring[std::size_t(t) * TEST_CARD_RING_CHANNELS + 1], want * 256.0, 256.0) << t;
  }
}

TEST_F(Wav_Run_Test, A_Whole_Song_Plays_From_Its_First_Block_To_Its_Last_Without_An_Underrun) {
  Set_FIR(2, Test_FIR(kN));
  route_matrix[0][1] = 1;
  const int blocks = 7;  // six blocks and a part block
  Make_Song((blocks - 1) * kN + 100);
  ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
  // The card runs two periods before the render thread wakes: the first block must already
  // be in it behind the silence.
  Sim_Audio_Step(2);
  Sim_Audio_Wait_Render_Filled(2000);
  ASSERT_TRUE(Step_Until_Ended(20));
  EXPECT_EQ(End(), Wav_Run_End::Song_End);
  Join_Ended_Engine_Run();

  const Sim_Side_Stats stats = Sim_Audio_Stats(Audio_Direction::Render);
  EXPECT_EQ(stats.xruns, 0);
  EXPECT_EQ(stats.underrun_frames, 0);
  // The silence ahead and every block of the song, the last one too, reached the speaker.
  const auto played = Sim_Audio_Sink_Played().Channel(1);
  const auto written = Sim_Audio_Sink_Written().Channel(1);
  ASSERT_GE(played.size(), static_cast<std::size_t>(blocks + 1) * kN);
  ASSERT_GE(written.size(), played.size());
  for (std::size_t t = 0; t < static_cast<std::size_t>(blocks + 1) * kN; ++t) {
    ASSERT_EQ(played[t], written[t]) << t;
  }
}

TEST_F(Wav_Run_Test, A_Song_Picked_In_The_Playlist_Ends_The_Song_At_The_Next_Block) {
  Make_Song(50 * kN);
  ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
  Sim_Audio_Step(1);
  new_song_request.store(1);
  ASSERT_TRUE(Step_Until_Ended(5));
  EXPECT_EQ(End(), Wav_Run_End::Song_Picked);
  EXPECT_EQ(playing_flag.load(), 1);
  Join_Ended_Engine_Run();
  EXPECT_LT(wav_run_status.played_tenths.load(), 100);
}

TEST_F(Wav_Run_Test, Stop_Wakes_The_Device_Wait_And_The_Run_Ends) {
  Make_Song(50 * kN);
  ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
  // No period passes: the render thread waits on the card until STOP wakes it.
  ASSERT_TRUE(Eventually([] { return wav_run_status.updates.load() > 0; }));
  Signal_Engine_Stop();
  EXPECT_TRUE(Eventually([] { return End() == Wav_Run_End::Stopped; }));
  EXPECT_EQ(playing_flag.load(), 0);
  Stop_Engine_Threads();
}

TEST_F(Wav_Run_Test, A_Card_That_Cannot_Be_Opened_Ends_Playback_With_The_Error_Title) {
  Make_Song(10 * kN);
  Sim_Audio_Fault_Device_In_Use(Audio_Direction::Render);
  ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return End() != Wav_Run_End::Running; }));
  EXPECT_EQ(End(), Wav_Run_End::Setup_Failed);
  // The thread names its end before it lowers the flag.
  EXPECT_TRUE(Eventually([] { return playing_flag.load() == 0; }));
  EXPECT_EQ(Wav_Run_Title(End()), "RENDERING ERROR - RESTART");
  Stop_Engine_Threads();
}

TEST_F(Wav_Run_Test, A_Card_That_Fails_While_Streaming_Ends_Only_The_Song) {
  struct Case {
    const char* name;
    void (*fault)();
    Wav_Run_End end;
    const char* title;
  };
  const Case cases[] = {
      {"packet call fails",
       [] { Sim_Audio_Inject_Failure(Audio_Direction::Render, Sim_Call::Get_Buffer, AUDCLNT_E_DEVICE_INVALIDATED, 3, false); },
       Wav_Run_End::Device_Error, "RENDERING ERROR - RESTART"},
      {"card stalls", [] { Sim_Audio_Fault_Stall(Audio_Direction::Render, 2); }, Wav_Run_End::Device_Timeout, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim_Audio_Reset();
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
    Make_Song(50 * kN);
    c.fault();
    ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
    ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
    ASSERT_TRUE(Step_Until_Ended(10));
    EXPECT_EQ(End(), c.end);
    EXPECT_EQ(Wav_Run_Title(End()), c.title);
    EXPECT_EQ(playing_flag.load(), 1) << "the next song is tried";
    Join_Ended_Engine_Run();
  }
}

TEST_F(Wav_Run_Test, Starts_That_Are_Refused) {
  Make_Song(10 * kN);
  Wav_Run_Settings no_song = wav;
  no_song.song.size = 0;
  EXPECT_EQ(Start_Wav_Engine_Threads(no_song), Engine_Start_Result::Bad_Settings);
  Wav_Run_Settings four_channels = wav;
  four_channels.song.input_layout = 1;
  EXPECT_EQ(Start_Wav_Engine_Threads(four_channels), Engine_Start_Result::Bad_Settings);
  playing_flag.store(0);
  EXPECT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Not_Playing) << "STOP came first";
  playing_flag.store(1);
  ASSERT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Ok);
  EXPECT_EQ(Start_Wav_Engine_Threads(wav), Engine_Start_Result::Already_Running);
  Stop_Engine_Threads();
}

TEST(Wav_Run_Title, A_Song_End_Has_None) {
  EXPECT_EQ(Wav_Run_Title(Wav_Run_End::Song_End), "");
}

}  // namespace
