/*
 * Turns the state that a run leaves in atomics into the text a window shows. Threads of the run
 * store end codes, counters and ready flags; the functions here load them, so they can be called
 * while the run plays. An end code becomes a title, to which the card's report is added for some
 * ends, and the set-up lines and card lines come back with their positions. Start_Run clears the
 * lines and card figures before it creates the new threads.
 */
#include "engine/engine_status.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Static storage keeps the last run's end and card figures readable after its Engine_Run is
// destroyed, until the next start resets them.
Engine_Status engine_status;

// End_Engine_Run stores a title code only when the text here is not empty, so giving an end a text
// also makes it reach the title.
const char* Engine_End_Title(Engine_End end) {
  switch (end) {
    case Engine_End::Capture_Error: return "CAPTURING ERROR - RESTART";
    case Engine_End::Render_Error: return "RENDERING ERROR - RESTART";
    case Engine_End::Capture_Timeout: return "CAPTURE TIMEOUT - RESTART";
    case Engine_End::Render_Timeout: return "RENDER TIMEOUT - RESTART";
    case Engine_End::Handshake_Timeout: return "AUDIO START TIMEOUT - RESTART";
    case Engine_End::Queue_Full: return "OUTPUT QUEUE FULL - RESTART";
    case Engine_End::Worker_Failed: return "ENGINE THREAD FAILED - RESTART";
    // The music stops: the dialogs must say why, like every other end.
    case Engine_End::Queue_Underrun: return "OUTPUT QUEUE UNDERRUN - RESTART";
    case Engine_End::Running:
    case Engine_End::Stopped: break;
  }
  return "";
}

// Cuts rather than rounds: 12.345 gives whole 12 and hundredths 1234 - 1200 = 34, so "12.34". NaN
// and infinity become 0 first, because converting them to an integer is undefined.
std::string Format_Milliseconds(double ms) {
  if (!std::isfinite(ms)) ms = 0.0;
  const auto whole = static_cast<long long>(std::trunc(ms));
  const auto hundredths = static_cast<long long>(std::trunc(100.0 * ms)) - 100 * whole;
  // The texts print both parts unsigned, as the 32-bit values they are.
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u", static_cast<unsigned>(whole),
                static_cast<unsigned>(hundredths));
  return text;
}

// A capture title hides a render title; the result is empty when neither side holds an end with a
// text.
std::string Engine_Status_Title(const Engine_Status& s) {
  const char* capture = Engine_End_Title(static_cast<Engine_End>(s.capture_title.load()));
  if (*capture) return capture;
  return Engine_End_Title(static_cast<Engine_End>(s.render_title.load()));
}

std::string Re_Record_Title(const Engine_Status& s) {
  // The full flag wins over the count, and a negative count, which Start_Run stores as -1, shows
  // nothing.
  if (s.record_full.load(std::memory_order_relaxed)) return "WAV File Buffer = FULL";
  const int chunks = s.record_chunks.load(std::memory_order_relaxed);
  if (chunks < 0) return "";
  return "WAV Buffers = " + std::to_string(chunks);
}

std::vector<Status_Line> Ready_Status_Lines() {
  std::vector<Status_Line> lines;
  for (int t = 0; t < 2; ++t) {
    for (int step = 0; step < STATUS_LINE_STEPS; ++step) {
      const Audio_Status_Line& line = engine_status.card.side[t].lines[step];
      // The text is read only once this acquire load sees the flag set, so a line not yet posted
      // is skipped and its row stays blank.
      if (line.ready.load(std::memory_order_acquire)) {
        // Side 0 stands at x 2 and side 1 at x 300; step 3 lands at y = 10 + 60 = 70.
        lines.push_back({t == 0 ? 2 : 300, 10 + 20 * step, line.text});
      }
    }
  }
  return lines;
}

// Start_Run calls this after the previous run is joined and before new threads exist, so no run
// thread is posting meanwhile.
void Clear_Status_Lines() {
  for (Audio_Side_Status& side : engine_status.card.side) {
    for (Audio_Status_Line& line : side.lines) {
      line.ready.store(0, std::memory_order_relaxed);
      line.text[0] = '\0';
    }
  }
}

void Post_Status_Line(int thread_index, int step, const std::string& text) {
  // Only the side index is checked here; the step is passed on as given.
  if (thread_index < 0 || thread_index > 1) return;
  Post_Audio_Status_Line(engine_status.card.side[thread_index], static_cast<Audio_Setup_Step>(step), text);
}

