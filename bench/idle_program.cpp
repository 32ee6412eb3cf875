// What the program costs while nobody touches it: the real start-up, the 7.2 design (its
// layout window with nine panes, the toolbox and the design plot) open, then the program's
// own message loop for a few seconds of wall time. Reports the share of one core the whole
// process used meanwhile (all threads) and the paint messages sent. The aim is under 1 %.
//   QT_QPA_PLATFORM=offscreen bench_idle_program
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <stdlib.h>

#include "app/startup.h"
#include "platform/scripted_modals.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "records/frame_handles.h"
#include "resources/main_menu.h"

namespace {

constexpr unsigned kIdleMs = 3000;
constexpr std::uintptr_t kClockTimer = 1;

double Process_Cpu_Seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Wall_Seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ends the message loop once the idle time is over.
LResult Clock_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  if (message == MSG_TIMER && wparam == kClockTimer) {
    Kill_Timer(window, kClockTimer);
    Post_Quit_Message(0);
    return 0;
  }
  return Def_Window_Proc(window, message, wparam, lparam);
}

void BM_Idle_Program_With_The_Design_Windows_Open(benchmark::State& state) {
  Scripted_Modals modals;  // a box start-up shows is answered at once
  char pattern[] = "/tmp/tq_idle_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  Startup_Options options;
  options.start_directory = pattern;
  options.show = SHOW_SHOW;
  if (Start_Tessaline(options) != 0) {
    state.SkipWithError("start-up failed");
    return;
  }
  Send_Message(frame_window, MSG_COMMAND, CMD_HOME_THEATRE_7_2_BBM_CABS, 0);
  Pump_Messages();
  Register_Window_Class({"Idle_Bench_Clock", &Clock_Proc});
  Window clock = Create_Window("Idle_Bench_Clock", "", 0, 0, 0, 10, 10, nullptr);
  // One second for the first paints and the placement timers, outside the measure.
  Set_Timer(clock, kClockTimer, 1000);
  Run_Message_Loop();

  double cpu = 0.0, wall = 0.0;
  std::uint64_t paints = 0;
  for (auto _ : state) {
    const double cpu_start = Process_Cpu_Seconds(), wall_start = Wall_Seconds();
    const std::uint64_t paints_start = Paint_Messages_Sent();
    Set_Timer(clock, kClockTimer, kIdleMs);
    Run_Message_Loop();
    cpu += Process_Cpu_Seconds() - cpu_start;
    wall += Wall_Seconds() - wall_start;
    paints += Paint_Messages_Sent() - paints_start;
    state.SetIterationTime(Wall_Seconds() - wall_start);
  }
  state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
  state.counters["paints_per_second"] = static_cast<double>(paints) / wall;
  Destroy_Window(clock);
  Finish_Tessaline();
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_Idle_Program_With_The_Design_Windows_Open)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
