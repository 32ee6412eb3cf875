#include "measure/room_eq_recompute_job.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "measure/room_eq_computation.h"
#include "platform/background_job.h"
#include "platform/cursors.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "records/channel_record.h"

namespace {

constexpr unsigned POLL_MS = 20;
constexpr const char* CAPTION = "Minimum-Phase Room Equalizer";

// One dialog at a time is modal, so one recompute at a time: its job and its own buffers,
// and the inputs of the one asked for while a cancelled one still winds down.
Background_Job job;
Room_EQ_Recompute work, next;
bool next_pending = false;
bool completed = false;  // the worker ran to the end (not cancelled)
int total_bins = 1;      // targets of the integrals the worker counts in done
bool running = false;
Cursor_Kind cursor_before = Cursor_Kind::Arrow;

void Show_Progress(Window dialog, int done) {
  char text[96];
  const int percent = std::clamp(static_cast<int>(100.0 * done / total_bins), 0, 100);
  std::snprintf(text, sizeof text, "%s: calculating the correction %d%%", CAPTION, percent);
  Set_Window_Text(dialog, text);
}

// Joins the worker and leaves the running state; the timer, caption and cursor go back.
void Finish(Window dialog) {
  job.Wait();
  running = false;
  Kill_Timer(dialog, ROOM_EQ_RECOMPUTE_TIMER);
  Set_Window_Text(dialog, CAPTION);
  Set_Cursor(cursor_before);
}

void Launch() {
  const int n = 16 * work.block_size;
  total_bins = work.params[P_F1] < work.params[P_F2] ? 2 * n : n;
  completed = false;
  job.Start([](Background_Job::Control control) {
    completed = Run_Room_EQ_Recompute(work, Gain_Phase_Control{&control.cancel, &control.done});
  });
}

}  // namespace

// A recompute asked for while one runs waits, with its inputs taken now, until the cancelled
// one has stopped: the window never blocks on the worker.
int Start_Room_EQ_Recompute(Window dialog, bool clear_whole_buffers) {
  if (running) {
    job.Cancel();
    next_pending = Take_Room_EQ_Inputs(clear_whole_buffers, next);
    return next_pending ? 0 : 1;
  }
  if (!Take_Room_EQ_Inputs(clear_whole_buffers, work)) return 1;
  Launch();
  running = true;
  cursor_before = Set_Cursor(Cursor_Kind::Wait);
  Set_Timer(dialog, ROOM_EQ_RECOMPUTE_TIMER, POLL_MS);
  Show_Progress(dialog, 0);
  return 0;
}

bool Room_EQ_Recompute_Running() { return running; }

bool Poll_Room_EQ_Recompute(Window dialog) {
  if (!running) return false;
  if (!job.Finished()) {
    Show_Progress(dialog, job.Done());
    return false;
  }
  if (next_pending) {
    job.Wait();
    work = std::move(next);
    next = Room_EQ_Recompute{};
    next_pending = false;
    Launch();
    Show_Progress(dialog, 0);
    return false;
  }
  const bool store = completed && !job.Cancelled();
  Finish(dialog);
  if (store) Store_Room_EQ_Results(work);
  work = Room_EQ_Recompute{};  // the copies (some 11 MB) are not kept between runs
  Invalidate_Window(dialog, nullptr, true);
  return true;
}

void Cancel_Room_EQ_Recompute() {
  job.Cancel();
  next_pending = false;
}

void End_Room_EQ_Recompute(Window dialog) {
  if (!running) return;
  Cancel_Room_EQ_Recompute();
  Finish(dialog);
  work = next = Room_EQ_Recompute{};
}
