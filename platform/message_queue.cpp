// The posted-message queue and the message loops.
//
// Posts from the UI thread go straight into a deque. Posts from other threads (audio,
// workers) go into a fixed ring that needs no lock and no allocation, and wake the UI
// through an eventfd; the UI moves them into the deque. So a post never blocks and never
// waits for the UI thread.
#include <QApplication>
#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/keyboard_hook.h"
#include "platform/window_internals.h"

namespace {

// Internal ids for requests queued by other threads.
enum : Message_Id {
  INTERNAL_SET_TEXT = 0x7FFF0001u,
  INTERNAL_INVALIDATE = 0x7FFF0002u,
  INTERNAL_TEXT_OUT = 0x7FFF0003u,
};

constexpr std::size_t RING_SIZE = 1024;  // power of two
constexpr std::size_t TEXT_BYTES = 256;

struct Ring_Entry {
  Message message;
  char text[TEXT_BYTES];
};

struct Ring_Cell {
  std::atomic<std::size_t> sequence;
  Ring_Entry entry;
};

// Bounded multi-producer queue (sequence numbers per cell); the UI thread is the only
// consumer.
class Post_Ring {
 public:
  Post_Ring() {
    for (std::size_t i = 0; i < RING_SIZE; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
  }
  bool Push(const Message& m, const char* text) {
    std::size_t pos = tail_.load(std::memory_order_relaxed);
    Ring_Cell* cell;
    for (;;) {
      cell = &cells_[pos & (RING_SIZE - 1)];
      const std::size_t seq = cell->sequence.load(std::memory_order_acquire);
      const auto diff = static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos);
      if (diff == 0) {
        if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
      } else if (diff < 0) {
        return false;  // full
      } else {
        pos = tail_.load(std::memory_order_relaxed);
      }
    }
    cell->entry.message = m;
    cell->entry.text[0] = 0;
    if (text) {
      std::strncpy(cell->entry.text, text, TEXT_BYTES - 1);
      cell->entry.text[TEXT_BYTES - 1] = 0;
    }
    cell->sequence.store(pos + 1, std::memory_order_release);
    return true;
  }
  bool Pop(Ring_Entry& out) {
    const std::size_t pos = head_;
    Ring_Cell& cell = cells_[pos & (RING_SIZE - 1)];
    const std::size_t seq = cell.sequence.load(std::memory_order_acquire);
    if (static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos + 1) < 0) return false;
    out = cell.entry;
    cell.sequence.store(pos + RING_SIZE, std::memory_order_release);
    head_ = pos + 1;
    return true;
  }

 private:
  std::array<Ring_Cell, RING_SIZE> cells_;
  alignas(64) std::atomic<std::size_t> tail_{0};
  alignas(64) std::size_t head_ = 0;
};

Post_Ring g_ring;
std::atomic<int> g_wake_fd{-1};
std::deque<Message>& g_queue = *new std::deque<Message>;  // UI thread only; never destroyed
QSocketNotifier* g_notifier = nullptr;
int g_waiting_depth = 0;  // inside our own Get_Message wait
int g_handler_depth = 0;  // window procedures running (Handler_Scope)
bool g_quit_seen = false;
int g_quit_code = 0;
std::vector<Window*>& g_dialog_slots = *new std::vector<Window*>;

int Wake_Fd() {
  int fd = g_wake_fd.load(std::memory_order_acquire);
  if (fd >= 0) return fd;
  const int created = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  int expected = -1;
  if (!g_wake_fd.compare_exchange_strong(expected, created)) {
    ::close(created);
    return expected;
  }
  return created;
}

