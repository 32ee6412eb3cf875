// Message delivery: send is immediate and re-entrant, post is queued in order, posts from
// other threads arrive without blocking, timers fire from the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "platform/scripted_modals.h"
#include "platform/timers.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

// The tests compare this whole list, so an extra, missing or misplaced message fails them.
std::vector<std::string> g_log;
int g_depth = 0;

// MSG_USER answers ten times its WParam, which lets a test tell a real answer from the 0 of a
// refused or failed send.
LResult Log_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  switch (m) {
    case MSG_USER:
      g_log.push_back("user " + std::to_string(wp));
      return static_cast<LResult>(wp * 10);
    case MSG_USER + 1:  // re-enters itself down to depth 0
      ++g_depth;
      g_log.push_back("enter " + std::to_string(wp));
      // Sent, not posted, so the inner call finishes before this one logs "leave".
      if (wp > 0) Send_Message(w, MSG_USER + 1, wp - 1, 0);
      g_log.push_back("leave " + std::to_string(wp));
      --g_depth;
      return 0;
    case MSG_USER + 2:  // posts while handling
      g_log.push_back("posting");
      Post_Message(w, MSG_USER, 99, 0);
      return 0;
    case MSG_USER + 3:  // a command that runs out of memory, or fails otherwise
      g_log.push_back("throwing");
      if (wp == 0) throw std::bad_alloc();
      throw std::runtime_error("the file holds no number");
    case MSG_USER + 4:  // a command whose inner call throws: the rest of it is abandoned too
      g_log.push_back("outer");
      Send_Message(w, MSG_USER + 3, wp, 0);
      // Must not appear in the log when the inner call throws.
      g_log.push_back("outer went on");
      return 0;
    case MSG_TIMER:
      g_log.push_back("timer " + std::to_string(wp));
      return 0;
    case MSG_PAINT:
      g_log.push_back("paint");
      return Def_Window_Proc(w, m, wp, lp);
    default:
      return Def_Window_Proc(w, m, wp, lp);
  }
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    Window_Class c{"Test_Log", Log_Proc};
    // Two words per window make 0 and 1 the valid indexes for the window word test.
    c.window_words = 2;
    ASSERT_TRUE(Register_Window_Class(c));
    window = Create_Window("Test_Log", "log", 0, 0, 0, 200, 100, nullptr);
    ASSERT_NE(window, nullptr);
    // Handles what creating the window left in the queue; the log is then cleared so that a test
    // starts from nothing.
    Pump_Messages();
    g_log.clear();
  }
  void TearDown() override {
    // The clock setting outlives the window, so it is put back here for the tests that follow. The
    // last pump empties the queue for the same reason.
    Use_Virtual_Clock(false);
    Destroy_Window(window);
    Pump_Messages();
  }
  Window window = nullptr;
};

TEST_F(Messages, SendRunsAtOnceAndPostWaitsInOrder) {
  Post_Message(window, MSG_USER, 1, 0);
  Post_Message(window, MSG_USER, 2, 0);
  // Overtakes the two messages already waiting and brings back the procedure's answer, 3 * 10 =
  // 30.
  EXPECT_EQ(Send_Message(window, MSG_USER, 3, 0), 30);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 3"}));
  // The pump answers how many messages it handled.
  EXPECT_EQ(Pump_Messages(), 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 3", "user 1", "user 2"}));
}

TEST_F(Messages, SendIsReentrant) {
  Send_Message(window, MSG_USER + 1, 2, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"enter 2", "enter 1", "enter 0", "leave 0", "leave 1",
                                             "leave 2"}));
  EXPECT_EQ(g_depth, 0);
}

// No exception leaves a window procedure: the message's work stops, a box tells the user
// why, and the loop goes on with the next message.
TEST_F(Messages, AnExceptionInAProcedureBecomesABoxAndTheLoopGoesOn) {
  // Has to exist before the pump, since the boxes raised during it are recorded here.
  Scripted_Modals modals;
  // The WParam picks the exception: 1 passes through the outer command to the runtime_error, 0 in
  // the next post gives bad_alloc.
  Post_Message(window, MSG_USER + 4, 1, 0);
  Post_Message(window, MSG_USER + 3, 0, 0);
  Post_Message(window, MSG_USER, 7, 0);
  // Messages that ended in an exception count as handled too.
  EXPECT_EQ(Pump_Messages(), 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"outer", "throwing", "throwing", "user 7"}));
  // Two boxes for three nested or single throwing calls: the exception that crosses both the inner
  // and the outer command is reported once.
  ASSERT_EQ(modals.boxes.size(), 2u);
  EXPECT_NE(modals.boxes[0].text.find("the file holds no number"), std::string::npos);
  EXPECT_NE(modals.boxes[1].text.find("not enough memory"), std::string::npos);
  EXPECT_EQ(modals.boxes[1].style, MB_OK | MB_ICONWARNING);
  g_log.clear();
  EXPECT_EQ(Send_Message(window, MSG_USER + 3, 1, 0), 0) << "a sent message answers 0";
  EXPECT_EQ(Send_Message(window, MSG_USER, 2, 0), 20) << "and the window still works";
}