namespace {

std::string Plural(std::uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Each counter is loaded on its own, so the text may mix moments while the run plays. A side with
// nothing to report gives an empty string, which callers use to skip it.
std::string Card_Side_Text(const Card_Side_Status& side) {
  const std::uint32_t under = side.underruns.load(std::memory_order_relaxed);
  const std::uint32_t over = side.overruns.load(std::memory_order_relaxed);
  const std::uint32_t suspends = side.suspends.load(std::memory_order_relaxed);
  const std::uint32_t dropped = side.frames_dropped.load(std::memory_order_relaxed);
  const std::uint32_t refused = side.frames_refused.load(std::memory_order_relaxed);
  const std::uint32_t late = side.late_wakeups.load(std::memory_order_relaxed);
  const std::uint32_t poll_errors = side.poll_errors.load(std::memory_order_relaxed);
  const bool gone = side.device_gone.load(std::memory_order_relaxed) != 0;
  // A vanished device is reported even when all its counters are zero.
  if (!gone && under + over + suspends + dropped + refused + late + poll_errors == 0) return "";
  std::string text = std::string(side.endpoint) + (gone ? " is gone: " : ": ");
  text += Plural(under, "underrun", "underruns") + ", " + Plural(over, "overrun", "overruns") + ", " +
          Plural(suspends, "suspend", "suspends") + ", " + std::to_string(dropped) +
          " frames dropped, " + std::to_string(refused) + " refused, " +
          Plural(late, "late wake-up", "late wake-ups");
  if (late > 0) {
    // The figure is kept in microseconds: 2500 becomes 2.5 ms and prints as "2.50".
    text += " (worst " + Format_Milliseconds(side.worst_late_us.load(std::memory_order_relaxed) / 1000.0) +
            " ms)";
  }
  if (poll_errors > 0) text += ", " + Plural(poll_errors, "error report", "error reports");
  return text;
}

std::string Card_Report_Text(const Engine_Status& s) {
  std::string text;
  for (const Card_Side_Status& side : s.card.side) {
    const std::string one = Card_Side_Text(side);
    if (one.empty()) continue;
    if (!text.empty()) text += "; ";
    text += one;
  }
  return text;
}

std::string Engine_Status_Title_With_Card(const Engine_Status& s) {
  const std::string title = Engine_Status_Title(s);
  if (title.empty()) return title;
  const Engine_End capture = static_cast<Engine_End>(s.capture_title.load());
  // Takes capture before render, as Engine_Status_Title does, so the report is judged by the same
  // end that the title names.
  const Engine_End end = capture != Engine_End::Running ? capture
                                                        : static_cast<Engine_End>(s.render_title.load());
  // Only an end the card can cause carries the card's report.
  const bool card_end = end == Engine_End::Capture_Error || end == Engine_End::Render_Error ||
                        end == Engine_End::Capture_Timeout || end == Engine_End::Render_Timeout;
  const std::string report = card_end ? Card_Report_Text(s) : "";
  return report.empty() ? title : title + " - " + report;
}

void Reset_Card_Status(Engine_Status& s, const std::string& capture_id, const std::string& render_id) {
  Reset_Audio_Run_Status(s.card, capture_id, render_id);
  // The memory lock result is left alone: the lock is tried once per process, so clearing it would
  // lose a refusal that still holds.
  s.priority_refused.store(0);
}

std::vector<Status_Line> Card_Status_Lines(const Engine_Status& s) {
  std::vector<Status_Line> lines;
  // First row below the last possible set-up line; y moves on only when a line is added, so the
  // list has no gaps.
  int y = 10 + 20 * STATUS_LINE_STEPS;
  if (s.priority_refused.load(std::memory_order_relaxed)) {
    lines.push_back({2, y, "Real-Time Priority Refused: the audio threads run at normal priority"});
    y += 20;
  }
  if (s.memory_lock_refused.load(std::memory_order_relaxed)) {
    lines.push_back({2, y, "Memory Lock Refused: pages of the audio path may be swapped out"});
    y += 20;
  }
  for (const Card_Side_Status& side : s.card.side) {
    const std::string text = Card_Side_Text(side);
    if (text.empty()) continue;
    lines.push_back({2, y, text});
    y += 20;
  }
  return lines;
}
