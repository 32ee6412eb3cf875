// Message-filter hooks and the key filter that feeds them the keys typed into dialogs.
#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "platform/keyboard_hook.h"
#include "platform/window_internals.h"

// Keeps a list of hook procedures and runs them from newest to oldest over the keys typed into
// hooked dialogs. An application-wide Qt event filter turns a key press in such a dialog into up
// to two messages and hands them to Run_Message_Filters, which starts the newest installed hook;
// older ones run only when that hook calls Call_Next_Hook. Removed hooks stay in the list, marked
// as not installed, so handles and positions remain valid.
struct Hook_Object {
  Message_Filter_Proc procedure;
  bool installed = true;
};

namespace {

std::vector<std::unique_ptr<Hook_Object>>& Hooks() {  // oldest first
  static auto* hooks = new std::vector<std::unique_ptr<Hook_Object>>;
  return *hooks;
}

// Calls the first installed hook at or below `index`. With three hooks the chain starts at 2; a
// call from hook 0 passes -1, which skips the loop and gives 0.
LResult Run_From(std::ptrdiff_t index, int code, WParam wparam, Message* message) {
  auto& hooks = Hooks();
  for (std::ptrdiff_t i = index; i >= 0; --i) {
    Hook_Object* h = hooks[static_cast<std::size_t>(i)].get();
    if (h->installed && h->procedure) return h->procedure(code, wparam, message);
  }
  return 0;
}

class Key_Filter final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return false;
    // A key goes first to the focus widget and then up its parents: filter it once.
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget, only the event sent to the top-level window counts.
    if (focus ? widget != focus : !widget->isWindow()) return false;
    Window window = nullptr;
    for (QWidget* w = widget; w && !window; w = w->parentWidget()) window = Window_Of(w);
    if (!window || !Is_In_Hooked_Dialog(window)) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // The key, then the character it types (case as typed), as a dialog receives them.
    Message key{window, MSG_KEYDOWN, Key_Code_From_Qt(k->key(), k->text(), Is_Keypad_Key(*k)), 0};
    bool swallowed = key.wparam && Run_Message_Filters(&key) != 0;
    const QString text = k->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
      Message typed{window, MSG_CHAR, static_cast<WParam>(text.at(0).unicode()), 0};
      // The call stands before the || so that the hooks see the character even when they swallowed
      // the key.
      swallowed = Run_Message_Filters(&typed) != 0 || swallowed;
    }
    return swallowed;
  }

};

}  // namespace

Hook Install_Message_Filter(Message_Filter_Proc procedure) {
  if (!procedure) return nullptr;
  Hooks().push_back(std::make_unique<Hook_Object>(Hook_Object{procedure, true}));
  return Hooks().back().get();
}

bool Remove_Message_Filter(Hook hook) {
  for (auto& h : Hooks())
    if (h.get() == hook && h->installed) {
      // Not erased: a removed hook may still be running and then needs its place for
      // Call_Next_Hook.
      h->installed = false;
      return true;
    }
  return false;
}

LResult Call_Next_Hook(Hook hook, int code, WParam wparam, Message* message) {
  auto& hooks = Hooks();
  for (std::size_t i = 0; i < hooks.size(); ++i)
    if (hooks[i].get() == hook) return Run_From(static_cast<std::ptrdiff_t>(i) - 1, code, wparam, message);
  return 0;
}

LResult Run_Message_Filters(Message* message) {
  return Run_From(static_cast<std::ptrdiff_t>(Hooks().size()) - 1, 0, 0, message);
}

void Install_Key_Filter() {
  static Key_Filter* filter = nullptr;
  if (filter || !QApplication::instance()) return;
  filter = new Key_Filter(QApplication::instance());
  QApplication::instance()->installEventFilter(filter);
}
