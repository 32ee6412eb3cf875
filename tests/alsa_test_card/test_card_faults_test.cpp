// Every fault the test card injects, seen by a plain snd_pcm client: the error alsa-lib
// hands it, whether snd_pcm_recover gets the stream going again, and the card's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <functional>
#include <optional>
#include <thread>

#include "alsa_test_card/test_card_client.h"
#include "support/test_card.h"

namespace {

constexpr const char* CARD = "tq_card";
constexpr snd_pcm_uframes_t PERIOD = 1024;  // 21.3 ms at 48 kHz
constexpr std::int64_t RUN_FRAMES = 30 * PERIOD;
constexpr int FAULT_PERIOD = 8;

struct Fault_Case {
  const char* name;
  bool capture;
  std::function<void(Test_Card_Control&)> inject;  // written before the open
  int client_late_ms;         // the client sleeps this long before the fault period (0: never)
  int error;                  // what alsa-lib reports for it
  bool goes_on;               // snd_pcm_recover restarts the stream and the run ends normally
  Test_Card_Event logged;     // what the card logged
  Test_Card_Word Test_Card_Status::*counter;  // ... and counted once (or more)
};
void PrintTo(const Fault_Case& c, std::ostream* out) { *out << c.name; }

const Fault_Case CASES[] = {
    {"Late_Wake_Render_Underruns", false,
     [](Test_Card_Control& c) { c.late_ms = 60; c.late_at = FAULT_PERIOD; }, 0, -EPIPE, true,
     Test_Card_Event::Late_Injected, &Test_Card_Status::underruns},
    {"Late_Wake_Capture_Overruns", true,
     [](Test_Card_Control& c) { c.late_ms = 60; c.late_at = FAULT_PERIOD; }, 0, -EPIPE, true,
     Test_Card_Event::Late_Injected, &Test_Card_Status::overruns},
    {"Late_Client_Underrun", false, [](Test_Card_Control&) {}, 80, -EPIPE, true,
     Test_Card_Event::Underrun, &Test_Card_Status::underruns},
    {"Late_Client_Overrun", true, [](Test_Card_Control&) {}, 80, -EPIPE, true,
     Test_Card_Event::Overrun, &Test_Card_Status::overruns},
    {"Injected_Underrun", false, [](Test_Card_Control& c) { c.xrun_at = FAULT_PERIOD; }, 0, -EPIPE,
     true, Test_Card_Event::Injected_Xrun, &Test_Card_Status::injected_xruns},
    {"Injected_Overrun", true, [](Test_Card_Control& c) { c.xrun_at = FAULT_PERIOD; }, 0, -EPIPE,
     true, Test_Card_Event::Injected_Xrun, &Test_Card_Status::injected_xruns},
    {"Suspend_Render", false, [](Test_Card_Control& c) { c.suspend_at = FAULT_PERIOD; }, 0,
     -ESTRPIPE, true, Test_Card_Event::Suspend, &Test_Card_Status::resumes},
    {"Suspend_Capture", true, [](Test_Card_Control& c) { c.suspend_at = FAULT_PERIOD; }, 0,
     -ESTRPIPE, true, Test_Card_Event::Suspend, &Test_Card_Status::resumes},
    {"Gone_No_Device", false, [](Test_Card_Control& c) { c.gone_at = FAULT_PERIOD; }, 0, -ENODEV,
     false, Test_Card_Event::Gone, &Test_Card_Status::gone},
    {"Gone_Io_Error", true,
     [](Test_Card_Control& c) { c.gone_at = FAULT_PERIOD; c.gone_error = EIO; }, 0, -EIO, false,
     Test_Card_Event::Gone, &Test_Card_Status::gone},
    {"Poll_Error", false,
     [](Test_Card_Control& c) { c.pollerr_at = FAULT_PERIOD; c.pollerr_count = 1; }, 0, -EIO, false,
     Test_Card_Event::Pollerr, &Test_Card_Status::pollerrs},
};

class Test_Card_Fault_Test : public ::testing::TestWithParam<Fault_Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(Use_Test_Card()); }
};

}  // namespace

