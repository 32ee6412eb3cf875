// The live engine through the ALSA test card: alsa-lib's real path, the card's clock in
// real time, and the card's faults injected while the run plays. Every fault is recovered
// and counted or ends the run as the failure path says, the dialogs' texts show it, no
// thread is left, and the sound the card was given is the right convolution throughout.
#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdio>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <ostream>
#include <vector>

#include "engine_run_fixture.h"
#include "support/test_card.h"

namespace {

constexpr const char* PCM = "tq_engine";
constexpr int WAV_FRAMES = 48000;
constexpr std::int32_t NOISE_PEAK = 1 << 19;  // an eighth of 24-bit full scale

int Thread_Count() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

void Put_Le(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xFF));
}

// A second of stereo 24-bit noise, the same every run: a stream no two blocks of which
// look alike, so each block the card was given names the input block it came from.
std::string Write_Noise_Wav(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t data_bytes = WAV_FRAMES * 2 * 3;
  out.write("RIFF", 4);
  Put_Le(out, 36 + data_bytes, 4);
  out.write("WAVEfmt ", 8);
  Put_Le(out, 16, 4);
  Put_Le(out, 1, 2);
  Put_Le(out, 2, 2);
  Put_Le(out, 48000, 4);
  Put_Le(out, 48000 * 6, 4);
  Put_Le(out, 6, 2);
  Put_Le(out, 24, 2);
  out.write("data", 4);
  Put_Le(out, data_bytes, 4);
  std::mt19937 random(22);
  std::uniform_int_distribution<std::int32_t> sample(-NOISE_PEAK, NOISE_PEAK);
  for (int i = 0; i < WAV_FRAMES * 2; ++i) Put_Le(out, std::uint32_t(sample(random)), 3);
  return path;
}

// The tests' configuration plus one pcm of ours that captures the noise.
bool Use_Noise_Card() {
  if (!Use_Test_Card()) return false;
  const std::string wav = Write_Noise_Wav(Test_Card_Dir() + "/noise.wav");
  const std::string conf = Test_Card_Dir() + "/engine.conf";
  std::ofstream(conf) << "<" << Test_Card_Config_Path() << ">\n"
                      << "pcm." << PCM << " { type tqcard capture \"wav\" file \"" << wav << "\" }\n";
  setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
  return true;
}

// What a check of the card's render ring found.
struct Sound_Check {
  int blocks = 0;      // whole blocks the card was given after the first sound
  int silent = 0;      // blocks of silence among them (primes after a restart)
  int excepted = 0;    // blocks that did not follow their predecessor (around a fault)
  int wrong = 0;       // blocks that are no block of the reference at all
  std::int64_t first_wrong = -1;
  std::int64_t chunks = 0;
};

