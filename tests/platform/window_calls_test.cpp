// Window calls the procedures lean on: mouse capture and its loss, client-to-screen
// mapping, the close box as a system command, peeking at the queue, and every window call
// refusing to act from another thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <QWidget>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/scripted_modals.h"
#include "platform/timers.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

// What Listening_Proc and the dialog procedures heard, in order. Tests compare the whole list, so
// an extra or missing message fails as surely as a wrong one.
std::vector<std::string> g_heard;

Window g_first = nullptr;
Window g_second = nullptr;

// Compares handles without looking into them, so a window already destroyed can still be named.
// The fixture's top window comes out as "other".
std::string Name_Of(Window w) {
  if (w == nullptr) return "none";
  if (w == g_first) return "first";
  if (w == g_second) return "second";
  return "other";
}

// Cases that return 0 end the message here. Those that break only note it and pass it on to
// Def_Window_Proc, which the close test needs: the default handling turns the system command into
// a close and the close into destruction.
LResult Listening_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  switch (m) {
    case MSG_CAPTURECHANGED:
      // lp carries the window that takes the capture over, or null when nobody does, which is
      // written as "none".
      g_heard.push_back(Name_Of(w) + " lost capture to " + Name_Of(reinterpret_cast<Window>(lp)));
      return 0;
    case MSG_SYSCOMMAND:
      g_heard.push_back(Name_Of(w) + " syscommand " + std::to_string(wp));
      break;
    case MSG_CLOSE:
      g_heard.push_back(Name_Of(w) + " close");
      break;
    case MSG_USER:
      g_heard.push_back("user " + std::to_string(wp));
      return 0;
    case MSG_MOUSEMOVE:
      // The coordinates are read as signed because a window holding the capture also hears of
      // moves to its left or above it, where they are negative.
      g_heard.push_back(Name_Of(w) + " move at " + std::to_string(Low_Signed(lp)) + "," +
                        std::to_string(High_Signed(lp)));
      return 0;
    case MSG_LBUTTONDOWN:
      g_heard.push_back(Name_Of(w) + " button down at " + std::to_string(Low_Signed(lp)) + "," +
                        std::to_string(High_Signed(lp)));
      return 0;
    default:
      break;
  }
  return Def_Window_Proc(w, m, wp, lp);
}

class Window_Calls : public ::testing::Test {
 protected:
  void SetUp() override {
    g_heard.clear();
    Window_Class c{"Window_Calls_Test", Listening_Proc};
    ASSERT_TRUE(Register_Window_Class(c));
    top = Create_Window("Window_Calls_Test", "top", STYLE_OVERLAPPED_WINDOW | STYLE_VISIBLE, 100,
                        50, 400, 300, nullptr);
    ASSERT_NE(top, nullptr);
    g_first = Create_Window("Window_Calls_Test", "", STYLE_CHILD | STYLE_VISIBLE, 30, 40, 120,
                            90, top);
    g_second = Create_Window("Window_Calls_Test", "", STYLE_CHILD | STYLE_VISIBLE, 200, 40, 120,
                             90, top);
    ASSERT_NE(g_first, nullptr);
    ASSERT_NE(g_second, nullptr);
    Pump_Messages();
    // Creating and first showing the windows can already put entries in the list, so it is emptied
    // again before the test body starts.
    g_heard.clear();
  }
  void TearDown() override {
    // Released while the windows still exist, so a test that stopped early cannot leave the mouse
    // grabbed for the next one.
    Release_Capture();
    Destroy_Window(top);
    Pump_Messages();
    // Cleared so that Name_Of cannot mistake a later window at the same address for one of these.
    g_first = g_second = nullptr;
  }
  Window top = nullptr;
};

TEST_F(Window_Calls, AnUnregisteredClassCreatesNoWindowAndItsOpenWindowsLiveOn) {
  ASSERT_TRUE(Register_Window_Class({"Window_Calls_Gone", Listening_Proc}));
  Window open = Create_Window("Window_Calls_Gone", "", STYLE_CHILD | STYLE_VISIBLE, 0, 0, 20, 20, top);
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(Unregister_Window_Class("Window_Calls_Gone"));
  EXPECT_FALSE(Is_Class_Registered("Window_Calls_Gone"));
  EXPECT_FALSE(Unregister_Window_Class("Window_Calls_Gone")) << "gone already";
  EXPECT_EQ(Create_Window("Window_Calls_Gone", "", STYLE_CHILD, 0, 0, 20, 20, top), nullptr);
  // Sent straight to the window, so it is heard at once without a pump. It can only be heard if
  // the open window still has its procedure after the class is gone.
  Send_Message(open, MSG_LBUTTONDOWN, 0, Make_LParam(3, 4));
  EXPECT_FALSE(g_heard.empty()) << "the open window keeps its procedure";
  Destroy_Window(open);
}