TEST_P(Test_Card_Fault_Test, Client_Meets_The_Fault) {
  const Fault_Case& f = GetParam();
  Test_Card_State card(CARD, f.capture);
  ASSERT_TRUE(card.Mapped());
  f.inject(card.Control());
  Client_Pcm client(CARD, f.capture);
  ASSERT_EQ(client.Open_Error(), 0);
  ASSERT_EQ(client.Set_Up({2, 48000, SND_PCM_FORMAT_S32_LE, PERIOD, 2}), 0);

  bool slept = false;
  const Client_Pcm::Run run = client.Stream(RUN_FRAMES, [&](std::int64_t frames) {
    if (f.client_late_ms && !slept && frames == FAULT_PERIOD * std::int64_t(PERIOD)) {
      slept = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(f.client_late_ms));
    }
  });

  // The fault's error, near its period (a loaded machine may add xruns of its own).
  const auto met = std::find(run.errors.begin(), run.errors.end(), f.error);
  ASSERT_NE(met, run.errors.end()) << "the fault never reached the client ("
                                   << (run.errors.empty() ? 0 : run.errors.front()) << " first)";
  const std::int64_t met_at = run.at[std::size_t(met - run.errors.begin())];
  const std::int64_t fault_frames = FAULT_PERIOD * std::int64_t(PERIOD);
  EXPECT_GE(met_at, fault_frames - 3 * std::int64_t(PERIOD));
  EXPECT_LE(met_at, fault_frames + 3 * std::int64_t(PERIOD));
  if (f.goes_on) {
    EXPECT_EQ(run.end_error, 0) << snd_strerror(run.end_error);
    EXPECT_GE(run.frames, RUN_FRAMES);
  } else {
    EXPECT_EQ(run.end_error, f.error) << snd_strerror(run.end_error);
    EXPECT_LT(run.frames, RUN_FRAMES);
  }
  EXPECT_GE(card.Count(f.logged), 1);
  EXPECT_GE((card.Status().*f.counter).load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, Test_Card_Fault_Test, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Fault_Case>& info) {
                           return std::string(info.param.name);
                         });

// A gone device stays gone: nothing restarts it, and a new set-up is refused too.
TEST(Test_Card_Gone_Test, Stays_Gone) {
  ASSERT_TRUE(Use_Test_Card());
  Test_Card_State card(CARD, false);
  card.Control().gone_at = 2;
  Client_Pcm client(CARD, false);
  ASSERT_EQ(client.Set_Up({}), 0);
  const Client_Pcm::Run run = client.Stream(RUN_FRAMES);
  ASSERT_EQ(run.end_error, -ENODEV);
  EXPECT_EQ(snd_pcm_prepare(client.Pcm()), -ENODEV);
  EXPECT_EQ(snd_pcm_start(client.Pcm()), -ENODEV);
  EXPECT_LT(client.Set_Up({}), 0);
}

// An injected late wake-up is the card's doing: the client wakes that much later, and the
// card's record of its own lateness leaves it out.
TEST(Test_Card_Late_Test, Late_Wakes_Are_Told_From_The_Machines) {
  ASSERT_TRUE(Use_Test_Card());
  Test_Card_State card(CARD, false);
  card.Control().late_ms = 40;  // inside the slack of 4 periods (64 ms): no underrun
  card.Control().late_every = 10;
  Client_Pcm client(CARD, false);
  ASSERT_EQ(client.Set_Up({2, 48000, SND_PCM_FORMAT_S16_LE, PERIOD, 4}), 0);
  const Client_Pcm::Run run = client.Stream(RUN_FRAMES + 6 * std::int64_t(PERIOD));

  const Test_Card_Status& s = card.Status();
  EXPECT_GE(s.late_injected.load(), 3);  // periods 10, 20, 30
  EXPECT_EQ(card.Count(Test_Card_Event::Late_Injected), s.late_injected.load());
  for (const Test_Card_State::Event& e : card.Events()) {
    if (e.kind == Test_Card_Event::Late_Injected) {
      EXPECT_EQ(e.value, 40'000'000);
    }
  }
  // Some gap between two wake-ups holds the whole injected delay.
  double longest = 0;
  for (std::size_t i = 1; i < run.wake_ms.size(); ++i) {
    longest = std::max(longest, run.wake_ms[i] - run.wake_ms[i - 1]);
  }
  EXPECT_GE(longest, 1000.0 * PERIOD / 48000 + 40 - 1);
  EXPECT_GT(s.wakes.load(), 0);
  EXPECT_LT(s.wake_late_max_ns.load(), 40'000'000) << "the injected delay is not the machine's lateness";
  EXPECT_EQ(s.underruns.load(), 0);
}

