// Timers per window and id, on real time (one QTimer each) or on the virtual clock.
#include <QTimer>
#include <map>
#include <memory>

#include "platform/application.h"
#include "platform/timers.h"
#include "platform/window_internals.h"

namespace {

// One running timer. Its place in the map is what makes the timer exist; the queued flag outlasts
// a restart, because Arm leaves it alone.
struct Timer_Entry {
  unsigned period_ms = 1;
  std::uint64_t due_ms = 0;  // virtual clock
  bool queued = false;       // a MSG_TIMER is waiting in the queue
  std::unique_ptr<QTimer> timer;
};

using Key = std::pair<Window, std::uintptr_t>;
std::map<Key, Timer_Entry>& Timers() {
  static auto* timers = new std::map<Key, Timer_Entry>;  // outlives the application object
  return *timers;
}
bool g_virtual = false;
std::uint64_t g_now_ms = 0;

// Both clocks end here, the QTimer timeout and Advance_Virtual_Clock. A period that ends while the
// last message still waits adds nothing.
void Fire(const Key& key) {
  auto it = Timers().find(key);
  if (it == Timers().end() || it->second.queued) return;
  it->second.queued = true;
  Post_Message(key.first, MSG_TIMER, key.second, TIMER_FROM_LAYER);
}

void Arm(const Key& key, Timer_Entry& entry) {
  // Dropping the old QTimer first also stops real time when the virtual clock takes over.
  entry.timer.reset();
  entry.due_ms = g_now_ms + entry.period_ms;
  if (g_virtual) return;
  entry.timer = std::make_unique<QTimer>();
  entry.timer->setInterval(static_cast<int>(entry.period_ms));
  QObject::connect(entry.timer.get(), &QTimer::timeout, [key] { Fire(key); });
  entry.timer->start();
}

}  // namespace

bool Set_Timer(Window window, std::uintptr_t id, unsigned period_ms) {
  if (!Live(window) || !Platform_On_UI_Thread()) return false;
  const Key key{window, id};
  Timer_Entry& entry = Timers()[key];
  // With a period of 0 the due time would not move on, and Advance_Virtual_Clock would stay in its
  // loop.
  entry.period_ms = std::max(period_ms, 1u);
  Arm(key, entry);
  return true;
}

bool Kill_Timer(Window window, std::uintptr_t id) {
  return Platform_On_UI_Thread() && Timers().erase({window, id}) != 0;
}

bool Timer_Exists(Window window, std::uintptr_t id) {
  return Platform_On_UI_Thread() && Timers().count({window, id}) != 0;
}

void Remove_Window_Timers(Window window) {
  std::erase_if(Timers(), [window](const auto& item) { return item.first.first == window; });
}

// Clearing the flag lets Fire post again; false means the timer was killed while its message
// waited.
bool Timer_Message_Dispatched(Window window, std::uintptr_t id) {
  auto it = Timers().find({window, id});
  if (it == Timers().end()) return false;
  it->second.queued = false;
  return true;
}

void Use_Virtual_Clock(bool on) {
  g_virtual = on;
  for (auto& [key, entry] : Timers()) Arm(key, entry);
}

std::uint64_t Virtual_Clock_Now_Ms() { return g_now_ms; }

void Advance_Virtual_Clock(unsigned ms) {
  const std::uint64_t end = g_now_ms + ms;
  while (g_virtual) {
    // The earliest due timer not beyond the end; ties go by window and id.
    const Key* next = nullptr;
    // Starting one past the end keeps later timers out: from 100 by 50, a timer due at 150 is
    // taken, one due at 151 is not.
    std::uint64_t due = end + 1;
    for (auto& [key, entry] : Timers()) {
      if (entry.due_ms < due) {
        due = entry.due_ms;
        next = &key;
      }
    }
    if (!next || due > end) break;
    g_now_ms = due;
    const Key key = *next;
    Timer_Entry& entry = Timers()[key];
    // Moved on before the messages run, so a handler that restarts this timer has the last word on
    // its due time.
    entry.due_ms = due + entry.period_ms;
    Fire(key);
    Pump_Messages();
  }
  g_now_ms = end;
  Pump_Messages();
}
