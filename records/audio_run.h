#pragma once
// One run on the sound card, whoever plays it: the live engine, the WAV player, an MLS
// measurement, a room-equaliser location. This file holds what those runs share: the one
// set-up sequence of a stream, the two threads that own the capture and render streams,
// what they publish while they run (one struct of atomics), and how a run ends (cancel,
// join, and one message to the window that started it). Each run keeps its own packet loops
// (what is played, what is captured, what is computed after) in its own folder.
//
// Threads. Only the UI thread starts, cancels and joins a run. The owner threads never touch
// a window: they store into the run's status, and the last of them to finish posts the end
// message. A window waits for a run by its message loop: it may read the status on a timer,
// and it joins the run when the end message comes (or after Cancel, on STOP or close).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio_results.h"
#include "platform/audio_stream.h"
#include "platform/threads.h"
#include "platform/window_types.h"

// ---- The set-up sequence ----------------------------------------------------------------

// The steps every stream goes through, in order. Each run turns them into its own status
// lines; a line's y is its step's position in this list.
enum Audio_Setup_Step : int {
  AUDIO_STEP_CO_INITIALIZE,
  AUDIO_STEP_CREATE_ENUMERATOR,
  AUDIO_STEP_GET_DEVICE,
  AUDIO_STEP_ACTIVATE,
  AUDIO_STEP_DEVICE_PERIOD,
  AUDIO_STEP_FORMAT_SUPPORTED,
  AUDIO_STEP_INITIALIZE,
  AUDIO_STEP_CREATE_EVENT,
  AUDIO_STEP_SET_EVENT,
  AUDIO_STEP_BUFFER_SIZE,
  AUDIO_STEP_GET_SERVICE,
  AUDIO_STEP_START,
  AUDIO_SETUP_STEPS
};

// Told each step's result as it happens. `value`: the device's minimum period in 100-ns
// units (DEVICE_PERIOD), the buffer duration (INITIALIZE), the period in frames
// (BUFFER_SIZE); 0 otherwise. Called on the owner thread, during set-up only.
using Audio_Step_Report =
    std::function<void(Audio_Setup_Step step, Audio_Result result, std::int64_t value)>;

struct Audio_Stream_Request {
  Audio_Direction direction = Audio_Direction::Capture;
  std::string endpoint_id;
  Audio_Format format;
  // The buffer duration (100-ns units, one period) for the device's minimum period: the
  // live engine's depends on it, a measurement's is one fixed packet. Empty: the minimum.
  std::function<std::int64_t(std::int64_t minimum_period)> duration;
};

struct Audio_Run_Stream {
  std::unique_ptr<Audio_Stream> stream;
  std::uint32_t buffer_frames = 0;  // one period
  std::int64_t duration = 0;        // as initialised
  std::uint32_t packets_noted = 0;  // packet calls seen by Note_Packet_Result
};

// Opens the endpoint and runs the set-up up to and without Start, reporting every step.
// S_OK, or the first failing result (the stream is then released). A device that gives no
// frames per period fails with AUDCLNT_E_BUFFER_SIZE_ERROR.
Audio_Result Set_Up_Audio_Stream(const Audio_Stream_Request& request, Auto_Reset_Event* packet_event,
                                 const Audio_Step_Report& report, Audio_Run_Stream& out);
// Starts the stream and reports AUDIO_STEP_START.
Audio_Result Start_Audio_Stream(Audio_Run_Stream& s, const Audio_Step_Report& report);

// ---- What a run publishes ---------------------------------------------------------------

inline constexpr int AUDIO_STATUS_TEXT = 64;
inline constexpr int AUDIO_ENDPOINT_TEXT = 96;

// A status line: written once per run by its owner thread before `ready` is set.
struct Audio_Status_Line {
  char text[AUDIO_STATUS_TEXT] = {};
  std::atomic<int> ready{0};
};

// One side of a run (capture or render), written by the thread that owns its stream.
struct Audio_Side_Status {
  std::atomic<int> packets{0};             // packets done so far
  std::atomic<Audio_Result> result{S_OK};  // the side's outcome (a failure stays)
  std::atomic<int> finished{0};            // 1 once the side's thread has returned
  // What the card recovered from, copied from the stream's counters every few packets.
  std::atomic<std::uint32_t> underruns{0}, overruns{0}, suspends{0};
  std::atomic<std::uint32_t> frames_dropped{0}, frames_refused{0};
  std::atomic<std::uint32_t> late_wakeups{0}, worst_late_us{0}, poll_errors{0};
  std::atomic<int> device_gone{0};  // 1 once a packet call found the device gone
  char endpoint[AUDIO_ENDPOINT_TEXT] = {};  // written before the run's threads start
  Audio_Status_Line lines[AUDIO_SETUP_STEPS];
};

