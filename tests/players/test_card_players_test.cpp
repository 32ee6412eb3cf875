// The players through the ALSA test card, in real time through alsa-lib: the toolbox and
// the player-only dialog start the live engine on their timer and STOP ends it; the WAV
// player plays a song out. The card's record says what it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/engine_buffers.h"
#include "engine/engine_status.h"
#include "engine/engine_test_buffers.h"
#include "engine/input_lines.h"
#include "fir/complex_fft.h"
#include "player_fixture.h"
#include "support/eventually.h"
#include "support/test_card.h"
#include "wav_player_fixture.h"

namespace {

constexpr const char* CARD = "tq_card";
constexpr int kN = 512;

// The loudest sample of one slot in the card's ring, as a fraction of full scale.
double Slot_Peak(const std::vector<std::int32_t>& frames, int slot) {
  std::int64_t peak = 0;
  for (std::size_t i = std::size_t(slot); i < frames.size(); i += TEST_CARD_RING_CHANNELS) {
    peak = std::max<std::int64_t>(peak, std::llabs(frames[i]));
  }
  return double(peak) / 2147483648.0;
}

class Test_Card_Live_Player : public Player_Test, public ::testing::WithParamInterface<Player_Dialog_Kind> {
 protected:
  Small_Engine_Buffers buffers{kN};
  Scoped_Global<int> keep_output_layout{output_layout, 0};
  Scoped_Global<int> keep_capture_width{capture_24_bit, 1};
  Scoped_Global<std::string> keep_capture_id{pwszID_Delta_Capture};
  Scoped_Global<std::string> keep_render_id{pwszID_Delta_Render};
  Scoped_Global<std::int32_t[ROUTE_INPUTS][ROUTE_OUTPUTS]> keep_routes{route_matrix};

  void SetUp() override {
    Player_Test::SetUp();
    ASSERT_TRUE(Use_Test_Card());
    for (int o = 0; o < 16; ++o) {
      cabs_enable[o] = 0;
      cabs_delay_samples[o] = 0;
    }
    std::memset(route_matrix, 0, sizeof(route_matrix));
    engine_controls.tone_port = 0;
    // Half of input 1, at once, on output 1 in both banks.
    for (float* const (*bank)[8] : {fir_bank_lin, fir_bank_min}) {
      float* part = bank[0][0];
      std::fill(part, part + 4 * kN, 0.0f);
      part[0] = 0.5f;
      Compute_Complex_FFT(part, 4 * kN, -1);
    }
    route_matrix[0][0] = 1;
  }
};

}  // namespace

// Started on the dialog's timer with the endpoints chosen as the preferences hold them,
// the engine plays through the card until STOP: half the card's sine on output 1, silence
// elsewhere, no error title, every thread gone.
TEST_P(Test_Card_Live_Player, Plays_Through_The_Card_Until_Stop) {
  Test_Card_State capture(CARD, true, true, 1 << 17);
  Test_Card_State render(CARD, false, true, 1 << 17);
  Open(GetParam());
  pwszID_Delta_Capture = CARD;
  pwszID_Delta_Render = CARD;
  // The timer that starts the engine once the banks are built (the test's own banks).
  const bool toolbox = GetParam() == Player_Dialog_Kind::toolbox;
  Set_Timer(dialog, toolbox ? PLAYER_TIMER_START : PLAYER_TIMER_SECOND_START, 1000);
  Advance_Virtual_Clock(1000);
  ASSERT_TRUE(modals.boxes.empty()) << modals.boxes[0].text;
  ASSERT_EQ(playing_flag.load(), 1);
  ASSERT_TRUE(Eventually_Holds([] { return Engine_Capture_Blocks() >= 30; }, 10000))
      << "the run ended: " << Title();
  Advance_Virtual_Clock(PLAYER_DISPLAY_PERIOD_MS);
  EXPECT_EQ(engine_status.end.load(), int(Engine_End::Running)) << Title();

  Command(PLAYER_STOP);
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(engine_status.end.load(), int(Engine_End::Stopped)) << Title();
  EXPECT_EQ(Title().find("RESTART"), std::string::npos) << Title();

  EXPECT_EQ(capture.Status().channels.load(), 2);
  EXPECT_EQ(render.Status().channels.load(), 8);
  const std::vector<Test_Card_State::Event> events = render.Events();
  auto last = [&](Test_Card_Event kind) {
    return std::find_if(events.rbegin(), events.rend(), [&](const auto& e) { return e.kind == kind; }) - events.rbegin();
  };
  EXPECT_LT(last(Test_Card_Event::Stop), last(Test_Card_Event::Start)) << "the render stream was stopped last";
  const std::vector<std::int32_t> out = render.Frames(0, render.Status().frames.load());
  EXPECT_NEAR(Slot_Peak(out, 0), 0.25, 0.01) << "half of the card's half-scale sine";
  for (int slot = 1; slot < 8; ++slot) EXPECT_EQ(Slot_Peak(out, slot), 0.0) << "slot " << slot;
}

void PrintTo(Player_Dialog_Kind kind, std::ostream* out) {
  *out << (kind == Player_Dialog_Kind::toolbox ? "toolbox" : "player");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, Test_Card_Live_Player,
                         ::testing::Values(Player_Dialog_Kind::toolbox, Player_Dialog_Kind::player),
                         [](const ::testing::TestParamInfo<Player_Dialog_Kind>& info) {
                           return std::string(info.param == Player_Dialog_Kind::toolbox ? "Toolbox" : "Player");
                         });

namespace {

class Test_Card_Wav_Player : public Wav_Player_Test {
 protected:
  Scoped_Global<std::atomic<float>> keep_gain{engine_controls.master_gain};
  void SetUp() override {
    Wav_Player_Test::SetUp();
    ASSERT_TRUE(Use_Test_Card());
    pwszID_Delta_Render = CARD;  // as the preferences hold the chosen endpoint
    engine_controls.master_gain.store(1.0f);
  }
};

}  // namespace

// A song of 40 blocks plays out through the card at its pace and the run ends by itself.
TEST_F(Test_Card_Wav_Player, Plays_A_Song_Out_Through_The_Card) {
  Test_Card_State render(CARD, false, true, 1 << 17);
  constexpr int kFrames = 40 * kN;
  List_Song(Sox_Song("song.wav", 48000, 16, 2, kFrames));
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(2000);  // the song loads
  Advance_Virtual_Clock(1000);  // and starts
  ASSERT_TRUE(Engine_Threads_Exist());
  ASSERT_TRUE(Eventually([] { return Run_End() != Wav_Run_End::Running; }, 10000));
  Take_End_Message();
  EXPECT_EQ(Run_End(), Wav_Run_End::Song_End);
  EXPECT_EQ(Get_Window_Text(player).find("ERROR"), std::string::npos) << Get_Window_Text(player);

  const Test_Card_Status& s = render.Status();
  EXPECT_EQ(s.rate.load(), 48000);
  EXPECT_EQ(s.period_size.load(), kN);
  EXPECT_GE(s.frames.load(), kFrames) << "the whole song reached the card";
  EXPECT_EQ(s.frames.load() % kN, 0) << "as whole blocks";
  EXPECT_GE(s.wakes.load(), kFrames / kN - 2) << "paced by the card's clock";
  const std::vector<std::int32_t> out = render.Frames(0, s.frames.load());
  double loudest = 0;
  for (int slot = 0; slot < int(s.channels.load()); ++slot) loudest = std::max(loudest, Slot_Peak(out, slot));
  EXPECT_GT(loudest, 0.01) << "the song, not silence";
}
