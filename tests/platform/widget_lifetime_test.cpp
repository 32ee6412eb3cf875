// Widgets die with their windows, whichever way the window is destroyed: a click on one of
// its buttons, a posted message, or a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/timers.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

enum Lifetime_Id { ID_CLOSE_BUTTON = 1, ID_NAME_EDIT = 100, ID_CHOICES = 101 };
constexpr Message_Id MSG_CLOSE_YOURSELF = MSG_USER + 7;
constexpr std::uintptr_t CLOSE_TIMER = 3;

const Control_Template lifetime_controls[] = {
    {Control_Kind::Push_Button, ID_CLOSE_BUTTON, "Close", 4, 4, 40, 14},
    {Control_Kind::Edit, ID_NAME_EDIT, "name", 4, 24, 40, 12},
    {Control_Kind::List_Box, ID_CHOICES, nullptr, 50, 4, 40, 40},
};
const Dialog_Template lifetime_dialog{"Lifetime", "Lifetime", "Sans Serif", 8, 0, 0, 100, 60,
                                      STYLE_POPUP | STYLE_CAPTION | STYLE_VISIBLE,
                                      lifetime_controls};

// Each way of closing ends in Destroy_Window called from inside the dialog's own procedure, which
// is the hard case for freeing widgets. Commands from the other controls are answered as handled
// and leave the dialog open.
LResult Self_Closing_Proc(Window d, Message_Id m, WParam wp, LParam) {
  switch (m) {
    case MSG_INITDIALOG: return 1;
    case MSG_COMMAND:
      if (Low_Word(wp) == ID_CLOSE_BUTTON) Destroy_Window(d);
      return 1;
    case MSG_CLOSE_YOURSELF: Destroy_Window(d); return 1;
    case MSG_TIMER: Destroy_Window(d); return 1;
    default: return 0;
  }
}

// A real press and release on the button, delivered by the event loop as a user's would be.
void Click_Through_Events(Window button) {
  QWidget* widget = Client_Widget(button);
  // A failed ASSERT leaves only this helper. The calling test goes on and then fails because its
  // window is still alive.
  ASSERT_NE(widget, nullptr);
  const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(inside);
  // postEvent takes ownership, so the events must come from the heap. The press lists the left
  // button as held, while the release lists none, since that argument gives the state after the
  // event.
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, inside, global,
                                                      Qt::LeftButton, Qt::LeftButton,
                                                      Qt::NoModifier));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, inside, global,
                                                      Qt::LeftButton, Qt::NoButton,
                                                      Qt::NoModifier));
}

enum class Destroyed_By { click, post, timer };

struct Lifetime_Case {
  const char* name;
  Destroyed_By by;
};

// Names the case in test output.
void PrintTo(const Lifetime_Case& c, std::ostream* os) { *os << c.name; }

class Widget_Lifetime : public ::testing::TestWithParam<Lifetime_Case> {
 protected:
  // Runs after a failed ASSERT too, so the virtual clock cannot stay on for later tests.
  void TearDown() override { Use_Virtual_Clock(false); }
};

TEST_P(Widget_Lifetime, ManyCyclesLeaveNoWidgetsBehind) {
  Use_Virtual_Clock(true);
  // Clears out what earlier tests left in the queue, so that widgets still waiting for deletion do
  // not enter the starting count.
  Pump_Messages();
  const qsizetype before = QApplication::allWidgets().size();
  // With this many rounds even one widget kept per dialog would leave the final count 300 too
  // high.
  constexpr int cycles = 300;
  for (int i = 0; i < cycles; ++i) {
    Window d = Create_Dialog(lifetime_dialog, nullptr, Self_Closing_Proc, 0);
    ASSERT_NE(d, nullptr);
    switch (GetParam().by) {
      case Destroyed_By::click: Click_Through_Events(Get_Dialog_Item(d, ID_CLOSE_BUTTON)); break;
      case Destroyed_By::post: Post_Message(d, MSG_CLOSE_YOURSELF, 0, 0); break;
      case Destroyed_By::timer: Set_Timer(d, CLOSE_TIMER, 10); break;
    }
    // Advancing by exactly the timer's 10 ms makes it due without real waiting. No pump follows,
    // so the advance itself has to deliver the timer message before the check below.
    if (GetParam().by == Destroyed_By::timer) Advance_Virtual_Clock(10);
    else Pump_Messages();
    ASSERT_FALSE(Is_Window(d)) << "cycle " << i;
  }
  // Nothing is pumped after the last cycle, so the widgets of the last dialog must already be gone
  // when its own pump or clock advance returns.
  EXPECT_EQ(QApplication::allWidgets().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, Widget_Lifetime,
                         ::testing::Values(Lifetime_Case{"click", Destroyed_By::click},
                                           Lifetime_Case{"post", Destroyed_By::post},
                                           Lifetime_Case{"timer", Destroyed_By::timer}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window destroyed inside a procedure keeps its widgets until that procedure returns:
// the button whose click is being handled must not be deleted under it.
LResult Destroy_Then_Pump_Proc(Window d, Message_Id m, WParam wp, LParam) {
  if (m == MSG_INITDIALOG) return 1;
  if (m == MSG_COMMAND && Low_Word(wp) == ID_CLOSE_BUTTON) {
    // A QPointer turns null when its widget is deleted, so it can tell whether the button is alive
    // without touching freed memory. It is taken before Destroy_Window, while the dialog can still
    // look up its item.
    QPointer<QWidget> button = Client_Widget(Get_Dialog_Item(d, ID_CLOSE_BUTTON));
    Destroy_Window(d);
    Pump_Messages();  // a nested loop, as a message box would run
    EXPECT_FALSE(button.isNull()) << "deleted while its click was still being handled";
    return 1;
  }
  return 0;
}

TEST(Widget_Lifetime_Nested, WidgetsOfAWindowDestroyedInAHandlerOutliveTheHandler) {
  Window d = Create_Dialog(lifetime_dialog, nullptr, Destroy_Then_Pump_Proc, 0);
  ASSERT_NE(d, nullptr);
  // Kept so that the widget's end can be seen after the window is gone; d itself is then used only
  // as a handle to ask Is_Window about.
  QPointer<QWidget> outer = d->outer.data();
  Click_Through_Events(Get_Dialog_Item(d, ID_CLOSE_BUTTON));
  // The click is handled inside this pump, and the handler runs a second pump within it. The
  // widgets must survive the inner one and be freed by the time this one returns.
  Pump_Messages();
  EXPECT_FALSE(Is_Window(d));
  EXPECT_TRUE(outer.isNull()) << "freed once the handler returned";
}

}  // namespace
