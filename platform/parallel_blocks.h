#pragma once
// A parallel loop over blocks of work for the long computations of the UI thread: every
// thread, the caller included, takes the next block until none is left, so the blocks may be
// of any cost. Each block's result must not depend on which thread ran it.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Runs task(b) for b = 0 .. blocks - 1 on `threads` threads (0 or less: one per core) and
// returns when all are done.
template <typename Task>
void Run_Blocks_In_Parallel(int blocks, int threads, Task task) {
  if (blocks <= 0) return;
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, blocks);
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int b; (b = next.fetch_add(1)) < blocks;) task(b);
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}
