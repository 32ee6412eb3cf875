#pragma once
// A zeroed buffer put in place of a shared buffer pointer for one test and put back after.
#include <cstdlib>

#include "support/scoped_global.h"

template <typename T>
struct Test_Buffer {
  Test_Buffer(T*& global, std::size_t count)
      : memory(static_cast<T*>(std::calloc(count, sizeof(T)))), guard(global, memory) {}
  ~Test_Buffer() { std::free(memory); }
  T* memory;
  Scoped_Global<T*> guard;
};