TEST_F(Messages, PostedDuringDispatchRunsAfterwardInTheSamePump) {
  Post_Message(window, MSG_USER + 2, 0, 0);
  Post_Message(window, MSG_USER, 1, 0);
  Pump_Messages();
  // 99 is posted while "user 1" is already waiting, so it joins the queue behind it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"posting", "user 1", "user 99"}));
}

TEST_F(Messages, MessagesToADestroyedWindowAreDropped) {
  // Still waiting when its window goes, so the pump below must drop it.
  Post_Message(window, MSG_USER, 1, 0);
  ASSERT_TRUE(Destroy_Window(window));
  EXPECT_FALSE(Is_Window(window));
  EXPECT_EQ(Send_Message(window, MSG_USER, 5, 0), 0);
  Pump_Messages();
  EXPECT_TRUE(g_log.empty());
  EXPECT_FALSE(Destroy_Window(window));  // a second destroy frees nothing
  // Keeps TearDown from passing on the handle of a window that is already gone.
  window = nullptr;
}

TEST_F(Messages, PostsFromAnotherThreadArriveInTheirOrder) {
  // Few enough for the queue to hold at once, as nothing is pumped until the thread has ended.
  constexpr int count = 200;
  std::atomic<int> refused{0};
  std::thread producer([&] {
    for (int i = 0; i < count; ++i)
      if (!Post_Message(window, MSG_USER, static_cast<WParam>(i), 0)) ++refused;
    Set_Window_Text(window, "from worker");
  });
  producer.join();
  Pump_Messages();
  EXPECT_EQ(refused.load(), 0);
  ASSERT_EQ(g_log.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(g_log[static_cast<std::size_t>(i)], "user " + std::to_string(i));
  // The new title is checked after the pump, by which time a change asked for by the worker must
  // have taken effect.
  EXPECT_EQ(Get_Window_Text(window), "from worker");
}

TEST_F(Messages, SendFromAnotherThreadIsRefused) {
  // Starts at -1 so that the 0 is known to come from the call. Had the procedure run, the answer
  // would have been 40.
  LResult r = -1;
  std::thread other([&] { r = Send_Message(window, MSG_USER, 4, 0); });
  other.join();
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(Messages, QuitCarriesItsExitCode) {
  Post_Message(window, MSG_USER, 1, 0);
  Post_Quit_Message(3);
  Pump_Messages();
  int code = -1;
  ASSERT_TRUE(Quit_Requested(&code));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 1"}));
}

TEST_F(Messages, WindowWordsKeepTheirValuesAndIgnoreBadIndexes) {
  EXPECT_EQ(Set_Window_Word(window, 0, 11), 0);
  EXPECT_EQ(Set_Window_Word(window, 1, 22), 0);
  EXPECT_EQ(Set_Window_Word(window, 0, 33), 11);
  EXPECT_EQ(Get_Window_Word(window, 0), 33);
  EXPECT_EQ(Get_Window_Word(window, 1), 22);
  // Index 2 is one past the end. The write is dropped, and the read that follows gives 0, not 5.
  EXPECT_EQ(Set_Window_Word(window, 2, 5), 0);
  EXPECT_EQ(Get_Window_Word(window, 2), 0);
  EXPECT_EQ(Get_Window_Word(window, -1), 0);
}

TEST_F(Messages, TimersFireFromTheVirtualClockInTimeOrder) {
  Use_Virtual_Clock(true);
  Set_Timer(window, 10100, 100);
  Set_Timer(window, 7, 30);
  // The 30 ms timer comes due at 30, 60 and 90, and the 100 ms timer is still one short. The next
  // single step reaches 100 and fires that one alone.
  Advance_Virtual_Clock(99);
  EXPECT_EQ(g_log, (std::vector<std::string>{"timer 7", "timer 7", "timer 7"}));
  g_log.clear();
  Advance_Virtual_Clock(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"timer 10100"}));
  g_log.clear();
  EXPECT_TRUE(Kill_Timer(window, 7));
  EXPECT_FALSE(Kill_Timer(window, 7));
  // Moves the clock from 100 to 300, so the remaining timer fires at 200 and 300. The killed one
  // stays silent.
  Advance_Virtual_Clock(200);
  EXPECT_EQ(g_log, (std::vector<std::string>{"timer 10100", "timer 10100"}));
}

