#pragma once
// Records and buffers for the tests of the settings and plot windows: only what a test
// touches is allocated (zeroed, lazily), and every pointer is put back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "records/driver_record.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

namespace windows_test {

template <typename T>
T* Zeroed() {
  return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// Gives pr_file, TQ_Driver_Data and pref_data their own zeroed records for one test.
class Records_Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pr_file = Zeroed<Project_Record>();
    TQ_Driver_Data = Zeroed<Driver_Record>();
    pref_data = Zeroed<Preferences_Record>();
    ASSERT_NE(pr_file, nullptr);
    ASSERT_NE(TQ_Driver_Data, nullptr);
    ASSERT_NE(pref_data, nullptr);
  }
  void TearDown() override {
    std::free(pr_file);
    std::free(TQ_Driver_Data);
    std::free(pref_data);
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
    restore_.clear();
  }

  // Points `*slot` at `bytes` zeroed bytes for this test.
  template <typename T>
  T* Allocate(T** slot, std::size_t bytes) {
    T* saved = *slot;
    *slot = static_cast<T*>(std::calloc(1, bytes));
    restore_.push_back([slot, saved] {
      std::free(*slot);
      *slot = saved;
    });
    return *slot;
  }

 private:
  Scoped_Globals saved_{pr_file, TQ_Driver_Data, pref_data};
  std::vector<std::function<void()>> restore_;
};

}  // namespace windows_test