TEST_F(Window_Calls, CaptureIsHeldUntilReleasedAndTheLoserHearsOfIt) {
  EXPECT_EQ(Get_Capture(), nullptr);
  // Set_Capture answers with the previous holder: null here, then g_first when the same window
  // asks again and when the second window takes over.
  EXPECT_EQ(Set_Capture(g_first), nullptr);
  EXPECT_EQ(Get_Capture(), g_first);
  // Qt's own mouse grab has to follow the capture, both when it is taken and when it is released.
  EXPECT_EQ(QWidget::mouseGrabber(), Client_Widget(g_first));
  EXPECT_EQ(Set_Capture(g_first), g_first);  // taking it again: no loss
  EXPECT_TRUE(g_heard.empty());

  EXPECT_EQ(Set_Capture(g_second), g_first);
  Release_Capture();
  EXPECT_EQ(Get_Capture(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  Release_Capture();  // nobody has it: nobody hears
  EXPECT_EQ(g_heard, (std::vector<std::string>{"first lost capture to second",
                                               "second lost capture to none"}));
}

TEST_F(Window_Calls, WhileCapturedTheMouseReachesTheCapturingWindowAlsoOutsideIt) {
  QWindow* handle = top->outer->windowHandle();
  ASSERT_NE(handle, nullptr);
  // A point 10, 10 inside the second window.
  const QPoint over_second = Client_Widget(g_second)->mapTo(top->outer.data(), QPoint(10, 10));
  Set_Capture(g_first);
  QTest::mouseMove(handle, over_second);
  Pump_Messages();
  Release_Capture();
  // One pixel further on, so the position differs from the last one. With the capture released,
  // the window under the pointer hears of the move: 10 + 1 = 11 across.
  QTest::mouseMove(handle, over_second + QPoint(1, 0));
  Pump_Messages();
  // The first move is told in the capturing window's coordinates. The second window starts at 200
  // and the first at 30, so x is 200 + 10 - 30 = 180; both start at 40, so y stays 10.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"first move at 180,10",
                                               "first lost capture to none",
                                               "second move at 11,10"}));
}

TEST_F(Window_Calls, CaptureEndsWhenTheWindowIsDisabledDestroyedOrAModalBoxOpens) {
  Set_Capture(g_first);
  // The parent is disabled, not g_first itself, so the check has to cover a capture held by any
  // window inside the disabled one.
  Enable_Window(top, false);  // the window holding it lies inside
  EXPECT_EQ(Get_Capture(), nullptr);
  Enable_Window(top, true);

  Scripted_Modals modals;
  // The answer has to be queued before the box opens, as no user is there to press its button.
  modals.box_answers.push_back(IDOK);
  Set_Capture(g_second);
  Show_Message_Box(top, "text", "caption", MB_OK);
  EXPECT_EQ(Get_Capture(), nullptr);

  Set_Capture(g_first);
  ASSERT_TRUE(Destroy_Window(g_first));  // a dying window loses it without a word
  EXPECT_EQ(Get_Capture(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // Three captures end but only two entries are expected, because destroying the holder sends it
  // no message.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"first lost capture to none",
                                               "second lost capture to none"}));
}

TEST_F(Window_Calls, ClientPointsMapToTheScreenAndBack) {
  const Point top_origin = Client_To_Screen(top, {0, 0});
  const Point child = Client_To_Screen(g_first, {5, 7});
  // The first window lies at 30,40 in its parent's client area, so its point 5,7 is the parent's
  // point 35,47.
  EXPECT_EQ(child, (Point{top_origin.x + 30 + 5, top_origin.y + 40 + 7}));
  EXPECT_EQ(Screen_To_Client(g_first, child), (Point{5, 7}));
  // The same screen point seen from the second window, which starts at 200,40: x is 35 - 200 =
  // -165. Points outside a window are valid and come out negative.
  EXPECT_EQ(Screen_To_Client(g_second, child), (Point{30 + 5 - 200, 7}));
  // A top-level window's client area starts inside its outer rectangle.
  const Rect outer = Get_Window_Rect(top);
  // A frame may have no border at the left, so equality is allowed there. Above the client area
  // there is the caption, so y has to be strictly greater.
  EXPECT_GE(top_origin.x, outer.left);
  EXPECT_GT(top_origin.y, outer.top);
}

