// The shared set-up sequence on the simulated card, and the owner threads of a run: the
// end message comes once, after the last body; Cancel wakes a body that waits; Join hands
// back the exit codes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "platform/audio_endpoints.h"
#include "platform/messages.h"
#include "platform/sim_audio.h"
#include "platform/windows.h"
#include "records/audio_run.h"

namespace {

void Sleep_Ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Samples of 24 bits in 32-bit containers; mask 3 is front left (1) plus front right (2).
Audio_Format Two_Channel_Format(int rate) {
  Audio_Format f;
  f.channels = 2;
  f.sample_rate = rate;
  f.container_bits = 32;
  f.valid_bits = 24;
  f.channel_mask = 3;
  return f;
}

// One call of the progress callback, kept so that the order of steps can be checked afterwards.
struct Step_Seen {
  Audio_Setup_Step step;
  Audio_Result result;
  std::int64_t value;
};

class Audio_Stream_Set_Up : public ::testing::Test {
 protected:
  // The simulated card is shared by the whole program, so it is reset on both sides of a test to
  // keep an injected failure or an open stream from reaching the next one.
  void SetUp() override { Sim_Audio_Reset(); }
  void TearDown() override { Sim_Audio_Reset(); }

  Audio_Result Set_Up(Audio_Direction d, const std::string& id = SIM_AUDIO_ENDPOINT_ID) {
    Audio_Stream_Request request;
    request.direction = d;
    request.endpoint_id = id;
    request.format = Two_Channel_Format(48000);
    // In units of 100 ns, 1,024 frames at 48,000 Hz last 213,333.3, rounded up to 213,334. The
    // callback ignores its argument, so the same length is asked for whatever the card reports.
    request.duration = [](std::int64_t) { return std::int64_t{213334}; };  // 1,024 frames
    return Set_Up_Audio_Stream(request, &event,
                               [this](Audio_Setup_Step s, Audio_Result r, std::int64_t v) {
                                 seen.push_back({s, r, v});
                               },
                               stream);
  }

