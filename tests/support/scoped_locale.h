#pragma once
// Switches one locale category for a scope and puts the previous setting back, so a test
// run under a decimal-comma locale cannot leave it behind for the next test.
#include <clocale>
#include <string>

class Scoped_Locale {
 public:
  Scoped_Locale(int category, const char* name) : category_(category) {
    const char* current = std::setlocale(category, nullptr);
    saved_ = current ? current : "C";
    applied_ = std::setlocale(category, name) != nullptr;
  }
  ~Scoped_Locale() { std::setlocale(category_, saved_.c_str()); }
  Scoped_Locale(const Scoped_Locale&) = delete;
  Scoped_Locale& operator=(const Scoped_Locale&) = delete;

  // False when the locale is not installed (nothing changed then).
  bool applied() const { return applied_; }

 private:
  int category_;
  std::string saved_;
  bool applied_ = false;
};