TEST_F(Window_Calls, TheCloseBoxArrivesAsASystemCommandAndClosesByDefault) {
  // Goes in through Qt, as the close box does. The list then shows the order: first the system
  // command, then the close that its default handling sends, and after that the window is gone.
  top->outer->close();
  Pump_Messages();
  const std::string close = std::to_string(SYSCOMMAND_CLOSE);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"other syscommand " + close,
                                               "other close"}));
  EXPECT_FALSE(Is_Window(top));
  // The window is destroyed already, and this keeps TearDown from passing its old handle on.
  top = nullptr;
}

LResult Swallowing_Dialog_Proc(Window, Message_Id m, WParam wp, LParam) {
  if (m == MSG_SYSCOMMAND) {
    g_heard.push_back("dialog syscommand " + std::to_string(wp));
    return 1;  // handled: the close box does nothing else
  }
  // Noted only so that a cancel command arriving in spite of the handled system command would show
  // up in the list.
  if (m == MSG_COMMAND) g_heard.push_back("dialog command " + std::to_string(Low_Word(wp)));
  return m == MSG_INITDIALOG ? 1 : 0;
}
// Leaves the system command unhandled by returning 0, so the close box goes on to become a cancel
// command. That command closes the dialog only because this procedure destroys it.
LResult Default_Closing_Dialog_Proc(Window d, Message_Id m, WParam wp, LParam) {
  if (m == MSG_COMMAND) {
    g_heard.push_back("dialog command " + std::to_string(Low_Word(wp)));
    if (Low_Word(wp) == IDCANCEL) Destroy_Window(d);
    return 1;
  }
  return m == MSG_INITDIALOG ? 1 : 0;
}

TEST(Window_Calls_Dialogs, ADialogsCloseBoxIsASystemCommandThenCancel) {
  const Dialog_Template plain{"Plain", "Plain", "Sans Serif", 8, 0, 0, 100, 60,
                              STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | STYLE_VISIBLE, {}};
  // This test has no fixture, so it empties the shared list itself, and again before the second
  // dialog.
  g_heard.clear();
  Window swallowing = Create_Dialog(plain, nullptr, Swallowing_Dialog_Proc, 0);
  ASSERT_NE(swallowing, nullptr);
  // The result is checked without a pump in between, so the system command has to reach the dialog
  // procedure before close returns.
  swallowing->outer->close();
  EXPECT_TRUE(Is_Window(swallowing));
  EXPECT_EQ(g_heard,
            (std::vector<std::string>{"dialog syscommand " + std::to_string(SYSCOMMAND_CLOSE)}));
  Destroy_Window(swallowing);

  g_heard.clear();
  Window closing = Create_Dialog(plain, nullptr, Default_Closing_Dialog_Proc, 0);
  ASSERT_NE(closing, nullptr);
  closing->outer->close();
  EXPECT_EQ(g_heard, (std::vector<std::string>{"dialog command " + std::to_string(IDCANCEL)}));
  EXPECT_FALSE(Is_Window(closing));
  Pump_Messages();
}

TEST_F(Window_Calls, PeekLooksAtTheQueueWithOrWithoutTakingAndSeesOtherThreadsPosts) {
  Message m;
  EXPECT_FALSE(Peek_Message(m));
  std::thread worker([&] { Post_Message(g_first, MSG_USER, 1, 0); });
  // Once the thread has ended its message is surely in the queue, so the peek below does not
  // depend on timing.
  worker.join();
  // With false the message stays in the queue and a second look finds it again. Without that
  // argument the peek takes it out.
  ASSERT_TRUE(Peek_Message(m, false));
  EXPECT_EQ(m.id, MSG_USER);
  EXPECT_EQ(m.window, g_first);
  ASSERT_TRUE(Peek_Message(m, false));  // still there
  ASSERT_TRUE(Peek_Message(m));
  // Taking a message does not deliver it. Only this call brings it to the procedure, which is why
  // "user 1" is heard once despite three successful peeks.
  Dispatch_Message(m);
  EXPECT_FALSE(Peek_Message(m));
  EXPECT_EQ(g_heard, (std::vector<std::string>{"user 1"}));
}

TEST_F(Window_Calls, PeekDeliversPendingInputFirst) {
  // A long computation that peeks now and then still sees the user's clicks.
  QWidget* widget = Client_Widget(g_first);
  // This goes into Qt's event queue and not through Post_Message, so the peek has to run the
  // pending Qt events itself.
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 4),
                                                      widget->mapToGlobal(QPointF(3, 4)),
                                                      Qt::LeftButton, Qt::LeftButton,
                                                      Qt::NoModifier));
  Message m;
  // Looking is enough to deliver the click: the procedure has heard it when the call returns. It
  // does not come back as a message, so the answer is still false.
  EXPECT_FALSE(Peek_Message(m));
  EXPECT_EQ(g_heard, (std::vector<std::string>{"first button down at 3,4"}));
}

