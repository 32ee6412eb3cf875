// The special-file table of the measurement imports (IR text, IR WAV, .RES capture, room-EQ
// location file): each special file is refused with a message within a second and leaves
// the channels and the capture buffer as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "measure/ir_imports.h"
#include "measure/raw_capture_file.h"
#include "measure/room_eq_location.h"
#include "platform/scripted_modals.h"
#include "support/hostile_files.h"

namespace {

// One import under test. refused_unchanged returns true only if the load failed, gave a message
// and, where the caller passes a buffer, left the marked values in it alone.
struct Loader {
  const char* name;
  const char* extension;
  std::function<bool(const std::string& path)> refused_unchanged;
};

constexpr float kSentinel = 12345.0f;

const Loader kLoaders[] = {
    {"IR_Text", "txt",
     [](const std::string& path) {
       std::unique_ptr<float[]> in(new float[IR_CHANNEL_SAMPLES]), ref(new float[IR_CHANNEL_SAMPLES]);
       // The arrays are not initialised, so just these two marked samples may be read afterwards.
       in[0] = ref[52] = kSentinel;
       const IR_Text_Import import = Import_IR_Text(path, in.get(), ref.get());
       return !import.ok && import.message.text.find(path) != std::string::npos &&
              in[0] == kSentinel && ref[52] == kSentinel;
     }},
    {"IR_Wav", "wav",
     [](const std::string& path) {
       const IR_Wav_File wav = Read_IR_Wav(path);
       return !wav.ok && !wav.message.empty() && wav.data.empty();
     }},
    {"RES_Capture", "res",
     [](const std::string& path) {
       std::unique_ptr<std::uint8_t[]> capture(new std::uint8_t[MLS_CAPTURE_BYTES]());
       // The rest of the buffer is zero, so a non-zero mark also reveals a load that clears the
       // buffer before it fails.
       capture[0] = 0x5A;
       const Raw_Capture_Load load = Load_Raw_Capture_File(path, 0, capture.get());
       return !load.ok && !load.message.empty() && capture[0] == 0x5A;
     }},
    {"Room_EQ_Location", "res",
     [](const std::string& path) {
       // This reader returns its result and takes no buffer, so outcome and message are all there
       // is to check.
       const Saved_Capture_File saved = Read_Saved_Capture_File(path, 0);
       return saved.outcome != Saved_Capture_File::loaded && !saved.message.empty();
     }},
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes of the struct.
void PrintTo(const Loader& loader, std::ostream* out) { *out << loader.name; }

class Measure_Special_Files
    : public ::testing::TestWithParam<std::tuple<hostile::Special_Case, Loader>> {};

TEST_P(Measure_Special_Files, AreRefusedWithAMessageWithinASecond) {
  const auto& [special, loader] = GetParam();
  Scripted_Modals modals;
  hostile::Expect_Refused_Within_A_Second(
      special, loader.name, loader.extension,
      [&](const std::string& picked) { return loader.refused_unchanged(picked); });
}

// Combine pairs each special case with each loader, so a new entry in either table is tested
// without further code.
INSTANTIATE_TEST_SUITE_P(
    Table, Measure_Special_Files,
    ::testing::Combine(::testing::ValuesIn(hostile::SPECIAL_CASES), ::testing::ValuesIn(kLoaders)),
    [](const auto& info) {
      // Test names must be unique and consist of letters, digits and underscores, which also binds
      // the names in both tables.
      return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

}  // namespace