// Set-up faults: hw_params refuses the named rate or format, and takes the others.
TEST(Test_Card_Refused_Test, Hw_Params_Refuses_The_Named_Rate_Or_Format) {
  ASSERT_TRUE(Use_Test_Card());
  struct Refusal {
    const char* what;
    std::function<void(Test_Card_Control&)> inject;
    Client_Setup refused, taken;
  };
  const Refusal cases[] = {
      {"96 kHz", [](Test_Card_Control& c) { c.refuse_rate = 96000; },
       {2, 96000, SND_PCM_FORMAT_S32_LE, 1024, 2}, {2, 48000, SND_PCM_FORMAT_S32_LE, 1024, 2}},
      {"S24_3LE", [](Test_Card_Control& c) { c.refuse_format = SND_PCM_FORMAT_S24_3LE; },
       {8, 48000, SND_PCM_FORMAT_S24_3LE, 512, 2}, {8, 48000, SND_PCM_FORMAT_S16_LE, 512, 2}},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.what);
    Test_Card_State card(CARD, false);
    r.inject(card.Control());
    {
      Client_Pcm client(CARD, false);
      EXPECT_EQ(client.Set_Up(r.refused), -EINVAL);
    }
    EXPECT_EQ(card.Count(Test_Card_Event::Refused_Params), 1);
    Client_Pcm client(CARD, false);
    EXPECT_EQ(client.Set_Up(r.taken), 0);
  }
  // The same fault named in the configuration.
  Test_Card_State no96k("tq_no96k", true);
  Client_Pcm refused("tq_no96k", true);
  EXPECT_EQ(refused.Set_Up({10, 96000, SND_PCM_FORMAT_S32_LE, 1024, 2}), -EINVAL);
}

// Faults come from the control block as the test writes it while the stream runs, and from
// the pcm's own options in the configuration.
TEST(Test_Card_Control_Test, Faults_Take_Effect_While_The_Stream_Runs_And_From_The_Configuration) {
  ASSERT_TRUE(Use_Test_Card());
  {
    Test_Card_State card(CARD, false);
    Client_Pcm client(CARD, false);
    ASSERT_EQ(client.Set_Up({}), 0);
    std::int64_t asked_at = -1;
    const Client_Pcm::Run run = client.Stream(RUN_FRAMES, [&](std::int64_t frames) {
      if (asked_at < 0 && frames >= 10 * std::int64_t(PERIOD)) {
        asked_at = card.Status().periods.load();
        card.Control().suspend_at = asked_at + 2;
      }
    });
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.front(), -ESTRPIPE);
    EXPECT_EQ(run.end_error, 0);
    EXPECT_GE(run.at.front(), 10 * std::int64_t(PERIOD));
    ASSERT_EQ(card.Count(Test_Card_Event::Suspend), 1);
    for (const Test_Card_State::Event& e : card.Events()) {
      if (e.kind == Test_Card_Event::Suspend) {
        EXPECT_EQ(e.period, asked_at + 2);
      }
    }
  }
  // tq_late50: every 50th wake-up 5 ms late.
  Test_Card_State late("tq_late50", false);
  Client_Pcm client("tq_late50", false);
  ASSERT_EQ(client.Set_Up({2, 48000, SND_PCM_FORMAT_S32_LE, 512, 4}), 0);
  client.Stream(110 * 512);
  EXPECT_GE(late.Status().late_injected.load(), 2);
  EXPECT_EQ(late.Control().late_every.load(), 50);
  for (const Test_Card_State::Event& e : late.Events()) {
    if (e.kind == Test_Card_Event::Late_Injected) {
      EXPECT_EQ(e.value, 5'000'000);
      EXPECT_EQ(e.period % 50, 0);
    }
  }
}
