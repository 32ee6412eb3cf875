#pragma once
// What the engine threads tell the player dialogs: the timing and queue texts, the set-up
// status lines of the debug mode, and why a run ended. The audio threads only store into
// atomics (and, once per set-up step, into a status line slot); the UI thread reads them
// on its timer and writes the texts into its controls. No audio thread waits on the UI.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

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

struct Engine_Status {
  std::atomic<float> pt_ms{0.0f};   // processing time of the last capture block
  std::atomic<float> worst_pt_ms{0.0f};  // the longest of the run
  std::atomic<float> lt_ms{0.0f};   // period between the last two capture blocks
  std::atomic<int> frame{0};        // capture block counter
  std::atomic<float> d1_ms{0.0f};   // render packet after the end of the capture block
  std::atomic<int> d1_control{5030};  // 5030 and 5031 take turns
  std::atomic<int> buffers{0};      // queue blocks held before the render take
  std::atomic<int> end{0};          // Engine_End of the last run (Running while it runs)
  std::atomic<int> capture_title{0};  // Engine_End whose title the capture side set
  std::atomic<int> render_title{0};
  std::atomic<std::uint32_t> updates{0};  // bumped by every publication
  std::atomic<int> record_chunks{-1};     // Re-Record chunks stored (-1: not recording)
  std::atomic<int> record_full{0};        // 1 once a block found no room
};
extern Engine_Status engine_status;

// The texts to write into the player dialog's controls now: (control id, text).
struct Control_Text {
  int control;
  std::string text;
};
std::vector<Control_Text> Engine_Status_Texts(const Engine_Status& status);

// The toolbox title while Re-Record runs: "WAV Buffers = %d", "WAV File Buffer = FULL",
// or "" when nothing was recorded.
std::string Re_Record_Title(const Engine_Status& status);

// The title to show in the dialogs for the last run ("" when none): the first error title
// of either side.
std::string Engine_Status_Title(const Engine_Status& status);

// Set-up status lines of "WASAPI De-Bug Mode": one slot per (thread, step). A slot is
// written once per run by its audio thread before it sets its ready flag; the UI draws the
// ready ones at x 2 (capture) or 300 (render) and the slot's y.
inline constexpr int STATUS_LINE_STEPS = 12;
inline constexpr int STATUS_LINE_TEXT = 64;
struct Status_Line_Slot {
  char text[STATUS_LINE_TEXT] = {};
  std::atomic<int> ready{0};
};
extern Status_Line_Slot status_lines[2][STATUS_LINE_STEPS];  // [0] capture, [1] render

struct Status_Line {
  int x, y;
  std::string text;
};
// UI thread: the lines written so far.
std::vector<Status_Line> Ready_Status_Lines();
// UI thread, before a run starts: forget the lines of the previous run.
void Clear_Status_Lines();
// Audio thread: writes the line of `step` (y = 10 + 20 * step).
void Post_Status_Line(int thread_index, int step, const std::string& text);