class Engine_Test_Card_Test : public Engine_Run_Test {
 protected:
  void SetUp() override {
    Engine_Run_Test::SetUp();
    if (!Use_Noise_Card()) GTEST_SKIP() << "no test card configuration";
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Real_Time);
    settings.capture_id = PCM;
    settings.render_id = PCM;
    settings.debug_lines = true;
    h_ = Test_FIR(kN);
    Set_FIR(1, h_);
    route_matrix[0][0] = 1;
    threads_before_ = Thread_Count();
  }

  // Runs until the card's clock has done `periods` periods on both sides (on capture
  // alone once render is gone), or the run ended.
  bool Run_For(const Test_Card_State& capture, const Test_Card_State& render, std::int64_t periods,
               int limit_ms = 20000) {
    if (Start_Engine_Threads(settings) != Engine_Start_Result::Ok) return false;
    return Eventually([&] {
      const bool render_done = render.Status().periods.load() >= periods || render.Status().gone.load() != 0;
      return (render_done && capture.Status().periods.load() >= periods) || playing_flag.load() == 0;
    }, limit_ms);
  }

  // Every block the card was given is silence or the convolution of one input block, and
  // each follows the one before it; `excepted` counts those that do not follow.
  Sound_Check Check_Sound(const Test_Card_State& capture, const Test_Card_State& render) const {
    const std::int64_t in_frames = capture.Status().frames.load();
    const std::int64_t out_frames = render.Status().frames.load();
    const std::vector<std::int32_t> in = capture.Frames(0, in_frames);
    const std::vector<std::int32_t> out = render.Frames(0, out_frames);
    // The reference: the FIR over input port 1 (capture channel 0), as the engine words it.
    const std::int64_t n_in = std::int64_t(in.size()) / TEST_CARD_RING_CHANNELS;
    std::vector<double> x(static_cast<std::size_t>(n_in));
    for (std::int64_t t = 0; t < n_in; ++t) x[std::size_t(t)] = double(in[std::size_t(t) * TEST_CARD_RING_CHANNELS] >> 8);
    std::vector<std::int32_t> y(static_cast<std::size_t>(n_in), 0);
    for (std::int64_t t = 0; t < n_in; ++t) {
      double sum = 0.0;
      for (std::size_t k = 0; k < h_.size(); ++k) {
        if (h_[k] != 0.0 && t >= std::int64_t(k)) sum += h_[k] * x[std::size_t(t) - k];
      }
      y[std::size_t(t)] = std::int32_t(std::trunc(sum)) * 256;
    }
    const std::int64_t in_blocks = n_in / kN;
    auto matches = [&](std::int64_t chunk, std::int64_t block) {
      if (block < 0 || block >= in_blocks) return false;
      for (int i = 0; i < kN; ++i) {
        const std::int32_t got = out[std::size_t((chunk * kN + i) * TEST_CARD_RING_CHANNELS)];
        if (std::abs(got - y[std::size_t(block * kN + i)]) > 256) return false;
      }
      return true;
    };
    auto silent = [&](std::int64_t chunk) {
      for (int i = 0; i < kN; ++i)
        if (out[std::size_t((chunk * kN + i) * TEST_CARD_RING_CHANNELS)] != 0) return false;
      return true;
    };
    Sound_Check check;
    const std::int64_t chunks = std::int64_t(out.size()) / TEST_CARD_RING_CHANNELS / kN;
    check.chunks = chunks;
    std::int64_t previous = -2;
    bool sounding = false;
    for (std::int64_t c = 0; c < chunks; ++c) {
      if (silent(c)) {
        if (sounding) ++check.silent, ++check.blocks;
        continue;
      }
      sounding = true;
      ++check.blocks;
      if (matches(c, previous + 1)) {
        ++previous;
        continue;
      }
      // Not the next block: find which it is (a repeat, or a jump over lost time).
      std::int64_t found = -1;
      for (std::int64_t b = 0; b < in_blocks && found < 0; ++b)
        if (matches(c, b)) found = b;
      if (found < 0) {
        ++check.wrong;
        check.first_wrong = check.first_wrong < 0 ? c : check.first_wrong;
        continue;
      }
      if (previous >= 0) ++check.excepted;
      previous = found;
    }
    return check;
  }

  void Expect_No_Thread_Left() {
    Stop_Engine_Threads();
    EXPECT_FALSE(Engine_Threads_Exist());
    EXPECT_TRUE(Eventually([&] { return Thread_Count() <= threads_before_; }))
        << Thread_Count() << " threads, " << threads_before_ << " before the run";
  }

  static std::string Card_Lines() {
    std::string text;
    for (const Status_Line& line : Card_Status_Lines(engine_status)) text += line.text + "\n";
    return text;
  }

  std::vector<double> h_;
  int threads_before_ = 0;
};

// One row of the fault table.
enum class Side { Capture, Render };
enum class Outcome { Goes_On, Render_Fails, Run_Ends, Never_Starts };
struct Fault_Case {
  const char* name;
  Side side;
  void (*arm)(Test_Card_Control&);
  Outcome outcome;
  const char* shown;  // what the status lines or the title must say
  std::atomic<std::uint32_t> Card_Side_Status::*counter;  // the counter that must have counted it
};
void PrintTo(const Fault_Case& f, std::ostream* out) { *out << f.name; }

constexpr std::int64_t FAULT_PERIOD = 60;  // a little over half a second in
constexpr std::int64_t RUN_PERIODS = 200;

class Engine_Fault_Table : public Engine_Test_Card_Test,
                           public ::testing::WithParamInterface<Fault_Case> {};

