#pragma once
// What the engine threads tell the player dialogs: the timing and queue texts, the set-up
// status lines of the debug mode, and why a run ended. The audio threads only store into
// atomics (and, once per set-up step, into a status line slot); the UI thread reads them
// on its timer and writes the texts into its controls. No audio thread waits on the UI.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_stream.h"
#include "records/audio_run.h"

// How a run ended. Normal ends show no title; the others name the title they show.
enum class Engine_End : int {
  Running = 0,
  Stopped,              // STOP, or the block limit
  Queue_Underrun,       // the render side took a block that was not there
  Capture_Error,        // a capture set-up or packet call failed
  Render_Error,         // a render set-up or packet call failed, or a wrong buffer size
  Capture_Timeout,      // no capture packet within the wait
  Render_Timeout,       // no render packet within the wait
  Handshake_Timeout,    // the other stream or the first block did not come
  Queue_Full,           // the render side stopped taking blocks
  Worker_Failed,        // a worker thread died or stopped answering
};

// The dialog title for an end, empty for none.
const char* Engine_End_Title(Engine_End end);

// Timing value v in ms as the player texts print it: integer part, '.', hundredths without
// a leading zero (3.0625 gives "3.6").
std::string Format_Milliseconds(double ms);

// What one side's stream recovered from during the run, copied from its counters every
// few packets by the thread that owns it: the side of the shared run status.
using Card_Side_Status = Audio_Side_Status;

// How the start's requests for real-time service went, reported once per run.
enum class Service_Refusal : int { None = 0, Refused = 1 };

struct Engine_Status {
  std::atomic<float> pt_ms{0.0f};   // processing time of the last capture block
  std::atomic<float> worst_pt_ms{0.0f};  // the longest of the run
  std::atomic<float> lt_ms{0.0f};   // period between the last two capture blocks
  std::atomic<int> frame{0};        // capture block counter
  std::atomic<float> d1_ms{0.0f};   // render packet after the end of the capture block
  std::atomic<int> d1_slot{0};      // which of the two "D1=" texts this packet's is: 0, 1 in turn
  std::atomic<int> buffers{0};      // queue blocks held before the render take
  std::atomic<int> end{0};          // Engine_End of the last run (Running while it runs)
  std::atomic<int> capture_title{0};  // Engine_End whose title the capture side set
  std::atomic<int> render_title{0};
  std::atomic<std::uint32_t> updates{0};  // bumped by every publication
  std::atomic<int> record_chunks{-1};     // Re-Record chunks stored (-1: not recording)
  std::atomic<int> record_full{0};        // 1 once a block found no room
  // The card's side of the run, as every run on the card publishes it: per side ([0]
  // capture, [1] render) its packets, counters, endpoint and set-up lines.
  Audio_Run_Status card;
  std::atomic<int> priority_refused{0};   // 1 when a device thread was refused real time
  std::atomic<int> memory_lock_refused{0};  // 1 when locking the process's memory was refused
};
extern Engine_Status engine_status;

// The toolbox title while Re-Record runs: "WAV Buffers = %d", "WAV File Buffer = FULL",
// or "" when nothing was recorded.
std::string Re_Record_Title(const Engine_Status& status);

// The title to show in the dialogs for the last run ("" when none): the first error title
// of either side.
std::string Engine_Status_Title(const Engine_Status& status);

// The card's side of a run in one line: "<endpoint>: 2 underruns, 0 overruns, 0 suspends,
// 1024 frames dropped, 0 refused, 3 late wake-ups (worst 4.2 ms)"; "<endpoint> is gone, ..."
// once the device went away. Empty while nothing happened on that side.
std::string Card_Side_Text(const Card_Side_Status& side);
// Every side's text that is not empty, joined by "; ".
std::string Card_Report_Text(const Engine_Status& status);
// The dialog title for the last run with the card's report behind it, when the card ended
// the run (a device gone or any recovery on the side that failed); else as
// Engine_Status_Title.
std::string Engine_Status_Title_With_Card(const Engine_Status& status);

// UI thread, before a run: clears the counters and names the endpoints.
void Reset_Card_Status(Engine_Status& status, const std::string& capture_id,
                       const std::string& render_id);

// Set-up status lines of "WASAPI De-Bug Mode": one per (side, set-up step), in the run's
// card status. A line is written once per run by its audio thread before it is marked
// ready; the UI draws the ready ones at x 2 (capture) or 300 (render) and the step's y.
inline constexpr int STATUS_LINE_STEPS = AUDIO_SETUP_STEPS;

struct Status_Line {
  int x, y;
  std::string text;
};
// Debug lines about the card and the real-time service, below the set-up lines (from
// y = 10 + 20 * STATUS_LINE_STEPS): the priority and memory-lock refusals, then each
// side's counters in its column.
std::vector<Status_Line> Card_Status_Lines(const Engine_Status& status);

// UI thread: the lines engine_status holds so far.
std::vector<Status_Line> Ready_Status_Lines();
// UI thread, before a run starts: forget the lines of the previous run.
void Clear_Status_Lines();
// Audio thread: writes the line of `step` (y = 10 + 20 * step) of side `thread_index`.
void Post_Status_Line(int thread_index, int step, const std::string& text);
