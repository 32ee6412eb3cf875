#pragma once
// Waits (bounded) until a condition holds, for tests whose audio threads get somewhere by
// themselves: the limit only ends a test that would otherwise hang, it measures nothing.
#include <chrono>
#include <thread>

template <typename Condition>
bool Eventually_Holds(Condition condition, int limit_ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