// Every window call made from another thread answers as for a window that does not exist
// and changes nothing.
TEST_F(Window_Calls, WindowCallsFromAnotherThreadDoNothing) {
  // Taken on the UI thread so that the Release_Capture from the other thread has something it
  // could wrongly undo.
  Set_Capture(g_first);
  // Gives the window a real text, so an empty answer from the other thread is a refusal and not
  // the truth.
  Set_Window_Text(g_second, "second");
  g_heard.clear();
  // Each field starts with a value that a refused call must not give, so an answer that was never
  // stored fails its check as well. The handles made from 1 are only compared, never followed.
  struct Answers {
    bool shown = true, enabled = true, visible = true, moved = true, raised = true, alive = true;
    bool updated = true, destroyed = true, destroy_class = true;
    Window focus_before = reinterpret_cast<Window>(1), capture = reinterpret_cast<Window>(1);
    Window parent = reinterpret_cast<Window>(1), made = reinterpret_cast<Window>(1);
    Window dialog = reinterpret_cast<Window>(1);
    int metric = -1;
    Rect rect{1, 1, 1, 1};
    Point point{-1, -1};
    LParam word = 1;
    std::string text = "x";
  } a;
  std::thread other([&] {
    a.shown = Show_Window(g_second, SHOW_HIDE);
    a.enabled = Enable_Window(g_second, false);
    a.visible = Is_Window_Visible(g_second);
    a.moved = Move_Window(g_second, 0, 0, 10, 10);
    a.raised = Bring_Window_To_Top(g_second);
    a.alive = Is_Window(g_second);
    a.updated = Update_Window(g_second);
    a.focus_before = Set_Focus(g_second);
    a.capture = Set_Capture(g_second);
    Release_Capture();
    a.parent = Get_Parent(g_second);
    a.rect = Get_Window_Rect(g_second);
    a.point = Client_To_Screen(g_second, {0, 0});
    a.word = Set_Window_Word(g_second, 0, 5);
    a.text = Get_Window_Text(g_second);
    a.made = Create_Window("Window_Calls_Test", "", STYLE_CHILD, 0, 0, 5, 5, top);
    const Dialog_Template plain{"Plain", "Plain", "Sans Serif", 8, 0, 0, 100, 60, STYLE_POPUP, {}};
    a.dialog = Create_Dialog(plain, nullptr, Swallowing_Dialog_Proc, 0);
    a.metric = Get_System_Metric(METRIC_CY_CAPTION);
    a.destroyed = Destroy_Window(g_second);
    a.destroy_class = Register_Window_Class(Window_Class{"From_Another_Thread", Listening_Proc});
  });
  // The answers are plain data written by the other thread, and joining it first makes reading
  // them here free of a race.
  other.join();
  EXPECT_FALSE(a.shown);
  EXPECT_FALSE(a.enabled);
  EXPECT_FALSE(a.visible);
  EXPECT_FALSE(a.moved);
  EXPECT_FALSE(a.raised);
  EXPECT_FALSE(a.alive);
  EXPECT_FALSE(a.updated);
  EXPECT_EQ(a.focus_before, nullptr);
  EXPECT_EQ(a.capture, nullptr);
  EXPECT_EQ(a.parent, nullptr);
  EXPECT_EQ(a.rect, Rect{});
  EXPECT_EQ(a.point, (Point{0, 0}));
  EXPECT_EQ(a.word, 0);
  EXPECT_EQ(a.text, "");
  EXPECT_EQ(a.made, nullptr);
  EXPECT_EQ(a.dialog, nullptr);
  EXPECT_EQ(a.metric, 0);
  EXPECT_FALSE(a.destroyed);
  EXPECT_FALSE(a.destroy_class);
  // Asked again from the UI thread, where the answer is real: the refused registration left no
  // class behind.
  EXPECT_FALSE(Is_Class_Registered("From_Another_Thread"));

  // On the UI thread nothing changed.
  EXPECT_TRUE(Is_Window(g_second));
  EXPECT_TRUE(Is_Window_Visible(g_second));
  EXPECT_TRUE(Is_Window_Enabled(g_second));
  // A child's rectangle is given in its parent's coordinates: 200 + 120 = 320 and 40 + 90 = 130,
  // the place it was created at.
  EXPECT_EQ(Get_Window_Rect(g_second), (Rect{200, 40, 320, 130}));
  EXPECT_EQ(Get_Capture(), g_first);
  // The list was emptied before the thread started, so an empty one now shows that none of the
  // refused calls sent a message that the procedure records.
  EXPECT_TRUE(g_heard.empty());
}

}  // namespace
