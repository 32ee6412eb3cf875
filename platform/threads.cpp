// Threads, events and the counter on POSIX: std::thread underneath, SCHED_FIFO for the
// real-time priorities when the system grants it.
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <time.h>

#include <chrono>
#include <thread>

std::uint64_t Read_Performance_Counter() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::uint64_t(now.tv_sec) * PERFORMANCE_COUNTER_FREQUENCY + std::uint64_t(now.tv_nsec) / 100;
}

std::uint64_t Performance_Counter_Frequency() { return PERFORMANCE_COUNTER_FREQUENCY; }

// ---- Auto_Reset_Event -----------------------------------------------------------------
// A futex on one word: signalling is an atomic exchange plus, when it changed the word,
// one wake-up system call; no lock is shared with the waiter.

namespace {

std::uint32_t* Futex_Word(std::atomic<std::uint32_t>& a) {
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  return reinterpret_cast<std::uint32_t*>(&a);
}

}  // namespace

void Auto_Reset_Event::Signal() {
  if (state_.exchange(1, std::memory_order_acq_rel) == 0) {
    syscall(SYS_futex, Futex_Word(state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    // The descriptor is written after the word is set: a poller that wakes on it always
    // finds the signal (or a later waiter already took it).
    const int fd = descriptor_.load(std::memory_order_acquire);
    if (fd >= 0) {
      const std::uint64_t one = 1;
      (void)!write(fd, &one, sizeof one);  // non-blocking; a full counter is readable anyway
    }
  }
}

void Auto_Reset_Event::Reset() {
  state_.store(0, std::memory_order_release);
  Drain_Descriptor();
}

Auto_Reset_Event::~Auto_Reset_Event() {
  const int fd = descriptor_.load();
  if (fd >= 0) close(fd);
}

int Auto_Reset_Event::Poll_Descriptor() {
  int fd = descriptor_.load(std::memory_order_acquire);
  if (fd >= 0) return fd;
  const int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (made < 0) return -1;
  int expected = -1;
  if (!descriptor_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    close(made);
    return expected;
  }
  // A signal that came before the descriptor existed is announced now.
  if (state_.load(std::memory_order_acquire) != 0) {
    const std::uint64_t one = 1;
    (void)!write(made, &one, sizeof one);
  }
  return made;
}

void Auto_Reset_Event::Drain_Descriptor() {
  const int fd = descriptor_.load(std::memory_order_acquire);
  if (fd < 0) return;
  std::uint64_t count = 0;
  (void)!read(fd, &count, sizeof count);
}

bool Auto_Reset_Event::Is_Set() const { return state_.load(std::memory_order_acquire) != 0; }

Wait_Result Auto_Reset_Event::Wait(std::uint32_t timeout_ms) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += timeout_ms / 1000;
  deadline.tv_nsec += long(timeout_ms % 1000) * 1'000'000L;
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  for (;;) {
    // The descriptor is emptied before the word is tested: a signal set after the test
    // writes it again, so a poller never sleeps over a pending signal.
    Drain_Descriptor();
    std::uint32_t expected = 1;
    if (state_.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) {
      return Wait_Result::Signalled;
    }
    timespec remaining{};
    timespec* limit = nullptr;
    if (timeout_ms != WAIT_INFINITE) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      remaining.tv_sec = deadline.tv_sec - now.tv_sec;
      remaining.tv_nsec = deadline.tv_nsec - now.tv_nsec;
      if (remaining.tv_nsec < 0) {
        remaining.tv_sec -= 1;
        remaining.tv_nsec += 1'000'000'000L;
      }
      if (remaining.tv_sec < 0) return Wait_Result::Timed_Out;
      limit = &remaining;
    }
    // Sleeps only while the word is still 0; a Signal in between makes it return at once.
    syscall(SYS_futex, Futex_Word(state_), FUTEX_WAIT_PRIVATE, 0, limit, nullptr, 0);
  }
}

// ---- priorities -------------------------------------------------------------------------