struct Audio_Run_Status {
  Audio_Side_Status side[2];  // [0] capture, [1] render
};

inline constexpr int Audio_Side_Index(Audio_Direction d) {
  return d == Audio_Direction::Capture ? 0 : 1;
}

// UI thread, before a run: everything back to its start, the endpoints named.
void Reset_Audio_Run_Status(Audio_Run_Status& status, const std::string& capture_id,
                            const std::string& render_id);
// Owner thread: writes one status line (the first text of a step in a run stays).
void Post_Audio_Status_Line(Audio_Side_Status& side, Audio_Setup_Step step, const std::string& text);
// Owner thread: copies a stream's counters into its side.
void Publish_Stream_Counters(Audio_Side_Status& side, const Audio_Stream_Counters& counters);
// Owner thread, after a packet call: copies the counters every few calls and after every
// failure, and notes a device that is gone. Returns `result`.
Audio_Result Note_Packet_Result(Audio_Run_Stream& s, Audio_Side_Status& side, Audio_Result result);

// ---- The run ----------------------------------------------------------------------------

// The two owner threads of one run. A body gets the run (its events, its status, whether it
// should stop) and returns its exit code. Either side may be left out (a WAV run renders
// only).
class Audio_Run {
 public:
  using Body = std::function<int(Audio_Run& run)>;
  struct Side_Thread {
    std::string name;
    Body body;  // empty: the side has no thread
  };
  // Where the end message goes: `message` with `wparam` to `window`, posted once when the
  // last body has returned (none when window is null).
  struct End_Notice {
    Window window = nullptr;
    Message_Id message = 0;
    WParam wparam = 0;
  };
  struct Exit_Codes {
    int capture = -1, render = -1;  // -1: no thread
  };

  Audio_Run() = default;
  // Publishes into `status` rather than its own: for a run whose figures are read after it
  // is gone (the status must outlive the run).
  explicit Audio_Run(Audio_Run_Status& status) : status_(status) {}
  ~Audio_Run();  // cancels and joins what is left
  Audio_Run(const Audio_Run&) = delete;
  Audio_Run& operator=(const Audio_Run&) = delete;

  // Starts the capture thread, then the render thread, at real-time priority. False when a
  // thread could not be created; what was started is then cancelled and joined, and no end
  // message comes. Refused while a run is still active (join it first).
  bool Start(Side_Thread capture, Side_Thread render, End_Notice notice);

  // Asks both bodies to end: Stop_Requested() turns true and every event of the run is
  // signalled, so a body waiting on a packet or a hand-shake wakes (and must check
  // Stop_Requested() before it takes the wake-up for the thing it waited for). Returns at
  // once; any thread may call it.
  void Cancel();
  bool Stop_Requested() const { return stop_.load(std::memory_order_acquire); }

  // Waits for both threads and returns their exit codes (those of the last run when none is
  // active). The end message may still be queued: a window treats a late one as stale.
  Exit_Codes Join();

  bool Active() const { return active_; }  // started and not yet joined
  bool Ended() const;  // every started body has returned (true when none runs)

  Audio_Run_Status& Status() { return status_; }
  const Audio_Run_Status& Status() const { return status_; }

  // Each side's packet event (the stream's Set_Event_Handle) and the hand-shake events the
  // bodies use: capture set up -> render may start; render started -> capture records.
  Auto_Reset_Event& Packet_Event(Audio_Direction d) { return packet_events_[Audio_Side_Index(d)]; }
  Auto_Reset_Event capture_ready;
  Auto_Reset_Event render_ready;

 private:
  void Finish_Side();

  Audio_Run_Status own_status_;
  Audio_Run_Status& status_ = own_status_;
  Auto_Reset_Event packet_events_[2];
  Platform_Thread threads_[2];
  End_Notice notice_;
  std::atomic<bool> stop_{false};
  std::atomic<int> running_sides_{0};
  bool active_ = false;
  Exit_Codes last_codes_;
};
