// Start-up to the frame and the memory the program then holds, against a yardstick of a
// minimal window. Each measure is a fresh process (this program started again with a child
// argument): it brings the windowing layer up, then either runs the real start-up (frame,
// design plot, splitter, toolbox, the default stereo design) or shows one plain window,
// dispatches what is queued, and reports the milliseconds since it was spawned and its
// resident memory (VmRSS). The fastest of the runs and the least memory are reported.
//   QT_QPA_PLATFORM=offscreen bench_startup_to_frame
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "platform/application.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"

extern char** environ;

namespace {

double Monotonic_Ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

long Resident_Kb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key)
    if (key == "VmRSS:" && status >> kb) return kb;
  return -1;
}

LResult Plain_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  return Def_Window_Proc(window, message, wparam, lparam);
}

// The child: up to the first frame, then the report on stdout.
int Run_Child(const std::string& what, double spawned_ms, int argc, char** argv) {
  Platform_Initialise(argc, argv);
  Scripted_Modals modals;  // a box start-up shows is answered at once
  char pattern[] = "/tmp/tq_startup_bench_XXXXXX";
  if (what == "program") {
    if (!mkdtemp(pattern)) return 1;
    Startup_Options options;
    options.start_directory = pattern;
    options.show = SHOW_SHOW;
    if (Start_Tessaline(options) != 0) return 1;
  } else {
    Register_Window_Class({"Startup_Bench_Plain", &Plain_Proc});
    Window w = Create_Window("Startup_Bench_Plain", "Plain", STYLE_OVERLAPPED_WINDOW, 0, 0, 800,
                             600, nullptr);
    if (!w) return 1;
    Show_Window(w, SHOW_SHOW);
    Update_Window(w);
  }
  Pump_Messages();
  std::printf("%.3f %ld\n", Monotonic_Ms() - spawned_ms, Resident_Kb());
  std::fflush(stdout);
  std::error_code ignored;
  if (what == "program") std::filesystem::remove_all(pattern, ignored);
  _exit(0);  // the measure is taken; tearing down is not part of it
}

char self_path[4096];

bool Spawn_Child(const char* what, double& ms, long& kb) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  char spawned[64];
  std::snprintf(spawned, sizeof spawned, "%.3f", Monotonic_Ms());
  char child_flag[] = "--child";
  char* args[] = {self_path, child_flag, const_cast<char*>(what), spawned, nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self_path, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  char text[128] = {};
  std::size_t got = 0;
  ssize_t n = 0;
  while (got + 1 < sizeof text && (n = read(pipe_fds[0], text + got, sizeof text - 1 - got)) > 0)
    got += static_cast<std::size_t>(n);
  close(pipe_fds[0]);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return std::sscanf(text, "%lf %ld", &ms, &kb) == 2;
}

void Measure(benchmark::State& state, const char* what) {
  double fastest = 1e30;
  long least_kb = 0;
  for (auto _ : state) {
    double ms = 0;
    long kb = 0;
    if (!Spawn_Child(what, ms, kb)) {
      state.SkipWithError("the child did not report");
      return;
    }
    state.SetIterationTime(ms * 1e-3);
    if (ms < fastest) fastest = ms;
    if (least_kb == 0 || kb < least_kb) least_kb = kb;
  }
  state.counters["fastest_ms"] = fastest;
  state.counters["resident_MB"] = static_cast<double>(least_kb) / 1024.0;
}

void BM_Start_Up_To_The_Frame(benchmark::State& state) { Measure(state, "program"); }
void BM_Plain_Window_Yardstick(benchmark::State& state) { Measure(state, "window"); }

BENCHMARK(BM_Plain_Window_Yardstick)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Up_To_The_Frame)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
    return Run_Child(argv[2], std::atof(argv[3]), argc, argv);
  const ssize_t n = readlink("/proc/self/exe", self_path, sizeof self_path - 1);
  if (n <= 0) return 1;
  self_path[n] = '\0';
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