namespace {

// Device threads on top, workers just below them; both under the kernel's threaded
// interrupt handlers (50), so the sound card's own interrupt thread still preempts us.
int Fifo_Priority(Thread_Priority priority) {
  switch (priority) {
    case Thread_Priority::Time_Critical: return 45;
    case Thread_Priority::Highest: return 40;
    case Thread_Priority::Above_Normal: return 0;  // time sharing, see below
    case Thread_Priority::Normal: return 0;
  }
  return 0;
}

}  // namespace

namespace {
thread_local Priority_Outcome last_priority_outcome = Priority_Outcome::Not_Requested;

Priority_Outcome Ask_For_Priority(Thread_Priority priority) {
  int fifo = Fifo_Priority(priority);
  if (fifo == 0) {
    // Above_Normal asks only for a nicer time share; refusal is harmless and silent.
    return Priority_Outcome::Not_Requested;
  }
  sched_param param{};
  param.sched_priority = fifo;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) {
    return Priority_Outcome::Refused;
  }
  return Priority_Outcome::Granted;
}
}  // namespace

Priority_Outcome Request_Thread_Priority(Thread_Priority priority) {
  last_priority_outcome = Ask_For_Priority(priority);
  return last_priority_outcome;
}

Priority_Outcome Last_Priority_Outcome() { return last_priority_outcome; }

void Drop_Thread_Priority() {
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

bool Lock_Process_Memory() {
  // Under a finite lock limit, MCL_FUTURE would make later large allocations fail; we
  // lock only when no limit applies. MCL_ONFAULT locks pages as they are touched, so the
  // large lazily-zeroed buffers are not all made resident at once.
  rlimit limit{};
  const bool unlimited = getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
  if (!unlimited && geteuid() != 0) return false;
  return mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) == 0;
}

void Set_Current_Thread_Name(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// ---- Platform_Thread --------------------------------------------------------------------

struct Platform_Thread::State {
  std::mutex mutex;
  std::condition_variable finished_changed;
  bool finished = false;
  int exit_code = -1;
  std::atomic<Priority_Outcome> priority{Priority_Outcome::Not_Requested};
};

struct Platform_Thread::Handle {
  std::thread thread;
};

Platform_Thread::Platform_Thread() = default;

Platform_Thread::~Platform_Thread() {
  // A thread that destroys its own object cannot be joined; it is let go, the one case
  // where a thread outlives its object.
  if (handle_ && handle_->thread.get_id() == std::this_thread::get_id()) {
    handle_->thread.detach();
    return;
  }
  Join();
}

bool Platform_Thread::Start(const std::string& name, Thread_Priority priority,
                            std::function<int()> body) {
  if (handle_) return false;
  auto state = std::make_shared<State>();
  auto handle = std::make_unique<Handle>();
  try {
    handle->thread = std::thread([state, name, priority, body = std::move(body)]() {
      Set_Current_Thread_Name(name);
      state->priority.store(Request_Thread_Priority(priority));
      int code = body ? body() : 0;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->exit_code = code;
        state->finished = true;
      }
      state->finished_changed.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  state_ = std::move(state);
  handle_ = std::move(handle);
  return true;
}

bool Platform_Thread::Joinable() const { return handle_ && handle_->thread.joinable(); }

bool Platform_Thread::Finished() const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->finished;
}

bool Platform_Thread::Wait_Finished(std::uint32_t timeout_ms) const {
  if (!state_) return false;
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (timeout_ms == WAIT_INFINITE) {
    state_->finished_changed.wait(lock, [this] { return state_->finished; });
    return true;
  }
  return state_->finished_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                           [this] { return state_->finished; });
}

int Platform_Thread::Join() {
  if (!handle_) return state_ ? state_->exit_code : -1;
  if (handle_->thread.get_id() == std::this_thread::get_id()) return -1;  // cannot join itself
  if (handle_->thread.joinable()) handle_->thread.join();
  handle_.reset();
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->exit_code;
}

Priority_Outcome Platform_Thread::Priority() const {
  return state_ ? state_->priority.load() : Priority_Outcome::Not_Requested;
}
