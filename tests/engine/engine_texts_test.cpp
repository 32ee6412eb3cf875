/*
 * Checks the words and numbers the engine derives from its figures: milliseconds, stream durations
 * and formats, set-up steps, card counts and end titles. Most tests call the text functions
 * directly with fixed inputs. The card test fills one local status step by step, so its later
 * expectations rest on the counts and flags stored earlier. The last test starts real engine
 * threads on a missing endpoint, waits for playing to stop, and then reads the shared status.
 */
#include <gtest/gtest.h>

#include "engine/block_geometry.h"
#include "engine/engine_status.h"
#include "engine/stream_setup.h"
#include "engine_run_fixture.h"

namespace {

TEST(TimingTexts, IntegerPartAndHundredthsWithoutLeadingZero) {
  // The fraction is cut, not rounded, and printed as a plain integer: 3.0625 has 6 hundredths and
  // gives "3.6", while 10.5 has 50 and gives "10.50".
  const struct { double ms; const char* text; } cases[] = {
      {3.0625, "3.6"}, {0.0, "0.0"}, {10.5, "10.50"}, {1.999, "1.99"}, {12.34, "12.34"}};
  for (const auto& c : cases) EXPECT_EQ(Format_Milliseconds(c.ms), c.text) << c.ms;
  // The texts the players make of these figures: tests/players/engine_status_texts_test.cpp.
}

TEST(StreamGeometry, DurationsFormatsAndMasks) {
  // Durations count 100 ns units, rounded up: 1024 frames at 48000 Hz last 213333.3 units and give
  // 213334. The three pairs in the last row get the period passed as third argument, 30000,
  // instead of their own length.
  const struct { int rate, n; std::int64_t duration; } durations[] = {
      {44100, 512, 116100}, {44100, 1024, 232200}, {44100, 2048, 464400},
      {48000, 512, 106667}, {48000, 1024, 213334}, {48000, 2048, 426667},
      {96000, 1024, 106667}, {96000, 2048, 213334}, {96000, 4096, 426667},
      {96000, 512, 30000},  {48000, 4096, 30000},   {44100, 4096, 30000}};
  for (const auto& d : durations)
    EXPECT_EQ(Stream_Buffer_Duration(d.rate, d.n, 30000), d.duration) << d.rate << " " << d.n;

  const Audio_Format sixteen = Capture_Stream_Format(2, false, 48000);
  EXPECT_EQ(sixteen.channels, 8);
  EXPECT_EQ(sixteen.container_bits, 16);
  EXPECT_EQ(sixteen.channel_mask, 0x3u);
  const Audio_Format spdif = Render_Stream_Format(2, 96000);
  EXPECT_EQ(spdif.channels, 10);
  EXPECT_EQ(spdif.valid_bits, 24);
  EXPECT_EQ(spdif.channel_mask, 0xFFFFFFFFu);
  EXPECT_EQ(Capture_Stream_Format(2, true, 44100).channel_mask, 0x63Fu);
  // 4096 frames of 16 channels at 4 bytes a sample make 262144.
  EXPECT_EQ(Output_Block_Bytes(4096, 1), 262144);
}

TEST(StreamTexts, NameTheStepAndTheResult) {
  EXPECT_EQ(Stream_Step_Text(Audio_Direction::Capture, AUDIO_STEP_GET_DEVICE, E_NOTFOUND),
            "GetDefaultAudioEndpoint E_NOTFOUND");
  EXPECT_EQ(Stream_Step_Text(Audio_Direction::Render, AUDIO_STEP_GET_DEVICE, S_OK), "GetDevice OK");
  EXPECT_EQ(Stream_Step_Text(Audio_Direction::Render, AUDIO_STEP_INITIALIZE, AUDCLNT_E_DEVICE_IN_USE),
            "Initialize AUDCLNT_E_DEVICE_IN_USE");
  EXPECT_EQ(Stream_Step_Text(Audio_Direction::Capture, AUDIO_STEP_INITIALIZE, S_OK, 213334),
            "Initialize OK, 213334 Duration");
  EXPECT_EQ(Stream_Step_Text(Audio_Direction::Render, AUDIO_STEP_FORMAT_SUPPORTED, AUDCLNT_E_UNSUPPORTED_FORMAT),
            "Rendering AUDCLNT_E_UNSUPPORTED_FORMAT");
  // The number means something different at each step: here 30000 units of 100 ns become 3 ms,
  // while the duration and the frame count are printed as given.
  EXPECT_EQ(Stream_Step_Text(Audio_Direction::Capture, AUDIO_STEP_DEVICE_PERIOD, S_OK, 30000),
            "GetDevicePeriod OK, 3 ms Period");
  EXPECT_EQ(Stream_Step_Text(Audio_Direction::Capture, AUDIO_STEP_BUFFER_SIZE, S_OK, 1024),
            "GetBufferSize OK, 1024 Frames");
}

// A capture endpoint that does not exist: the debug line at y 50 says so, the title says
// "CAPTURING ERROR - RESTART", and without the debug mode no line is drawn at all.
// What the card did during a run, as the debug lines and the end title say it: nothing
// while nothing happened, every count once something did, the device named when it went.
TEST(CardTexts, CountsNameTheEndpointAndOnlyACardEndCarriesThem) {
  Engine_Status status;
  Reset_Card_Status(status, "hw:CARD=Delta,DEV=0", "tq_card");
  // With no counts and no flag set a side has no text, and the list of lines is empty too.
  EXPECT_EQ(Card_Side_Text(status.card.side[0]), "");
  EXPECT_TRUE(Card_Status_Lines(status).empty());

  Audio_Stream_Counters c;
  c.underruns = 2;
  c.frames_refused = 512;
  c.late_wakeups = 1;
  c.worst_late_us = 4250;
  // Side 1 is render, side 0 capture. 4250 us is shown as 4.25 ms, and a count of 1 takes the
  // singular "wake-up".
  Publish_Stream_Counters(status.card.side[1], c);
  EXPECT_EQ(Card_Side_Text(status.card.side[1]),
            "tq_card: 2 underruns, 0 overruns, 0 suspends, 0 frames dropped, 512 refused, 1 late wake-up "
            "(worst 4.25 ms)");
  // The gone flag alone is enough to bring out the text, even with zero counts; with no late
  // wake-up the "worst" part is left out.
  status.card.side[0].device_gone.store(1);
  EXPECT_EQ(Card_Side_Text(status.card.side[0]),
            "hw:CARD=Delta,DEV=0 is gone: 0 underruns, 0 overruns, 0 suspends, 0 frames dropped, 0 refused, "
            "0 late wake-ups");
  EXPECT_EQ(Card_Report_Text(status), Card_Side_Text(status.card.side[0]) + "; " + Card_Side_Text(status.card.side[1]));

  // Refusals of the real-time service come first, then one line per side, below the set-up.
  status.priority_refused.store(1);
  status.memory_lock_refused.store(1);
  const std::vector<Status_Line> lines = Card_Status_Lines(status);
  // Two refusals and two sides make four lines, spaced 20 apart in y from the first free row.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].y, 10 + 20 * STATUS_LINE_STEPS);
  EXPECT_NE(lines[0].text.find("Real-Time Priority Refused"), std::string::npos);
  EXPECT_NE(lines[1].text.find("Memory Lock Refused"), std::string::npos);
  EXPECT_EQ(lines[3].y, lines[2].y + 20);

  struct End_Case {
    Engine_End end;
    int side;
    bool carries_report;
  };
  // The counts and the gone flag set above are still in the status, so a title without the report
  // is due to the kind of end, not to an empty report.
  for (const End_Case e : {End_Case{Engine_End::Capture_Error, 0, true}, End_Case{Engine_End::Render_Timeout, 1, true},
                           End_Case{Engine_End::Queue_Full, 0, false}, End_Case{Engine_End::Worker_Failed, 0, false}}) {
    // Both titles are stored on each pass, the unused one as 0, so the end of the pass before
    // cannot show through.
    status.capture_title.store(e.side == 0 ? int(e.end) : 0);
    status.render_title.store(e.side == 1 ? int(e.end) : 0);
    const std::string title = Engine_Status_Title_With_Card(status);
    EXPECT_EQ(title, std::string(Engine_End_Title(e.end)) + (e.carries_report ? " - " + Card_Report_Text(status) : ""));
  }
  status.capture_title.store(0);
  status.render_title.store(0);
  EXPECT_EQ(Engine_Status_Title_With_Card(status), "");  // a normal end shows no title
}

TEST_F(Engine_Run_Test, MissingCaptureEndpointShowsItsStatusLineAndTitle) {
  for (bool debug : {true, false}) {
    settings.capture_id = "sim:no-such-card";
    settings.debug_lines = debug;
    // Starting succeeds although the endpoint is missing: the failure comes up during the run,
    // which is why the test waits for the playing flag to drop.
    ASSERT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Ok);
    ASSERT_TRUE(Eventually([] { return playing_flag.load() == 0; }));
    Stop_Engine_Threads();
    EXPECT_EQ(Engine_Status_Title(engine_status), "CAPTURING ERROR - RESTART");
    const auto lines = Ready_Status_Lines();
    bool found = false;
    for (const Status_Line& l : lines) {
      // The line is found by its position, x 2 and y 50, not by its index in the list.
      if (l.x == 2 && l.y == 50) {
        EXPECT_EQ(l.text, "GetDefaultAudioEndpoint E_NOTFOUND");
        found = true;
      }
    }
    // The title above is expected in both passes; the line depends on the debug setting.
    EXPECT_EQ(found, debug);
    if (!debug) {
      EXPECT_TRUE(lines.empty());
    }
  }
}

}  // namespace
