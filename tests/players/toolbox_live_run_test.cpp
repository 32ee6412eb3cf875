// A toolbox run on the simulated card with two WAV inputs and Re-Record on: the start timer
// starts the engine, the display timer counts the chunks in the title, STOP's clean-up
// joins the run and saves the take, which is the left/right mix of what the card was given.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/engine_buffers.h"
#include "engine/engine_status.h"
#include "engine/engine_test_buffers.h"
#include "engine/input_lines.h"
#include "fir/complex_fft.h"
#include "platform/audio_endpoints.h"
#include "platform/sim_audio.h"
#include "player_fixture.h"
#include "players/player_display.h"
#include "players/record_save.h"

namespace {

constexpr int kN = 512;

template <typename Condition>
bool Eventually(Condition c, int limit_ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!c()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Write_Stereo_Wav(const std::string& path, int frames) {
  std::vector<std::int16_t> samples(2 * static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    samples[2 * f] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440.0 * f / 48000));
    samples[2 * f + 1] = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * 1234.0 * f / 48000));
  }
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4); u32(36 + data); out.write("WAVEfmt ", 8); u32(16);
  u16(1); u16(2); u32(48000); u32(48000 * 4); u16(4); u16(16);
  out.write("data", 4); u32(data);
  out.write(reinterpret_cast<const char*>(samples.data()), data);
}

class Toolbox_Live_Run : public Player_Test {
 protected:
  Small_Engine_Buffers buffers{kN};
  Scoped_Global<int> keep_output_layout{output_layout, 1};
  Scoped_Global<int> keep_capture_width{capture_24_bit, 1};
  Scoped_Global<std::string> keep_capture_id{pwszID_Delta_Capture};
  Scoped_Global<std::string> keep_render_id{pwszID_Delta_Render};
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tq_toolbox_live_run_" + std::to_string(::getpid()));

  void SetUp() override {
    Player_Test::SetUp();
    std::filesystem::create_directories(folder);
    Sim_Audio_Reset();
    Sim_Audio_Set_Hardware_Listed(false);
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
    for (int o = 0; o < 16; ++o) {
      cabs_enable[o] = 0;
      cabs_delay_samples[o] = 0;
    }
    std::memset(route_matrix, 0, sizeof(route_matrix));
    engine_controls.tone_port = 0;
  }
  void TearDown() override {
    Player_Test::TearDown();  // closes the dialog: the run is joined and its buffers freed
    std::memset(route_matrix, 0, sizeof(route_matrix));
    Sim_Audio_Reset();
    std::filesystem::remove_all(folder);
  }

  // Half of the input, at once, on one output in both banks.
  void Set_Half_Gain(int output_port) {
    for (float* const (*bank)[8] : {fir_bank_lin, fir_bank_min}) {
      float* part = bank[output_port - 1][0];
      std::fill(part, part + 4 * kN, 0.0f);
      part[0] = 0.5f;
      Compute_Complex_FFT(part, 4 * kN, -1);
    }
  }

  // The toolbox, open on the simulated card for both sides.
  void Open_Toolbox_On_Card() {
    Open(Player_Dialog_Kind::toolbox);
    pwszID_Delta_Capture = SIM_AUDIO_ENDPOINT_ID;
    pwszID_Delta_Render = SIM_AUDIO_ENDPOINT_ID;
  }
  // What Play arms once the banks are built: the start timer, here fired at once.
  void Fire_Start_Timer() {
    Set_Timer(dialog, PLAYER_TIMER_START, 2000);
    Advance_Virtual_Clock(2000);
  }
};

