#pragma once
// Sets a global for the length of a scope and puts the old value back when it ends, so a
// test that changes shared state never leaks it into the next test:
//
//   Scoped_Global guard(playing_flag, 1);
//   Scoped_Global keep(block_size);        // only restore whatever the test writes
#include <atomic>
#include <cstddef>
#include <cstring>
#include <utility>

template <typename T>
class Scoped_Global {
 public:
  explicit Scoped_Global(T& variable) : variable_(variable), saved_(variable) {}
  template <typename U>
  Scoped_Global(T& variable, U&& value) : variable_(variable), saved_(variable) {
    variable_ = std::forward<U>(value);
  }
  ~Scoped_Global() { variable_ = std::move(saved_); }
  Scoped_Global(const Scoped_Global&) = delete;
  Scoped_Global& operator=(const Scoped_Global&) = delete;

 private:
  T& variable_;
  T saved_;
};

// The same for a global array (a table of buffer pointers, say): the whole array is kept.
template <typename T, std::size_t N>
class Scoped_Global<T[N]> {
 public:
  explicit Scoped_Global(T (&variable)[N]) : variable_(variable) {
    std::memcpy(saved_, variable, sizeof saved_);
  }
  ~Scoped_Global() { std::memcpy(variable_, saved_, sizeof saved_); }
  Scoped_Global(const Scoped_Global&) = delete;
  Scoped_Global& operator=(const Scoped_Global&) = delete;

 private:
  T (&variable_)[N];
  T saved_[N];
};

// The same for the atomics the audio threads read (playing_flag, master_gain, ...).
template <typename T>
class Scoped_Global<std::atomic<T>> {
 public:
  explicit Scoped_Global(std::atomic<T>& variable) : variable_(variable), saved_(variable.load()) {}
  template <typename U>
  Scoped_Global(std::atomic<T>& variable, U&& value) : variable_(variable), saved_(variable.load()) {
    variable_.store(static_cast<T>(value));
  }
  ~Scoped_Global() { variable_.store(saved_); }
  Scoped_Global(const Scoped_Global&) = delete;
  Scoped_Global& operator=(const Scoped_Global&) = delete;

 private:
  std::atomic<T>& variable_;
  T saved_;
};
