// Events, joinable threads, the priority request and the counter.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/threads.h"

TEST(Auto_Reset_Event_Test, A_Signal_Is_Consumed_By_One_Wait_And_Signals_Coalesce) {
  Auto_Reset_Event event;
  EXPECT_EQ(event.Wait(0), Wait_Result::Timed_Out);
  event.Signal();
  event.Signal();
  EXPECT_TRUE(event.Is_Set());
  EXPECT_EQ(event.Wait(0), Wait_Result::Signalled);
  EXPECT_FALSE(event.Is_Set());
  EXPECT_EQ(event.Wait(5), Wait_Result::Timed_Out);
  event.Signal();
  event.Reset();
  EXPECT_EQ(event.Wait(0), Wait_Result::Timed_Out);
}

// The descriptor a sound-card wait polls beside the card's own: readable while a signal
// waits, and a wait that polls it never sleeps over a signal given from another thread.
TEST(Auto_Reset_Event_Test, Its_Poll_Descriptor_Announces_Every_Signal) {
  auto readable = [](int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN);
  };
  Auto_Reset_Event event;
  event.Signal();  // before the descriptor exists
  const int fd = event.Poll_Descriptor();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(event.Poll_Descriptor(), fd);
  EXPECT_TRUE(readable(fd, 0));
  EXPECT_EQ(event.Wait(0), Wait_Result::Signalled);
  EXPECT_FALSE(readable(fd, 0));
  event.Signal();
  event.Reset();
  EXPECT_FALSE(readable(fd, 0));

  constexpr int ROUNDS = 2000;
  Auto_Reset_Event done;
  std::atomic<int> woken{0};
  std::thread poller([&] {
    for (int i = 0; i < ROUNDS; ++i) {
      // A readable descriptor may outlast its signal: poll again until a signal is taken.
      while (event.Wait(0) != Wait_Result::Signalled) {
        if (!readable(fd, 5000)) return;
      }
      ++woken;
      done.Signal();
    }
  });
  for (int i = 0; i < ROUNDS; ++i) {
    event.Signal();
    ASSERT_EQ(done.Wait(5000), Wait_Result::Signalled) << "round " << i;
  }
  poller.join();
  EXPECT_EQ(woken.load(), ROUNDS);
}

// Ping-pong between two threads: a lost wake-up would stall one round for ever.
TEST(Auto_Reset_Event_Test, A_Waiting_Thread_Wakes_On_Signal_From_Another_Thread) {
  constexpr int ROUNDS = 2000;
  Auto_Reset_Event go, done;
  std::atomic<int> woken{0};
  int payload = 0;  // plain data handed over by the signal
  std::thread waiter([&] {
    for (int i = 0; i < ROUNDS; ++i) {
      if (go.Wait(WAIT_INFINITE) == Wait_Result::Signalled && payload == i) ++woken;
      done.Signal();
    }
  });
  for (int i = 0; i < ROUNDS; ++i) {
    payload = i;
    go.Signal();
    ASSERT_EQ(done.Wait(5000), Wait_Result::Signalled);
  }
  waiter.join();
  EXPECT_EQ(woken.load(), ROUNDS);
}

TEST(Platform_Thread_Test, Join_Returns_The_Exit_Code_And_Destruction_Joins) {
  Platform_Thread thread;
  EXPECT_EQ(thread.Join(), -1);  // nothing started
  ASSERT_TRUE(thread.Start("exit code", Thread_Priority::Normal, [] { return 10; }));
  EXPECT_FALSE(thread.Start("twice", Thread_Priority::Normal, [] { return 0; }));
  EXPECT_TRUE(thread.Wait_Finished(5000));
  EXPECT_EQ(thread.Join(), 10);
  EXPECT_FALSE(thread.Joinable());

  std::atomic<bool> ran_to_end{false};
  {
    Platform_Thread scoped;
    ASSERT_TRUE(scoped.Start("scoped", Thread_Priority::Above_Normal, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ran_to_end = true;
      return 0;
    }));
  }
  EXPECT_TRUE(ran_to_end.load());  // the destructor waited for the body
}

TEST(Platform_Thread_Test, A_Real_Time_Request_Is_Granted_Or_Refused_And_The_Body_Runs_Either_Way) {
  Platform_Thread thread;
  std::atomic<int> policy{-1};
  ASSERT_TRUE(thread.Start("rt", Thread_Priority::Time_Critical, [&] {
    policy = sched_getscheduler(0);
    Drop_Thread_Priority();
    return sched_getscheduler(0) == SCHED_OTHER ? 20 : 21;
  }));
  EXPECT_EQ(thread.Join(), 20);
  if (thread.Priority() == Priority_Outcome::Granted) {
    EXPECT_EQ(policy.load(), SCHED_FIFO);
  } else {
    EXPECT_EQ(thread.Priority(), Priority_Outcome::Refused);
    EXPECT_EQ(policy.load(), SCHED_OTHER);
  }
}

// In a child process without the privilege, the request is refused and nothing fails.
TEST(Platform_Thread_Test, A_Refused_Priority_Is_Not_Fatal) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer does not follow a fork of a threaded process";
#endif
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    rlimit none{0, 0};
    setrlimit(RLIMIT_RTPRIO, &none);
    if (Request_Thread_Priority(Thread_Priority::Time_Critical) != Priority_Outcome::Refused) _exit(4);
    Platform_Thread thread;
    if (!thread.Start("refused", Thread_Priority::Highest, [] { return 7; })) _exit(5);
    const int code = thread.Join();
    _exit(code == 7 && thread.Priority() == Priority_Outcome::Refused ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Performance_Counter_Test, Counts_In_Its_Stated_Frequency) {
  EXPECT_EQ(Performance_Counter_Frequency(), PERFORMANCE_COUNTER_FREQUENCY);
  const std::uint64_t t0 = Read_Performance_Counter();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::uint64_t t1 = Read_Performance_Counter();
  // Sleeping guarantees at least the time asked for: 20 ms in ticks.
  EXPECT_GE(t1 - t0, Performance_Counter_Frequency() / 50);
}