TEST_F(Toolbox_Live_Run, ReRecordSavesTheLeftRightMixOfTheOutputsAtTheRunsRate) {
  const std::string song = (folder / "inputs.wav").string();
  Write_Stereo_Wav(song, 48000);
  ASSERT_TRUE(Sim_Audio_Set_Source(0, Sim_Wav(song, 0)));
  ASSERT_TRUE(Sim_Audio_Set_Source(1, Sim_Wav(song, 1)));
  for (int o : {1, 2, 5, 6, 15, 16}) Set_Half_Gain(o);
  for (int o : {1, 2, 15, 16}) route_matrix[0][o - 1] = 1;
  for (int o : {5, 6, 15, 16}) route_matrix[2][o - 1] = 1;  // with two inputs the right one is port 3

  Open_Toolbox_On_Card();
  Command(PLAYER_RE_RECORD);
  ASSERT_EQ(engine_controls.re_record.load(), 1);
  // What Play does once the banks are built; the banks here are the test's own.
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  Fire_Start_Timer();
  ASSERT_TRUE(modals.boxes.empty()) << modals.boxes[0].text;
  ASSERT_EQ(playing_flag.load(), 1);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
  constexpr int kBlocks = 10;
  for (int i = 0; i < kBlocks; ++i) {
    Sim_Audio_Step(1);
    ASSERT_TRUE(Sim_Audio_Wait_Capture_Taken(5000)) << i;
    ASSERT_TRUE(Eventually([&] { return Engine_Capture_Blocks() >= i + 1; })) << i;
    if (i >= 1) {
      ASSERT_TRUE(Sim_Audio_Wait_Render_Filled(5000)) << i;
    }
  }
  Advance_Virtual_Clock(PLAYER_DISPLAY_PERIOD_MS);
  EXPECT_EQ(Title().rfind("WAV Buffers = ", 0), 0u) << Title();

  const std::string take = (folder / "take.wav").string();
  modals.save_answers.push_back(take);
  Command(PLAYER_STOP);
  Advance_Virtual_Clock(200);
  ASSERT_EQ(modals.save_requests.size(), 1u);
  EXPECT_EQ(record_chunks, nullptr);

  std::ifstream in(take, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GE(file.size(), 68u + kBlocks * kN * 8);
  auto u32 = [&](std::size_t at) {
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<std::uint32_t>(file[at + 3]) << 24);
  };
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(28), 384000u);
  const std::uint32_t data_bytes = u32(64);
  EXPECT_EQ(file.size(), 68u + data_bytes);
  EXPECT_EQ(data_bytes % (kN * 8), 0u);  // whole blocks

  const Sim_Sink_Recording written = Sim_Audio_Sink_Written();
  ASSERT_EQ(written.channels, 16);
  const auto s1 = written.Channel(0), s2 = written.Channel(1), s5 = written.Channel(4),
             s6 = written.Channel(5), s15 = written.Channel(14), s16 = written.Channel(15);
  const std::size_t recorded = data_bytes / 8;
  auto frame_of_take = [&](std::size_t f, int side) {
    std::int32_t v;
    std::memcpy(&v, &file[68 + 8 * f + 4 * side], 4);
    return v;
  };
  // The card is given the same blocks a whole number of blocks later (its first packets
  // are silence): find that lag, then every overlapping frame must match the mix.
  auto matches_at = [&](std::size_t lag, std::size_t* compared, bool* heard) {
    *compared = 0;
    *heard = false;
    for (std::size_t f = 0; f < recorded && f + lag < s1.size(); ++f, ++*compared) {
      const std::size_t w = f + lag;
      const std::int64_t want_left = std::int64_t(s1[w]) + s2[w] + s15[w] + s16[w];
      const std::int64_t want_right = std::int64_t(s5[w]) + s6[w] + s15[w] + s16[w];
      if (std::llabs(frame_of_take(f, 0) - want_left) > 4 * 256) return false;
      if (std::llabs(frame_of_take(f, 1) - want_right) > 4 * 256) return false;
      *heard |= want_left != 0 && want_right != 0;
    }
    return true;
  };
  bool found = false;
  // A busy machine can let the card start a block or two later; the take must still be the
  // mix over what overlaps.
  for (std::size_t lag = 0; lag <= 5 * kN && !found; lag += kN) {
    std::size_t compared = 0;
    bool heard = false;
    if (matches_at(lag, &compared, &heard) && heard) {
      found = true;
      EXPECT_GE(compared, static_cast<std::size_t>(kBlocks - 6) * kN) << "lag " << lag;
    }
  }
  EXPECT_TRUE(found) << "the take is not the mix of what the card was given";
}

