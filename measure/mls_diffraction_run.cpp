/*
 * Runs one diffraction sweep on a worker thread while the caller polls its progress. The single
 * run object owns the plan, the result arrays and the flags, and it exists from a successful start
 * until it is finished or cancelled. Results reach the destination only through the finish call,
 * after the worker has been joined.
 */
#include "measure/mls_diffraction_run.h"

#include <memory>
#include <vector>

#include "platform/threads.h"
#include "records/shared_buffers.h"

namespace {

struct Diffraction_Run {
  // A run still going when the program ends stops at the next piece of bins; the worker, destroyed first,
  // then joins.
  ~Diffraction_Run() { cancel.store(true); }

  Diffraction_Add_Plan plan;
  int threads = 0;
  std::vector<float> re, im;
  std::atomic<bool> cancel{false};
  std::atomic<int> bins_done{0};
  std::atomic<bool> complete{false};
  Platform_Thread worker;
};

std::unique_ptr<Diffraction_Run> run;

}  // namespace

bool Start_Diffraction_Add(Diffraction_Add_Plan plan, int threads) {
  if (run) return false;
  auto r = std::make_unique<Diffraction_Run>();
  r->plan = std::move(plan);
  r->threads = threads;
  r->re.assign(CURVE_BINS, 0.0f);
  r->im.assign(CURVE_BINS, 0.0f);
  // The worker keeps this raw pointer; moving the unique_ptr into run later does not move the
  // object itself.
  Diffraction_Run* state = r.get();
  const bool started = r->worker.Start("diffraction", Thread_Priority::Normal, [state] {
    state->complete.store(Sweep_Diffraction_Response(state->plan, state->re.data(),
                                                     state->im.data(), state->threads,
                                                     &state->cancel, &state->bins_done));
    return 0;
  });
  if (!started) return false;
  run = std::move(r);
  return true;
}

bool Diffraction_Add_Running() { return run != nullptr; }

int Diffraction_Add_Percent() {
  if (!run) return 0;
  // Rounded down, so 100 appears only when every bin is counted; the worker may still be about to
  // return then.
  return static_cast<int>(100LL * run->bins_done.load(std::memory_order_relaxed) / CURVE_BINS);
}

Diffraction_Add_End Finish_Diffraction_Add() {
  if (!run || !run->worker.Finished()) return {};
  run->worker.Join();
  Diffraction_Add_End end{true, {}};
  // A sweep that returned false is reported as ended with an empty refusal, and nothing is
  // written.
  if (run->complete.load())
    end.refusal = Apply_Diffraction_Response(run->plan.destination, run->re.data(), run->im.data());
  run.reset();
  return end;
}

void Cancel_Diffraction_Add() {
  if (!run) return;
  run->cancel.store(true);
  // The join must precede the reset, which frees the plan and arrays the worker uses. A completed
  // sweep not yet collected is discarded too.
  run->worker.Join();
  run.reset();
}
