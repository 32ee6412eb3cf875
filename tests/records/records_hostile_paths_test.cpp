// The special-file table of the record loaders (project, driver, preferences): a FIFO, a
// folder, a link to /dev/zero, a link loop, a missing file, a sparse file larger than memory
// and a file cut short while it is read are each refused with a box within a second, and
// the record in memory stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/scripted_modals.h"
#include "records/diffraction_record.h"
#include "records/driver_file.h"
#include "records/driver_record.h"
#include "records/preferences_file.h"
#include "records/preferences_record.h"
#include "records/project_file.h"
#include "records/project_record.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "support/hostile_files.h"

using records_test::Bound_Record;

namespace {

// The bytes of a record a refused load must leave alone: the start and the end of it.
template <class T>
std::vector<unsigned char> Ends_Of(const T& record, std::size_t span = 8192) {
  const auto* p = reinterpret_cast<const unsigned char*>(&record);
  std::vector<unsigned char> ends(p, p + span);
  ends.insert(ends.end(), p + sizeof(T) - span, p + sizeof(T));
  return ends;
}

struct Loader {
  const char* name;
  const char* extension;
  std::function<bool(const std::string& path)> refused_unchanged;
};

const Loader kLoaders[] = {
    {"Project", "hif",
     [](const std::string& path) {
       Bound_Record<Project_Record> project(pr_file);
       Default_Project_Settings(*pr_file);
       const auto before = Ends_Of(*pr_file);
       return Load_Project_File(nullptr, path.c_str()) == 0 && Ends_Of(*pr_file) == before;
     }},
    {"Driver", "wfr",
     [](const std::string& path) {
       Bound_Record<Driver_Record> driver(TQ_Driver_Data);
       Bound_Record<Diffraction_Record> baffle(diffraction_record);
       Default_Driver_Record(*TQ_Driver_Data);
       const auto before = Ends_Of(*TQ_Driver_Data);
       return Load_Driver_File(nullptr, path.c_str()) == 0 && Ends_Of(*TQ_Driver_Data) == before;
     }},
    {"Preferences", "pre",
     [](const std::string& path) {
       Bound_Record<Preferences_Record> preferences(pref_data);
       Default_Preferences(*pref_data);
       const auto before = Ends_Of(*pref_data);
       return Read_Preferences_File(path.c_str()) == 0 && Ends_Of(*pref_data) == before;
     }},
};

void PrintTo(const Loader& loader, std::ostream* out) { *out << loader.name; }

class Records_Special_Files
    : public ::testing::TestWithParam<std::tuple<hostile::Special_Case, Loader>> {};

TEST_P(Records_Special_Files, AreRefusedWithABoxWithinASecond) {
  const auto& [special, loader] = GetParam();
  Scripted_Modals modals;
  hostile::Expect_Refused_Within_A_Second(
      special, loader.name, loader.extension,
      [&](const std::string& picked) { return loader.refused_unchanged(picked); });
  if (IsSkipped()) return;
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_FALSE(modals.boxes[0].text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Records_Special_Files,
    ::testing::Combine(::testing::ValuesIn(hostile::SPECIAL_CASES), ::testing::ValuesIn(kLoaders)),
    [](const auto& info) {
      return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

}  // namespace
