#pragma once
// Puts globals back when a scope ends, so a test that changes shared state never leaks it
// into the next test. One global:
//
//   Scoped_Global guard(playing_flag, 1);
//   Scoped_Global keep(block_size);        // only restore whatever the test writes
//
// Several at once, as a fixture member (it is built before SetUp and undone after TearDown):
//
//   Scoped_Globals saved_{block_size, TQ_Buffer_Size, window_placement};
#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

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

// The same for the atomics the audio threads read (playing_flag, engine_controls.master_gain, ...).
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

// Several globals, each put back byte for byte. Only for trivially copyable globals (values,
// pointers, records, arrays of them); the copies live on the heap, so a large table such as a
// frequency grid costs no stack. Restored in reverse order, so a global named twice ends with
// the value it had first.
class Scoped_Globals {
 public:
  template <typename... T>
  explicit Scoped_Globals(T&... globals) {
    saved_.reserve(sizeof...(T));
    (Save(globals), ...);
  }
  ~Scoped_Globals() {
    for (auto s = saved_.rbegin(); s != saved_.rend(); ++s)
      std::memcpy(s->where, s->bytes.data(), s->bytes.size());
  }
  Scoped_Globals(const Scoped_Globals&) = delete;
  Scoped_Globals& operator=(const Scoped_Globals&) = delete;

 private:
  struct Saved {
    void* where;
    std::vector<unsigned char> bytes;
  };
  template <typename T>
  void Save(T& global) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain data is restored byte for byte");
    const auto* first = reinterpret_cast<const unsigned char*>(&global);
    saved_.push_back({static_cast<void*>(&global), {first, first + sizeof(T)}});
  }
  std::vector<Saved> saved_;
};