void Wake() {
  const std::uint64_t one = 1;
  const int fd = Wake_Fd();
  if (fd >= 0) {
    [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
  }
}

// Moves what other threads queued into the UI queue.
void Drain_Ring() {
  Ring_Entry e;
  while (g_ring.Pop(e)) {
    if (e.message.id == INTERNAL_SET_TEXT || e.message.id == INTERNAL_TEXT_OUT) {
      e.message.lparam = reinterpret_cast<LParam>(new std::string(e.text));
    }
    g_queue.push_back(e.message);
  }
}

bool Take(Message& m) {
  Drain_Ring();
  if (g_queue.empty()) return false;
  m = g_queue.front();
  g_queue.pop_front();
  return true;
}

bool Offer_To_Dialogs(Message& m) {
  for (Window* slot : std::vector<Window*>(g_dialog_slots)) {
    if (slot && *slot && Is_Dialog_Message(*slot, m)) return true;
  }
  return false;
}

// Dispatches everything queued; stops at MSG_QUIT (kept at the front). Returns the count.
int Dispatch_All() {
  int count = 0;
  Message m;
  while (true) {
    Drain_Ring();
    if (g_queue.empty()) break;
    if (g_queue.front().id == MSG_QUIT) break;
    m = g_queue.front();
    g_queue.pop_front();
    ++count;
    if (!Offer_To_Dialogs(m)) Dispatch_Message(m);
  }
  return count;
}

void On_Wake() {
  const int fd = Wake_Fd();
  std::uint64_t value;
  while (::read(fd, &value, sizeof value) > 0) {
  }
  // Inside a loop of Qt's own (a message box, a file dialog) nobody else dispatches.
  if (g_waiting_depth == 0) Dispatch_All();
}

bool Is_Keyboard(Message_Id id) { return id == MSG_KEYDOWN || id == MSG_KEYUP || id == MSG_CHAR; }

bool Is_Within(Window window, Window ancestor) {
  for (Window w = Live(window); w; w = Live(w->parent)) {
    if (w == ancestor) return true;
    if (w->type == Window_Type::Dialog && !w->is_page) return false;
  }
  return false;
}

}  // namespace

Handler_Scope::Handler_Scope() : saved_(g_waiting_depth) {
  g_waiting_depth = 0;
  ++g_handler_depth;
}
Handler_Scope::~Handler_Scope() {
  g_waiting_depth = saved_;
  --g_handler_depth;
}

