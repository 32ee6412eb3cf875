/*
 * Brings a sound-card stream up step by step, publishes what its owner thread sees, and runs the
 * one or two threads that own the streams. Bodies launched by Audio_Run::Start can set up and
 * start their stream, then pass packet results through Note_Packet_Result; status lines and
 * counters go out through atomics. The side that brings the count of running sides to zero posts
 * the end message. A run stays active until Join, even after its bodies return. Start does not
 * clear the status, so Reset_Audio_Run_Status has to come before it.
 */
#include "records/audio_run.h"

#include <cstdio>

#include "platform/windows.h"

Audio_Result Set_Up_Audio_Stream(const Audio_Stream_Request& request, Auto_Reset_Event* packet_event,
                                 const Audio_Step_Report& report, Audio_Run_Stream& out) {
  out = Audio_Run_Stream{};
  const Audio_Direction d = request.direction;
  auto tell = [&](Audio_Setup_Step step, Audio_Result r, std::int64_t value = 0) {
    if (report) report(step, r, value);
  };
  // Releases the stream but leaves duration and buffer_frames as far as set-up got; only a null
  // stream marks the failure in `out`.
  auto fail = [&](Audio_Result r) {
    out.stream.reset();
    return r;
  };

  // The layer needs no per-thread initialisation and no enumerator object; their steps stay
  // so every run's status read-out keeps its lines.
  tell(AUDIO_STEP_CO_INITIALIZE, S_OK);
  tell(AUDIO_STEP_CREATE_ENUMERATOR, S_OK);

  Audio_Result r = Open_Audio_Stream(d, request.endpoint_id, &out.stream);
  tell(AUDIO_STEP_GET_DEVICE, r);
  if (Audio_Failed(r)) return fail(r);
  if (!out.stream) return fail(E_POINTER);
  tell(AUDIO_STEP_ACTIVATE, S_OK);

  std::int64_t minimum_period = 0;
  r = out.stream->Get_Device_Period(&minimum_period);
  tell(AUDIO_STEP_DEVICE_PERIOD, r, minimum_period);
  if (Audio_Failed(r)) return fail(r);

  r = out.stream->Is_Format_Supported(request.format);
  tell(AUDIO_STEP_FORMAT_SUPPORTED, r);
  if (Audio_Failed(r)) return fail(r);

  // One value serves as both duration arguments, so the buffer holds exactly one period.
  out.duration = request.duration ? request.duration(minimum_period) : minimum_period;
  r = out.stream->Initialize(request.format, out.duration, out.duration);
  tell(AUDIO_STEP_INITIALIZE, r, out.duration);
  if (Audio_Failed(r)) return fail(r);

  tell(AUDIO_STEP_CREATE_EVENT, packet_event ? S_OK : E_FAIL);
  if (!packet_event) return fail(E_FAIL);
  r = out.stream->Set_Event_Handle(packet_event);
  tell(AUDIO_STEP_SET_EVENT, r);
  if (Audio_Failed(r)) return fail(r);

  r = out.stream->Get_Buffer_Size(&out.buffer_frames);
  tell(AUDIO_STEP_BUFFER_SIZE, r, out.buffer_frames);
  if (Audio_Failed(r)) return fail(r);
  // The step itself has already been reported as successful here; only the return value tells the
  // caller that the period is empty.
  if (out.buffer_frames == 0) return fail(AUDCLNT_E_BUFFER_SIZE_ERROR);

  r = out.stream->Get_Service(d);
  tell(AUDIO_STEP_GET_SERVICE, r);
  if (Audio_Failed(r)) return fail(r);
  return S_OK;
}

Audio_Result Start_Audio_Stream(Audio_Run_Stream& s, const Audio_Step_Report& report) {
  // Without a stream the step is still reported, with E_POINTER, so the status read-out gets its
  // line.
  const Audio_Result r = s.stream ? s.stream->Start() : E_POINTER;
  if (report) report(AUDIO_STEP_START, r, 0);
  return r;
}

// ---- Status -------------------------------------------------------------------------------

namespace {

void Reset_Side(Audio_Side_Status& side, const std::string& endpoint) {
  side.packets.store(0);
  side.result.store(S_OK);
  side.finished.store(0);
  for (auto* counter : {&side.underruns, &side.overruns, &side.suspends, &side.frames_dropped,
                        &side.frames_refused, &side.late_wakeups, &side.worst_late_us,
                        &side.poll_errors}) {
    counter->store(0);
  }
  side.device_gone.store(0);
  std::snprintf(side.endpoint, sizeof side.endpoint, "%s", endpoint.c_str());
  for (Audio_Status_Line& line : side.lines) {
    // Clearing ready is what lets Post_Audio_Status_Line write this step again in the next run.
    line.ready.store(0);
    line.text[0] = 0;
  }
}

}  // namespace

void Reset_Audio_Run_Status(Audio_Run_Status& status, const std::string& capture_id,
                            const std::string& render_id) {
  Reset_Side(status.side[0], capture_id);
  Reset_Side(status.side[1], render_id);
}