TEST_F(Messages, TimersEndWithTheirWindow) {
  Use_Virtual_Clock(true);
  Set_Timer(window, 1, 10);
  Destroy_Window(window);
  EXPECT_FALSE(Timer_Exists(window, 1));
  Advance_Virtual_Clock(100);
  EXPECT_TRUE(g_log.empty());
  window = nullptr;
}

}  // namespace

namespace {

TEST_F(Messages, TheMessageLoopEndsWithTheQuitCode) {
  Post_Message(window, MSG_USER, 1, 0);
  Post_Quit_Message(7);
  Post_Message(window, MSG_USER, 2, 0);  // after the quit: left for a later loop
  // The loop handles what was queued ahead of the quit and returns its code. "user 2" stays in the
  // queue for the pump below.
  EXPECT_EQ(Run_Message_Loop(), 7);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 1"}));
  Pump_Messages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"user 1", "user 2"}));
}

TEST_F(Messages, AFullQueueRefusesPostsInsteadOfBlocking) {
  std::atomic<int> accepted{0}, refused{0};
  std::thread producer([&] {
    // Far more posts than the queue holds. The conditional picks which of the two counters the
    // increment applies to.
    for (int i = 0; i < 5000; ++i) (Post_Message(window, MSG_USER, 1, 0) ? accepted : refused)++;
  });
  producer.join();  // returns although the UI thread drained nothing meanwhile
  EXPECT_GT(refused.load(), 0);
  Pump_Messages();
  // An accepted post is a promise: the log must hold exactly as many entries as there were posts
  // answered with true.
  EXPECT_EQ(static_cast<int>(g_log.size()), accepted.load());
}

TEST_F(Messages, RepaintAskedFromAnotherThreadHappensOnTheUiThread) {
  // Settles any paint still due, so the one logged at the end can come only from the other
  // thread's request.
  Update_Window(window);
  g_log.clear();
  std::thread other([&] { EXPECT_TRUE(Invalidate_Window(window, nullptr, true)); });
  other.join();
  Update_Window(window);
  EXPECT_TRUE(g_log.empty());  // not marked until the UI thread takes the request
  Pump_Messages();
  Update_Window(window);
  EXPECT_EQ(g_log, (std::vector<std::string>{"paint"}));
}

}  // namespace

namespace {

TEST_F(Messages, KillingATimerDropsItsQueuedMessage) {
  // The period is long enough that the timer does not come due on the real clock during the test;
  // the post below stands in for it.
  Set_Timer(window, 6, 10000);
  Post_Message(window, MSG_TIMER, 6, TIMER_FROM_LAYER);  // as if it had come due
  Kill_Timer(window, 6);
  Post_Message(window, MSG_TIMER, 99, 0);  // a timer message the program posts itself
  Pump_Messages();
  // Killing the timer took back its marked message, while the unmarked one with another id still
  // arrived.
  EXPECT_EQ(g_log, (std::vector<std::string>{"timer 99"}));
}

}  // namespace

#include "platform/drawing.h"

namespace {

TEST_F(Messages, StatusTextFromAnotherThreadIsDrawnOnTheUiThread) {
  // Brings the window up to date first, so that a late paint cannot pass for the worker's text in
  // the comparison.
  Update_Window(window);
  const Bitmap before = Window_Picture(window);
  std::thread worker([&] { EXPECT_TRUE(Post_Text_Out(window, 2, 2, "Initialize AUDCLNT_E_DEVICE_IN_USE")); });
  worker.join();
  EXPECT_EQ(Window_Picture(window).pixels, before.pixels);  // nothing drawn off the UI thread
  Pump_Messages();
  EXPECT_NE(Window_Picture(window).pixels, before.pixels);
}

}  // namespace