void Free_Destroyed_Widgets() {
  // Qt runs deferred deletes only when an event loop it started returns, and our loops are
  // not Qt's: without this, a window destroyed by a posted message or a timer would keep
  // its widgets for ever. Never while a procedure runs: its widgets may be on the stack.
  if (g_handler_depth == 0 && Platform_On_UI_Thread())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Start_Message_Queue() {
  if (g_notifier) return;
  g_notifier = new QSocketNotifier(Wake_Fd(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(g_notifier, &QSocketNotifier::activated, [] { On_Wake(); });
}

bool Post_Message(Window window, Message_Id message, WParam wparam, LParam lparam) {
  if (!window) return false;
  const Message m{window, message, wparam, lparam};
  if (Platform_On_UI_Thread()) {
    g_queue.push_back(m);
  } else if (!g_ring.Push(m, nullptr)) {
    return false;
  }
  Wake();
  return true;
}

void Post_Quit_Message(int exit_code) {
  const Message m{nullptr, MSG_QUIT, static_cast<WParam>(exit_code), 0};
  if (Platform_On_UI_Thread()) {
    g_queue.push_back(m);
  } else {
    if (!g_ring.Push(m, nullptr)) return;
  }
  Wake();
}

bool Set_Window_Text(Window window, const char* text) {
  if (!window) return false;
  if (!Platform_On_UI_Thread()) {
    const bool ok = g_ring.Push({window, INTERNAL_SET_TEXT, 0, 0}, text ? text : "");
    if (ok) Wake();
    return ok;
  }
  if (!Live(window)) return false;
  Apply_Window_Text(window, text ? text : "");
  return true;
}

bool Post_Text_Out(Window window, int x, int y, const char* text) {
  if (!window || !text) return false;
  const Message m{window, INTERNAL_TEXT_OUT, 0, Make_LParam(x, y)};
  if (Platform_On_UI_Thread()) {
    g_queue.push_back({window, INTERNAL_TEXT_OUT, static_cast<WParam>(m.lparam),
                       reinterpret_cast<LParam>(new std::string(text))});
  } else if (!g_ring.Push({window, INTERNAL_TEXT_OUT, static_cast<WParam>(m.lparam), 0}, text)) {
    return false;
  }
  Wake();
  return true;
}

bool Invalidate_Window(Window window, const Rect* rect, bool erase) {
  if (!window) return false;
  if (!Platform_On_UI_Thread()) {
    const bool ok = g_ring.Push({window, INTERNAL_INVALIDATE, erase ? 1u : 0u, 0}, nullptr);
    if (ok) Wake();
    return ok;
  }
  if (!Live(window)) return false;
  Apply_Invalidate(window, rect, erase);
  return true;
}

bool Peek_Message(Message& message, bool remove) {
  if (!Platform_On_UI_Thread()) return false;
  ++g_waiting_depth;  // the caller takes what is queued, not the wake-up handler
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --g_waiting_depth;
  Drain_Ring();
  if (g_queue.empty()) return false;
  message = g_queue.front();
  if (remove) g_queue.pop_front();
  return true;
}

bool Get_Message(Message& message) {
  if (!Platform_On_UI_Thread()) return false;
  ++g_waiting_depth;
  while (!Take(message)) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  --g_waiting_depth;
  return message.id != MSG_QUIT;
}

namespace {
LResult Dispatch_To_Window(const Message& m) {
  switch (m.id) {
    case INTERNAL_SET_TEXT: {
      std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(m.lparam));
      if (Live(m.window)) Apply_Window_Text(m.window, *text);
      return 0;
    }
    case INTERNAL_TEXT_OUT: {
      std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(m.lparam));
      if (Window_Object* o = Live(m.window)) {
        if (Drawing_Context* dc = Get_DC(m.window)) {
          dc->Set_Background_Colour(o->background);
          dc->Text_Out(Low_Signed(static_cast<LParam>(m.wparam)), High_Signed(static_cast<LParam>(m.wparam)), *text);
          Release_DC(m.window, dc);
        }
      }
      return 0;
    }
    case INTERNAL_INVALIDATE:
      if (Live(m.window)) Apply_Invalidate(m.window, nullptr, m.wparam != 0);
      return 0;
    case MSG_TIMER:
      // A timer killed while its message waited sends nothing more. Timer messages that
      // the program posts itself (no such timer ever set) pass.
      if (!Timer_Message_Dispatched(m.window, m.wparam) && m.lparam == TIMER_FROM_LAYER) return 0;
      break;
    default:
      break;
  }
  if (!Live(m.window)) return 0;
  return Send_Message(m.window, m.id, m.wparam, m.lparam);
}
}  // namespace

LResult Dispatch_Message(const Message& m) {
  const LResult result = Dispatch_To_Window(m);
  Free_Destroyed_Widgets();
  return result;
}

bool Is_Dialog_Message(Window dialog, Message& message) {
  if (!Live(dialog) || !Is_Keyboard(message.id) || !Is_Within(message.window, dialog)) return false;
  if (Run_Message_Filters(&message) != 0) return true;
  Dispatch_Message(message);
  return true;
}

void Register_Modeless_Dialog_Slot(Window* slot) {
  if (slot && std::find(g_dialog_slots.begin(), g_dialog_slots.end(), slot) == g_dialog_slots.end())
    g_dialog_slots.push_back(slot);
}

void Unregister_Modeless_Dialog_Slot(Window* slot) { std::erase(g_dialog_slots, slot); }

bool Is_In_Hooked_Dialog(Window window) {
  for (Window w = Live(window); w; w = Live(w->parent)) {
    if (w->type == Window_Type::Dialog && !w->is_page) {
      if (w->modal) return true;
      for (Window* slot : g_dialog_slots)
        if (slot && *slot == w) return true;
      return false;
    }
  }
  return false;
}

int Run_Message_Loop() {
  Message m;
  while (Get_Message(m)) {
    if (!Offer_To_Dialogs(m)) Dispatch_Message(m);
  }
  return static_cast<int>(m.wparam);
}

int Pump_Messages() {
  if (!Platform_On_UI_Thread()) return 0;
  int total = 0;
  for (int round = 0; round < 1000; ++round) {
    const std::uint64_t paints = Paint_Messages_Sent();
    ++g_waiting_depth;  // we dispatch below, not the wake-up handler
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_waiting_depth;
    Free_Destroyed_Widgets();
    const int n = Dispatch_All();
    total += n;
    if (!g_queue.empty() && g_queue.front().id == MSG_QUIT) {
      g_quit_seen = true;
      g_quit_code = static_cast<int>(g_queue.front().wparam);
      g_queue.pop_front();
      continue;
    }
    // A paint may mark other windows (a layout window its panes): their paints come in
    // the next round.
    if (n == 0 && Paint_Messages_Sent() == paints) break;
  }
  return total;
}

bool Quit_Requested(int* exit_code) {
  if (!g_quit_seen) return false;
  if (exit_code) *exit_code = g_quit_code;
  g_quit_seen = false;
  return true;
}