TEST_P(Engine_Fault_Table, FaultEndsAsItShouldAndTheSoundStaysRight) {
  const Fault_Case f = GetParam();
  Test_Card_State capture(PCM, true, true, 1 << 18);
  Test_Card_State render(PCM, false, true, 1 << 18);
  ASSERT_TRUE(capture.Mapped() && render.Mapped());
  f.arm(f.side == Side::Capture ? capture.Control() : render.Control());

  Run_For(capture, render, RUN_PERIODS);
  Expect_No_Thread_Left();
  const std::string lines = Card_Lines();
  const Engine_End end = Last_End();
  const std::string title = Engine_Status_Title_With_Card(engine_status);
  const Card_Side_Status& side = engine_status.card.side[f.side == Side::Capture ? 0 : 1];
  const std::uint32_t counted = f.counter ? (side.*(f.counter)).load() : 0;
  const bool gone = side.device_gone.load() != 0;

  switch (f.outcome) {
    case Outcome::Goes_On:
      EXPECT_EQ(end, Engine_End::Stopped) << title;
      EXPECT_GE(render.Status().periods.load(), RUN_PERIODS);
      EXPECT_NE(lines.find(f.shown), std::string::npos) << lines;
      break;
    case Outcome::Render_Fails:  // the capture side plays on; the title says it at once
      EXPECT_EQ(end, Engine_End::Stopped);
      EXPECT_TRUE(gone);
      EXPECT_EQ(title.rfind("RENDERING ERROR - RESTART - ", 0), 0u) << title;
      EXPECT_NE(title.find("tq_engine is gone"), std::string::npos) << title;
      break;
    case Outcome::Run_Ends:
      EXPECT_TRUE(gone);
      EXPECT_EQ(title.rfind("CAPTURING ERROR - RESTART - ", 0), 0u) << title;
      EXPECT_NE(title.find(f.shown), std::string::npos) << title;
      break;
    case Outcome::Never_Starts:
      EXPECT_EQ(title, f.shown);
      EXPECT_EQ(render.Status().starts.load(), 0);
      return;
  }
  if (f.counter) {
    EXPECT_GE(counted, 1u) << lines;
  }

  // Up to the fault, and after it for as long as the card played, every block the card
  // was given is the right one; only the few around each recovery are excepted.
  const Sound_Check sound = Check_Sound(capture, render);
  EXPECT_EQ(sound.wrong, 0) << sound.blocks << " blocks, first wrong " << sound.first_wrong << " of "
                            << sound.chunks << "; " << render.Status().frames.load() << " frames given";
  EXPECT_GE(sound.blocks, int(FAULT_PERIOD) - 8);
  int recoveries = 0;
  for (const Card_Side_Status& s : engine_status.card.side) {
    recoveries += int(s.underruns.load() + s.overruns.load() + s.suspends.load() + s.late_wakeups.load() +
                      s.poll_errors.load());
  }
  // Without a queue the render side takes the newest block at its own period: where the
  // two clocks' periods fall close together a block may go twice or be passed over, and
  // while capture restarts the last block goes again until a new one is made.
  EXPECT_LE(sound.excepted, 4 + 4 * recoveries) << lines;
  EXPECT_LE(sound.silent, 2 + 2 * recoveries) << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Engine_Fault_Table,
    ::testing::Values(
        Fault_Case{"LatePeriodOnce", Side::Render,
                   [](Test_Card_Control& c) { c.late_ms = 7; c.late_at = FAULT_PERIOD; },
                   Outcome::Goes_On, "late wake-up", &Card_Side_Status::late_wakeups},
        Fault_Case{"LatePeriodEvery50", Side::Render,
                   [](Test_Card_Control& c) { c.late_ms = 7; c.late_every = 50; },
                   Outcome::Goes_On, "late wake-ups", &Card_Side_Status::late_wakeups},
        Fault_Case{"Underrun", Side::Render, [](Test_Card_Control& c) { c.xrun_at = FAULT_PERIOD; },
                   Outcome::Goes_On, "1 underrun", &Card_Side_Status::underruns},
        Fault_Case{"Overrun", Side::Capture, [](Test_Card_Control& c) { c.xrun_at = FAULT_PERIOD; },
                   Outcome::Goes_On, "1 overrun", &Card_Side_Status::overruns},
        Fault_Case{"Suspend", Side::Render, [](Test_Card_Control& c) { c.suspend_at = FAULT_PERIOD; },
                   Outcome::Goes_On, "1 suspend,", &Card_Side_Status::suspends},
        Fault_Case{"PollError", Side::Render,
                   [](Test_Card_Control& c) { c.pollerr_at = FAULT_PERIOD; c.pollerr_count = 1; },
                   Outcome::Goes_On, "1 error report", &Card_Side_Status::poll_errors},
        Fault_Case{"RenderDeviceGone", Side::Render, [](Test_Card_Control& c) { c.gone_at = FAULT_PERIOD; },
                   Outcome::Render_Fails, "", nullptr},
        Fault_Case{"CaptureDeviceGone", Side::Capture,
                   [](Test_Card_Control& c) { c.gone_at = FAULT_PERIOD; c.gone_error = EIO; },
                   Outcome::Run_Ends, "tq_engine is gone", nullptr},
        Fault_Case{"RefusedRate", Side::Render, [](Test_Card_Control& c) { c.refuse_rate = 48000; },
                   Outcome::Never_Starts, "RENDERING ERROR - RESTART", nullptr}),
    [](const ::testing::TestParamInfo<Fault_Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The engine's buffers sized for blocks of 1024 (they replace the fixture's while it lives).
class Engine_Test_Card_1024_Test : public Engine_Test_Card_Test {
 protected:
  Small_Engine_Buffers buffers_1024{1024};
};

// Twenty seconds at 96 kHz in blocks of 1024, 8 inputs into 16 outputs, nothing injected:
// the run must go through, and every recovery it needed must follow a wake-up the card
// itself measured as late (the machine's doing, reported with its lateness).
TEST_F(Engine_Test_Card_1024_Test, TwentySecondsAt96kHzRecoverOnlyFromWakeUpsTheCardSawLate) {
  settings.block_frames = 1024;
  settings.sample_rate = 96000;
  settings.input_layout = 2;   // 8 channels
  settings.output_layout = 1;  // 16 outputs
  settings.capture_id = "tq_card";
  settings.render_id = "tq_card";
  Test_Card_State capture("tq_card", true, true);
  Test_Card_State render("tq_card", false, true);
  ASSERT_TRUE(capture.Mapped() && render.Mapped());
  const std::int64_t periods = 20 * 96000 / 1024;
  ASSERT_TRUE(Run_For(capture, render, periods, 30000));
  Expect_No_Thread_Left();
  EXPECT_EQ(Last_End(), Engine_End::Stopped) << Engine_Status_Title_With_Card(engine_status);
  EXPECT_GE(render.Status().periods.load(), periods);

  // The card's own account: each xrun it saw, and the late wake-ups before it.
  const std::int64_t period_ns = 1024LL * 1'000'000'000 / 96000;
  int explained = 0, unexplained = 0, at_start = 0;
  std::string report;
  for (const Test_Card_State* side : {&capture, &render}) {
    const std::vector<Test_Card_State::Event> events = side->Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
      const Test_Card_Event kind = events[i].kind;
      if (kind != Test_Card_Event::Underrun && kind != Test_Card_Event::Overrun) continue;
      // Render is primed with one period while the first block comes a period or two later:
      // one underrun in the first periods of the run is the start's, counted apart.
      if (kind == Test_Card_Event::Underrun && events[i].time_ns - events.front().time_ns < 3 * period_ns) {
        ++at_start;
        continue;
      }
      std::int64_t lateness = -1;
      // A late wake-up on either side within the buffer's two periods before the xrun.
      for (const Test_Card_State* other : {&capture, &render}) {
        for (const Test_Card_State::Event& e : other->Events()) {
          // (the buffer's two periods, and as many again for a wake-up that came late
          // while the owner was still busy with the block before)
          if (e.kind == Test_Card_Event::Late_Wake && e.time_ns <= events[i].time_ns + period_ns &&
              e.time_ns >= events[i].time_ns - 5 * period_ns) {
            lateness = std::max(lateness, e.value);
          }
        }
      }
      if (lateness >= 0) {
        ++explained;
        report += "xrun after a wake-up " + std::to_string(lateness / 1000) + " us late; ";
      } else {
        ++unexplained;
      }
    }
  }
  const std::uint32_t ours = engine_status.card.side[0].overruns + engine_status.card.side[1].underruns;
  EXPECT_EQ(unexplained, 0) << "recoveries without a late wake-up: " << report;
  EXPECT_LE(at_start, 1) << "underruns as the run starts";
  EXPECT_EQ(std::int64_t(ours), capture.Status().overruns.load() + render.Status().underruns.load())
      << "our counters and the card's disagree";
  RecordProperty("recoveries", explained);
  RecordProperty("worst_wake_late_us", int(std::max(capture.Status().wake_late_max_ns.load(),
                                                    render.Status().wake_late_max_ns.load()) / 1000));
  if (explained > 0) std::printf("%s\n", report.c_str());
}

}  // namespace
