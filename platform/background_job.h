#pragma once
// One long computation of a window on a worker thread. The window starts it with a body
// that works on copies taken at the start, polls it from a timer (progress, finished), and
// takes the result on the UI thread once Finished; Cancel asks the body to stop at its next
// check. A job is never left running: Wait and the destructor join the thread.
#include <atomic>
#include <functional>
#include <thread>

class Background_Job {
 public:
  // What the body sees: the cancel request, and a progress count it raises.
  struct Control {
    const std::atomic<bool>& cancel;
    std::atomic<int>& done;
  };

  Background_Job() = default;
  Background_Job(const Background_Job&) = delete;
  Background_Job& operator=(const Background_Job&) = delete;
  ~Background_Job() {
    Cancel();
    Wait();
  }

  // False when a job was started and not yet waited for.
  bool Start(std::function<void(Control)> body) {
    if (thread_.joinable()) return false;
    cancel_ = false;
    done_ = 0;
    finished_ = false;
    thread_ = std::thread([this, body = std::move(body)] {
      body(Control{cancel_, done_});
      finished_.store(true, std::memory_order_release);
    });
    return true;
  }

  // True from Start until Wait.
  bool Started() const { return thread_.joinable(); }
  // True once the body has returned: its results may be read after Wait.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  int Done() const { return done_.load(std::memory_order_relaxed); }
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_.load(); }
  // Joins the thread (at once when the body has returned).
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<int> done_{0};
  std::atomic<bool> finished_{false};
};