// The player's hot keys, its buttons and the preferences change what the engine reads while
// a run on the card's real-time clock plays; the engine takes each change from its block on.
// Run under the thread sanitizer, this is what proves the UI and the engine share no
// unguarded state.
TEST_F(Toolbox_Live_Run, ControlsChangedWhilePlayingReachTheRunWithoutARace) {
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Real_Time);
  ASSERT_TRUE(Sim_Audio_Set_All_Sources(Sim_Sine(2000000.0, 440.0)));
  Set_Half_Gain(1);
  route_matrix[0][0] = 1;
  Scoped_Global<int> keep_centre{center_to_lr, 0};
  Open_Toolbox_On_Card();
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  Fire_Start_Timer();
  ASSERT_TRUE(modals.boxes.empty()) << modals.boxes[0].text;
  ASSERT_EQ(playing_flag.load(), 1);

  auto blocks_pass = [](int count) {
    const std::int64_t from = Engine_Capture_Blocks();
    return Eventually([&] { return Engine_Capture_Blocks() >= from + count; });
  };
  auto key = [&](Message_Id id, WParam w) {
    Message m{dialog, id, w, 0};
    Run_Message_Filters(&m);
  };
  ASSERT_TRUE(blocks_pass(1));
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    Command(PLAYER_RE_RECORD);
    key(MSG_KEYDOWN, round % 2 ? KEY_DOWN : KEY_UP);        // master volume
    key(MSG_KEYDOWN, round % 2 ? KEY_LEFT : KEY_RIGHT);     // trims
    key(MSG_KEYDOWN, round % 2 ? KEY_NEXT : KEY_PRIOR);     // BBM level
    key(MSG_CHAR, round % 2 ? 'l' : 'm');                   // phase mode
    Command(round % 2 ? PLAYER_LIN_PH : PLAYER_MIN_PH);
    Set_Bass_Mode(round % 4);
    Set_Center_To_LR(round % 2);
    engine_controls.tone_frequency.store(500.0f + 100.0f * round);
    engine_controls.tone_port.store(round % 3 == 1 ? 1 : 0);
    ASSERT_TRUE(blocks_pass(2));
    Advance_Virtual_Clock(PLAYER_DISPLAY_PERIOD_MS);
  }
  EXPECT_EQ(engine_controls.re_record.load(), 0);
  EXPECT_EQ(engine_controls.phase_mode.load(), 0);
  EXPECT_EQ(project->Phase_Mode, 0);
  EXPECT_EQ(engine_controls.bass_mode.load(), 3);
  EXPECT_EQ(bass_mode, 3);
  EXPECT_FLOAT_EQ(engine_controls.bbm_gain.load(), project->BBM_Gain);
  EXPECT_EQ(engine_controls.master_volume.load(), project->Master_Volume);

  // Volume to the bottom and no tone: once the card has taken blocks made since, it is given
  // silence on the routed output.
  Set_Bass_Mode(0);
  Set_Master_Volume(dialog, 0);
  engine_controls.tone_port.store(0);
  ASSERT_TRUE(blocks_pass(3));
  const std::int64_t packets = Engine_Render_Packets();
  ASSERT_TRUE(Eventually([&] { return Engine_Render_Packets() >= packets + 2; }));
  const std::vector<std::int32_t> written = Sim_Audio_Sink_Written().Channel(0);
  ASSERT_GE(written.size(), static_cast<std::size_t>(kN));
  for (std::size_t f = written.size() - kN; f < written.size(); ++f) ASSERT_EQ(written[f], 0) << f;

  // Re-Record on for the last stretch: STOP saves what it took.
  Command(PLAYER_RE_RECORD);
  ASSERT_TRUE(blocks_pass(2));
  modals.save_answers.push_back((folder / "take.wav").string());
  Command(PLAYER_STOP);
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(modals.save_requests.size(), 1u);
  EXPECT_EQ(record_chunks, nullptr);
}

// A run the card ends (here its capture side fails) tells the toolbox so: the end message
// alone, with no display tick, shows why and finishes the run.
TEST_F(Toolbox_Live_Run, ARunTheCardEndsIsFinishedByItsEndMessage) {
  ASSERT_TRUE(Sim_Audio_Set_All_Sources(Sim_Sine(100000.0, 440.0)));
  Open_Toolbox_On_Card();
  Fire_Start_Timer();
  ASSERT_EQ(playing_flag.load(), 1);
  ASSERT_TRUE(Run_Started_By(dialog));
  Kill_Timer(dialog, PLAYER_TIMER_DISPLAY);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
  Sim_Audio_Inject_Failure(Audio_Direction::Capture, Sim_Call::Get_Buffer, AUDCLNT_E_DEVICE_INVALIDATED);
  Sim_Audio_Step(1);
  ASSERT_TRUE(Eventually([&] {
    Pump_Messages();
    return !Run_Started_By(dialog);
  })) << "the end message never finished the run";
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(Title().rfind("CAPTURING ERROR - RESTART", 0), 0u) << Title();

  // A late copy of the message finds nothing left to do.
  const std::string title = Title();
  Send(MSG_ENGINE_RUN_ENDED);
  EXPECT_EQ(Title(), title);
}

TEST_F(Toolbox_Live_Run, ClosingWhilePlayingEndsTheRunBeforeItsBuffersGo) {
  ASSERT_TRUE(Sim_Audio_Set_All_Sources(Sim_Sine(100000.0, 440.0)));
  Set_Half_Gain(1);
  route_matrix[0][0] = 1;
  Open_Toolbox_On_Card();
  Fire_Start_Timer();
  ASSERT_EQ(playing_flag.load(), 1);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
  Sim_Audio_Step(1);
  ASSERT_TRUE(Sim_Audio_Wait_Capture_Taken(5000));
  Send(MSG_CLOSE);
  dialog = nullptr;
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(capture_buffer, nullptr);
  EXPECT_EQ(output_frames, nullptr);
  EXPECT_EQ(cad_dialog, nullptr);
}

}  // namespace
