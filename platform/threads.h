#pragma once
// Threads, auto-reset events and the high-resolution counter of the platform layer.
//
// Threads are joinable only: a Platform_Thread that still runs when it is destroyed is
// joined there, not detached, so no thread outlives the buffers it uses. (Join from the
// thread itself returns -1 at once.)
// A priority request is best effort: real-time scheduling needs a privilege the user may
// not have; a refusal leaves the thread at normal priority and is reported, never fatal.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// ---------------------------------------------------------------------------------------
// High-resolution counter: a monotonic tick count and its fixed frequency (ticks per
// second). Callers take differences; the timing read-outs of the audio threads show the
// low 32 bits.
inline constexpr std::uint64_t PERFORMANCE_COUNTER_FREQUENCY = 10'000'000;  // 100-ns ticks
std::uint64_t Read_Performance_Counter();
std::uint64_t Performance_Counter_Frequency();  // PERFORMANCE_COUNTER_FREQUENCY

// ---------------------------------------------------------------------------------------
// Auto-reset event: Signal sets it; a wait that finds it set (or is woken by a Signal)
// consumes the signal and returns Signalled. Several Signals with no waiter in between
// count as one. Any thread may signal or wait. Signal takes no lock and never blocks, so
// a real-time thread may signal; what the signaller wrote before Signal is visible to
// the thread whose wait returns Signalled.
enum class Wait_Result { Signalled, Timed_Out };

// Wait for ever.
inline constexpr std::uint32_t WAIT_INFINITE = 0xFFFFFFFFu;

class Auto_Reset_Event {
 public:
  Auto_Reset_Event() = default;
  Auto_Reset_Event(const Auto_Reset_Event&) = delete;
  Auto_Reset_Event& operator=(const Auto_Reset_Event&) = delete;

  void Signal();
  // Clears a pending signal without waiting.
  void Reset();
  // Waits at most timeout_ms milliseconds (WAIT_INFINITE: no limit; 0: just test).
  Wait_Result Wait(std::uint32_t timeout_ms);
  // True when a signal is pending (for tests and diagnostics; does not consume it).
  bool Is_Set() const;

  // A descriptor poll() finds readable while a signal may be pending, so one wait can
  // watch the event beside other descriptors (a sound card's own). Made on the first call,
  // which therefore belongs to set-up, not to an audio path; -1 when the system gives none.
  // After poll() reports it readable, Wait(0) says whether a signal was really there (a
  // readable descriptor may outlast the signal it announced, never the other way round).
  int Poll_Descriptor();

  ~Auto_Reset_Event();

 private:
  void Drain_Descriptor();

  std::atomic<std::uint32_t> state_{0};  // 1 = signalled; waited on as a futex
  std::atomic<int> descriptor_{-1};      // eventfd, once asked for
};

// ---------------------------------------------------------------------------------------
// Thread priorities, lowest to highest. Time_Critical is for the threads that own a
// sound-card stream; Highest for the workers that must finish within their period
// (real-time, just below the device threads); the others are ordinary time sharing.
enum class Thread_Priority { Normal, Above_Normal, Highest, Time_Critical };

// What became of a priority request.
enum class Priority_Outcome {
  Not_Requested,  // the thread runs at normal priority by choice
  Granted,        // real-time scheduling is in force
  Refused,        // the system refused; the thread runs at normal priority
};

// Asks for the calling thread's priority. Never fatal: on refusal the thread stays
// at normal priority and Refused is returned.
Priority_Outcome Request_Thread_Priority(Thread_Priority priority);
// What the calling thread's last request came to (Not_Requested before any), so a thread
// started at a priority can report a refusal itself.
Priority_Outcome Last_Priority_Outcome();
// Returns the calling thread to normal time sharing (at the end of a run).
void Drop_Thread_Priority();
// Locks the process's pages in memory as they are touched, where no lock limit applies,
// so the audio path takes no page faults. Best effort: false when refused or limited.
// For the application at start-up, not for tests (it lasts for the whole process).
bool Lock_Process_Memory();
// Gives the calling thread a short name for debuggers and `top` (cut to 15 bytes).
void Set_Current_Thread_Name(const std::string& name);

// One joinable thread running body(); body's result is the thread's exit code.
class Platform_Thread {
 public:
  Platform_Thread();
  ~Platform_Thread();  // joins a thread that was started and not yet joined
  Platform_Thread(const Platform_Thread&) = delete;
  Platform_Thread& operator=(const Platform_Thread&) = delete;

  // Starts the thread; the priority is requested on the new thread before body runs.
  // False when the thread could not be created or this object already holds one.
  bool Start(const std::string& name, Thread_Priority priority, std::function<int()> body);

  // True from a successful Start until Join.
  bool Joinable() const;
  // True once body has returned.
  bool Finished() const;
  // Waits at most timeout_ms for body to return; true when it has.
  bool Wait_Finished(std::uint32_t timeout_ms) const;
  // Waits for the thread and returns its exit code (-1 if none was started).
  int Join();

  // Outcome of the priority request (Not_Requested until the thread has made it).
  Priority_Outcome Priority() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  struct Handle;
  std::unique_ptr<Handle> handle_;
};
