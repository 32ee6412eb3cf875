// The special-file table of the text readers (the import converters' and the SPL/phase and
// calibration curves'): each special file is refused with a message within a second and the
// calibration curve in memory stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scripted_modals.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "support/hostile_files.h"
#include "tools/spl_text_files.h"
#include "tools/spl_text_read_file.h"

namespace {

// One text reader under test. The function returns true when the file was refused and what the
// reader guards is as it should be afterwards.
struct Loader {
  const char* name;
  const char* extension;
  std::function<bool(const std::string& path, Scripted_Modals& modals)> refused_unchanged;
};

const Loader kLoaders[] = {
    {"Text_File", "txt",
     [](const std::string& path, Scripted_Modals&) {
       // Starts filled, so a refusal must both return a message and empty the buffer.
       std::vector<char> data(3, 'x');
       return !Read_Text_File(path, &data).empty() && data.empty();
     }},
    {"Mike_Calibration", "trg",
     [](const std::string& path, Scripted_Modals& modals) {
       // Recognisable values at both ends show a partial load, whether it starts at the front or
       // reaches the last point.
       std::vector<Level_Phase_Point> curve(FFT_BINS, Level_Phase_Point{7.0f, 8.0f});
       mike_cal = curve.data();
       const bool refused = Read_Mike_Curve_File(nullptr, path) == 0;
       // Unbound before the local curve is freed.
       mike_cal = nullptr;
       // Exactly one message, and it must name the refused path.
       return refused && modals.boxes.size() == 1 &&
              modals.boxes[0].text.find(path) != std::string::npos &&
              curve[0].Level_dB == 7.0f && curve[FFT_BINS - 1].Phase_Deg == 8.0f;
     }},
};

// Makes failure reports show the reader's name instead of raw bytes.
void PrintTo(const Loader& loader, std::ostream* out) { *out << loader.name; }

class Tools_Special_Files
    : public ::testing::TestWithParam<std::tuple<hostile::Special_Case, Loader>> {};

TEST_P(Tools_Special_Files, AreRefusedWithAMessageWithinASecond) {
  const auto& [special, loader] = GetParam();
  // Fresh for each pairing, so the count of boxes starts at zero.
  Scripted_Modals modals;
  hostile::Expect_Refused_Within_A_Second(
      special, loader.name, loader.extension,
      [&](const std::string& picked) { return loader.refused_unchanged(picked, modals); });
}

// Pairs each special file with each reader; the tuple holds the file first, the reader second.
INSTANTIATE_TEST_SUITE_P(
    Table, Tools_Special_Files,
    ::testing::Combine(::testing::ValuesIn(hostile::SPECIAL_CASES), ::testing::ValuesIn(kLoaders)),
    [](const auto& info) {
      return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

}  // namespace