  // Declared before the stream, so it is destroyed after it: the stream was set up with this
  // event's address.
  Auto_Reset_Event event;
  Audio_Run_Stream stream;
  std::vector<Step_Seen> seen;
};

TEST_F(Audio_Stream_Set_Up, ReportsEveryStepInOrderAndLeavesTheStreamReadyToStart) {
  ASSERT_EQ(Set_Up(Audio_Direction::Render), S_OK);
  ASSERT_TRUE(stream.stream);
  EXPECT_EQ(stream.buffer_frames, 1024u);
  EXPECT_EQ(stream.duration, 213334);
  // Set-up reports the steps numbered below AUDIO_STEP_START. Starting is a separate call that
  // adds its own report, checked further down.
  ASSERT_EQ(seen.size(), std::size_t(AUDIO_STEP_START));
  for (int i = 0; i < AUDIO_STEP_START; ++i) {
    // Step numbers equal positions in the list, which is what lets the checks below index `seen`
    // by step.
    EXPECT_EQ(seen[i].step, i);
    EXPECT_EQ(seen[i].result, S_OK) << "step " << i;
  }
  EXPECT_EQ(seen[AUDIO_STEP_INITIALIZE].value, 213334);
  EXPECT_EQ(seen[AUDIO_STEP_BUFFER_SIZE].value, 1024);
  EXPECT_GT(seen[AUDIO_STEP_DEVICE_PERIOD].value, 0);

  EXPECT_EQ(Start_Audio_Stream(stream, [this](Audio_Setup_Step s, Audio_Result r, std::int64_t v) {
              seen.push_back({s, r, v});
            }),
            S_OK);
  EXPECT_EQ(seen.back().step, AUDIO_STEP_START);
  stream.stream->Stop();
}

struct Failing_Step {
  const char* name;
  Sim_Call call;            // the call that fails (Open: an endpoint that does not exist)
  Audio_Result result;
  Audio_Setup_Step last;    // the last step reported, which carries the failure
};

// Inherits the reset card and the recording Set_Up, and adds one table row as the parameter.
class Audio_Stream_Set_Up_Failure : public Audio_Stream_Set_Up,
                                    public ::testing::WithParamInterface<Failing_Step> {};

TEST_P(Audio_Stream_Set_Up_Failure, StopsAtTheFailingStepAndReleasesTheStream) {
  const Failing_Step& f = GetParam();
  Audio_Result r;
  // A failed open is provoked with an unknown endpoint id; the other rows arm the card to fail one
  // call, which has to happen before the set-up runs.
  if (f.call == Sim_Call::Open) {
    r = Set_Up(Audio_Direction::Capture, "no such card");
  } else {
    Sim_Audio_Inject_Failure(Audio_Direction::Capture, f.call, f.result);
    r = Set_Up(Audio_Direction::Capture);
  }
  EXPECT_EQ(r, f.result);
  EXPECT_FALSE(stream.stream) << "a failed set-up keeps no device open";
  ASSERT_FALSE(seen.empty());
  // The failing step must be the last one reported, so nothing further was attempted on the card
  // as far as the callback shows.
  EXPECT_EQ(seen.back().step, f.last);
  EXPECT_EQ(seen.back().result, f.result);
  // The card is free again: the next set-up gets it.
  Sim_Audio_Reset();
  // Dropped so that the second set-up records from an empty list; it reuses the same stream
  // object, which the failure must have left fit for that.
  seen.clear();
  EXPECT_EQ(Set_Up(Audio_Direction::Capture), S_OK);
}

// Each row pairs a failing call with the step that has to report it. The row's name becomes part
// of the test name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Steps, Audio_Stream_Set_Up_Failure,
    ::testing::Values(
        Failing_Step{"NoSuchEndpoint", Sim_Call::Open, E_NOTFOUND, AUDIO_STEP_GET_DEVICE},
        Failing_Step{"FormatRefused", Sim_Call::Is_Format_Supported, AUDCLNT_E_UNSUPPORTED_FORMAT,
                     AUDIO_STEP_FORMAT_SUPPORTED},
        Failing_Step{"DeviceInUse", Sim_Call::Initialize, AUDCLNT_E_DEVICE_IN_USE,
                     AUDIO_STEP_INITIALIZE},
        Failing_Step{"EventRefused", Sim_Call::Set_Event_Handle, AUDCLNT_E_NOT_INITIALIZED,
                     AUDIO_STEP_SET_EVENT},
        Failing_Step{"WrongEndpointType", Sim_Call::Get_Service, AUDCLNT_E_WRONG_ENDPOINT_TYPE,
                     AUDIO_STEP_GET_SERVICE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The run's threads ----------------------------------------------------------------

constexpr Message_Id MSG_TEST_RUN_ENDED = MSG_USER + 77;
// Global because the window procedure is a plain function with no fixture to write to.
std::vector<WParam> g_end_messages;

LResult End_Listener(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_TEST_RUN_ENDED) {
    // Stores the number given to Start beside the window and message, which tells one run's end
    // from another's.
    g_end_messages.push_back(wp);
    return 0;
  }
  return Def_Window_Proc(w, m, wp, lp);
}

class Audio_Run_Threads : public ::testing::Test {
 protected:
  void SetUp() override {
    g_end_messages.clear();
    Register_Window_Class({"Audio_Run_Test", End_Listener});
    window = Create_Window("Audio_Run_Test", "", STYLE_OVERLAPPED_WINDOW, 0, 0, 100, 100, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // The pump after the destruction clears what is still queued, so it does not linger into the
    // next test.
    Destroy_Window(window);
    Pump_Messages();
  }
  // Pumps until the end message came or two seconds passed.
  void Pump_Until_Ended() {
    // 400 rounds of 5 ms make the two seconds. It returns quietly on a timeout, so callers check
    // the list themselves.
    for (int i = 0; i < 400 && g_end_messages.empty(); ++i) {
      Pump_Messages();
      if (g_end_messages.empty()) Sleep_Ms(5);
    }
  }
  Window window = nullptr;
};

TEST_F(Audio_Run_Threads, TheLastBodyToReturnPostsTheEndMessageOnce) {
  Audio_Run run;
  Auto_Reset_Event let_render_end;
  std::atomic<int> order{0};
  ASSERT_TRUE(run.Start({"test capture", [&](Audio_Run&) { order.fetch_add(1); return 10; }},
                        {"test render",
                         [&](Audio_Run&) {
                           // The wait is bounded, so a test that fails before signalling still
                           // lets this body return.
                           let_render_end.Wait(2000);
                           order.fetch_add(1);
                           return 20;
                         }},
                        {window, MSG_TEST_RUN_ENDED, 7}));
  EXPECT_TRUE(run.Active());
  EXPECT_FALSE(run.Start({"again", [](Audio_Run&) { return 0; }}, {}, {})) << "one run at a time";
  // The capture body is done, the render body still runs: no end yet.
  for (int i = 0; i < 50 && run.Status().side[0].finished.load() == 0; ++i) Sleep_Ms(2);
  // Pumping first gives an end message posted too early the chance to arrive; without it the empty
  // list would prove nothing.
  Pump_Messages();
  EXPECT_TRUE(g_end_messages.empty());
  EXPECT_FALSE(run.Ended());

  let_render_end.Signal();
  Pump_Until_Ended();
  ASSERT_EQ(g_end_messages, std::vector<WParam>{7});
  // Ended turns true once both bodies have returned, but the run stays active until Join has
  // collected the threads.
  EXPECT_TRUE(run.Ended());
  const Audio_Run::Exit_Codes codes = run.Join();
  EXPECT_EQ(codes.capture, 10);
  EXPECT_EQ(codes.render, 20);
  EXPECT_FALSE(run.Active());
  EXPECT_EQ(run.Status().side[1].finished.load(), 1);
  // A second end message would still be in the queue, so it is pumped once more before counting.
  Pump_Messages();
  EXPECT_EQ(g_end_messages.size(), 1u);
}

TEST_F(Audio_Run_Threads, CancelWakesBodiesWaitingOnTheirEventsAndTheRunCanStartAgain) {
  Audio_Run run;
  auto waiter = [](Audio_Direction d) {
    // The direction is captured by value, since the parameter is gone by the time the thread calls
    // the body.
    return [d](Audio_Run& r) {
      // A body waits on its packet event or its hand-shake, far longer than the test.
      auto& event = d == Audio_Direction::Capture ? r.render_ready : r.Packet_Event(d);
      while (!r.Stop_Requested()) event.Wait(60000);
      return d == Audio_Direction::Capture ? 10 : 20;
    };
  };
  ASSERT_TRUE(run.Start({"cap", waiter(Audio_Direction::Capture)},
                        {"ren", waiter(Audio_Direction::Render)}, {window, MSG_TEST_RUN_ENDED, 1}));
  // Gives both threads time to reach their waits, so that Cancel is tried on sleeping bodies.
  Sleep_Ms(20);
  EXPECT_FALSE(run.Ended());
  // Setting the stop request alone would not do: each body sleeps up to 60 seconds between looks
  // at it, and Join would sit that long.
  run.Cancel();
  const Audio_Run::Exit_Codes codes = run.Join();
  EXPECT_EQ(codes.capture, 10);
  EXPECT_EQ(codes.render, 20);
  Pump_Until_Ended();
  EXPECT_EQ(g_end_messages.size(), 1u) << "a cancelled run ends the same way";

  // A new run starts with the stop request cleared.
  g_end_messages.clear();
  // An empty capture body is allowed and starts no thread, so the single render body is also the
  // last one and posts the message.
  ASSERT_TRUE(run.Start({}, {"render only", [](Audio_Run& r) { return r.Stop_Requested() ? 0 : 5; }},
                        {window, MSG_TEST_RUN_ENDED, 2}));
  Pump_Until_Ended();
  EXPECT_EQ(g_end_messages, std::vector<WParam>{2});
  // Join is called twice here: with the threads already collected it still gives the stored codes.
  EXPECT_EQ(run.Join().render, 5);
  EXPECT_EQ(run.Join().capture, -1) << "no capture thread in a render-only run";
}

TEST_F(Audio_Run_Threads, DestroyingAnActiveRunCancelsAndJoinsIt) {
  // Lives outside the block, so the body can still write to it while the run's destructor waits.
  std::atomic<bool> returned{false};
  {
    Audio_Run run;
    ASSERT_TRUE(run.Start({"cap",
                           [&](Audio_Run& r) {
                             while (!r.Stop_Requested()) r.Packet_Event(Audio_Direction::Capture).Wait(60000);
                             returned = true;
                             return 10;
                           }},
                          {}, {}));
  }
  // True only if the destructor both woke the body and waited for it; a destructor that did not
  // join could leave this false.
  EXPECT_TRUE(returned.load());
}

TEST(Audio_Run_Status_Lines, AStepKeepsItsFirstTextAndResetClearsEverything) {
  Audio_Run_Status status;
  // A reference into the status, so the checks after the reset see the cleared fields through it.
  Audio_Side_Status& side = status.side[Audio_Side_Index(Audio_Direction::Render)];
  Post_Audio_Status_Line(side, AUDIO_STEP_INITIALIZE, "Initialize OK, 213334 Duration");
  Post_Audio_Status_Line(side, AUDIO_STEP_INITIALIZE, "later text");
  // AUDIO_SETUP_STEPS is one past the last valid line index, so this post must not write anywhere.
  Post_Audio_Status_Line(side, AUDIO_SETUP_STEPS, "out of range: ignored");
  EXPECT_STREQ(side.lines[AUDIO_STEP_INITIALIZE].text, "Initialize OK, 213334 Duration");
  EXPECT_EQ(side.lines[AUDIO_STEP_INITIALIZE].ready.load(), 1);
  Audio_Stream_Counters c;
  c.underruns = 2;
  c.worst_late_us = 4200;
  Publish_Stream_Counters(side, c);
  EXPECT_EQ(side.underruns.load(), 2u);
  // Written directly because the counters published above do not supply them; the reset has to
  // clear these as well.
  side.packets.store(99);
  side.result.store(E_FAIL);

  Reset_Audio_Run_Status(status, "cap id", "ren id");
  EXPECT_EQ(side.lines[AUDIO_STEP_INITIALIZE].ready.load(), 0);
  EXPECT_EQ(side.underruns.load(), 0u);
  EXPECT_EQ(side.worst_late_us.load(), 0u);
  EXPECT_EQ(side.packets.load(), 0);
  EXPECT_EQ(side.result.load(), S_OK);
  EXPECT_STREQ(side.endpoint, "ren id");
  EXPECT_STREQ(status.side[0].endpoint, "cap id");
}

}  // namespace