void Post_Audio_Status_Line(Audio_Side_Status& side, Audio_Setup_Step step, const std::string& text) {
  // Also keeps out AUDIO_SETUP_STEPS itself, which is the number of lines and not a step.
  if (step < 0 || step >= AUDIO_SETUP_STEPS) return;
  Audio_Status_Line& line = side.lines[step];
  // The reader takes a line once it is ready and never looks again: its text stays.
  if (line.ready.load(std::memory_order_relaxed)) return;
  std::snprintf(line.text, sizeof line.text, "%s", text.c_str());
  // The release store comes after the text, so a reader that loads ready with acquire and sees 1
  // also sees the whole line.
  line.ready.store(1, std::memory_order_release);
}

void Publish_Stream_Counters(Audio_Side_Status& side, const Audio_Stream_Counters& c) {
  // Each counter stands alone, so relaxed order is enough; a reader may see new and old values
  // side by side.
  constexpr auto relaxed = std::memory_order_relaxed;
  side.underruns.store(c.underruns, relaxed);
  side.overruns.store(c.overruns, relaxed);
  side.suspends.store(c.suspends, relaxed);
  side.frames_dropped.store(c.frames_dropped, relaxed);
  side.frames_refused.store(c.frames_refused, relaxed);
  side.late_wakeups.store(c.late_wakeups, relaxed);
  side.worst_late_us.store(c.worst_late_us, relaxed);
  side.poll_errors.store(c.poll_errors, relaxed);
}

Audio_Result Note_Packet_Result(Audio_Run_Stream& s, Audio_Side_Status& side, Audio_Result result) {
  // Recoveries happen inside the packet calls and report nothing unusual: the counters are
  // read again every few packets (and on every failure), which keeps the simulated card's
  // lock out of most packets.
  constexpr std::uint32_t EVERY = 8;
  // The count is tested before it is raised, so with no failures calls 1, 9, 17 and so on publish.
  // A failed call publishes without being counted, because the test stops at its first half.
  if (s.stream && (Audio_Failed(result) || s.packets_noted++ % EVERY == 0)) {
    Publish_Stream_Counters(side, s.stream->Counters());
  }
  if (result == AUDCLNT_E_DEVICE_INVALIDATED) side.device_gone.store(1, std::memory_order_relaxed);
  return result;
}

// ---- The run --------------------------------------------------------------------------------

Audio_Run::~Audio_Run() {
  // Cancel has to come first: a body waiting on an event would otherwise keep Join from returning.
  Cancel();
  Join();
}

bool Audio_Run::Start(Side_Thread capture, Side_Thread render, End_Notice notice) {
  if (active_) return false;
  stop_.store(false, std::memory_order_release);
  // Cancel leaves events signalled; without these resets a new body's first wait could return at
  // once.
  capture_ready.Reset();
  render_ready.Reset();
  for (Auto_Reset_Event& e : packet_events_) e.Reset();
  notice_ = notice;
  last_codes_ = Exit_Codes{};

  Side_Thread* sides[2] = {&capture, &render};
  int count = 0;
  for (Side_Thread* s : sides) count += s->body ? 1 : 0;
  // Set before any body can return, so the last one to finish is known.
  running_sides_.store(count, std::memory_order_release);
  // Set before the threads start, because Join does nothing on an inactive run and the failure
  // path below relies on it.
  active_ = true;

  bool ok = true;
  for (int i = 0; i < 2; ++i) {
    if (!sides[i]->body) continue;
    Body body = std::move(sides[i]->body);
    // Once one side has failed, `ok` keeps the next from starting, yet that side still leaves the
    // count: with two bodies and a failed capture it goes 2, 1, 0.
    const bool started = ok && threads_[i].Start(sides[i]->name, Thread_Priority::Time_Critical,
                                                 [this, i, body = std::move(body)] {
                                                   const int code = body(*this);
                                                   // Stored before Finish_Side, so finished already
                                                   // reads 1 for both sides when the end message
                                                   // arrives.
                                                   status_.side[i].finished.store(1);
                                                   Finish_Side();
                                                   return code;
                                                 });
    if (!started) {
      ok = false;
      // This side never runs: it must not hold the end back.
      running_sides_.fetch_sub(1, std::memory_order_acq_rel);
    }
  }
  if (!ok) {
    notice_ = End_Notice{};  // a run that never started sends no end message
    Cancel();
    Join();
    return false;
  }
  return true;
}

void Audio_Run::Finish_Side() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last side: of two,
  // the first sees 2 and posts nothing.
  if (running_sides_.fetch_sub(1, std::memory_order_acq_rel) == 1 && notice_.window) {
    Post_Message(notice_.window, notice_.message, notice_.wparam, 0);
  }
}

void Audio_Run::Cancel() {
  // The flag goes up before the signals, so a body woken by one of them finds Stop_Requested()
  // true.
  stop_.store(true, std::memory_order_release);
  for (Auto_Reset_Event& e : packet_events_) e.Signal();
  capture_ready.Signal();
  render_ready.Signal();
}

Audio_Run::Exit_Codes Audio_Run::Join() {
  if (!active_) return last_codes_;
  Exit_Codes codes;
  // A side that had no thread is not joinable and keeps its code of -1.
  if (threads_[0].Joinable()) codes.capture = threads_[0].Join();
  if (threads_[1].Joinable()) codes.render = threads_[1].Join();
  active_ = false;
  last_codes_ = codes;
  return codes;
}

// The count drops inside the thread just before it returns, so true here does not replace Join.
bool Audio_Run::Ended() const { return running_sides_.load(std::memory_order_acquire) == 0; }
