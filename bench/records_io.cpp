// Saving and loading a whole project image (303 MB), against a plain copy of a file of the
// same size on the same disk (read it whole, write it whole, flush to disk). The counter
// "ratio" is (save + load) / copy; the aim is 1.5 or better.
//
// The files go to $TQ_BENCH_DIR (default: the system temporary folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "records/project_file.h"
#include "records/shared_buffers.h"

namespace {

std::string Bench_Folder() {
  const char* dir = std::getenv("TQ_BENCH_DIR");
  return dir ? dir : std::filesystem::temp_directory_path().string();
}

// The records a project save and load touch, allocated once and filled so that every page
// is resident (as in a program that has worked on a design).
void Prepare_Records() {
  if (pr_file != nullptr) return;
  pr_file = static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)));
  for (Channel_Record*& c : channel_records) {
    c = static_cast<Channel_Record*>(std::malloc(sizeof(Channel_Record)));
    std::memset(c, 0x3C, sizeof(Channel_Record));
  }
  for (float*& b : ir_export_buffers) b = static_cast<float*>(std::calloc(IR_EXPORT_FLOATS, 4));
  std::memset(pr_file, 0x11, sizeof(Project_Record));
  Default_Project_Settings(*pr_file);
}

double Seconds_Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The yardstick: read `from` whole into memory, write it whole to `to`, flush, close.
bool Plain_Copy(const std::string& from, const std::string& to, std::vector<char>& buffer) {
  const int in = ::open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(in, buffer.data() + got, buffer.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(in);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return false;
  std::size_t put = 0;
  while (put < got) {
    const ssize_t n = ::write(out, buffer.data() + put, got - put);
    if (n <= 0) break;
    put += static_cast<std::size_t>(n);
  }
  const bool ok = put == got && ::fsync(out) == 0;
  return ::close(out) == 0 && ok;
}

void BM_Project_Save_Load_Vs_Plain_Copy(benchmark::State& state) {
  Prepare_Records();
  const std::string folder = Bench_Folder();
  const std::string project = folder + "/tq_bench_project.hif";
  const std::string copy = folder + "/tq_bench_copy.hif";
  std::vector<char> buffer(PROJECT_FILE_SIZE);
  double save = 0, load = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!Store_Project_File(nullptr, project.c_str())) state.SkipWithError("save failed");
    save += Seconds_Since(t0);
    t0 = std::chrono::steady_clock::now();
    if (!Load_Project_File(nullptr, project.c_str())) state.SkipWithError("load failed");
    load += Seconds_Since(t0);
    t0 = std::chrono::steady_clock::now();
    if (!Plain_Copy(project, copy, buffer)) state.SkipWithError("copy failed");
    plain += Seconds_Since(t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_s"] = save / n;
  state.counters["load_s"] = load / n;
  state.counters["copy_s"] = plain / n;
  state.counters["ratio"] = plain > 0 ? (save + load) / plain : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(n * 2 * PROJECT_FILE_SIZE));
  std::filesystem::remove(project);
  std::filesystem::remove(copy);
}
BENCHMARK(BM_Project_Save_Load_Vs_Plain_Copy)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
