// Numbers from files that become indexes: the room-EQ location file's trailer ("9e99",
// "nan", "-1e99") and the preferences' window-width text. The sanitizer build reads each
// fixture without a report; the trailer is refused, the width saturates.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

#include "measure/room_eq_location.h"
#include "measure/time_windows.h"
#include "records/records_test_support.h"

namespace {

struct Trailer_Case {
  const char* name;
  const char rate[5], length[5];
  Saved_Capture_File::Outcome outcome;
};
void PrintTo(const Trailer_Case& c, std::ostream* out) { *out << c.name; }

class Location_Trailers : public ::testing::TestWithParam<Trailer_Case> {};

// A field reads as the saturated integer of its leading digits ("nan" has none: 0).
TEST_P(Location_Trailers, ReadAsSaturatedIntegers) {
  records_test::Temp_Folder dir;
  const std::string path = dir.File("Front_Left_L1.res");
  std::vector<char> file(1054007);  // a 16-bit capture with the short trailer
  std::memcpy(file.data() + 1053999, GetParam().rate, 4);
  std::memcpy(file.data() + 1054003, GetParam().length, 4);
  records_test::Write_Bytes(path, file.data(), file.size());
  const Saved_Capture_File saved = Read_Saved_Capture_File(path, 0);
  EXPECT_EQ(saved.outcome, GetParam().outcome);
  if (GetParam().outcome == Saved_Capture_File::refused)
    EXPECT_EQ(saved.message, "This IR File is NOT Recognized");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Location_Trailers,
                         ::testing::Values(Trailer_Case{"Exponent_Rate", "9e99", "1   ", Saved_Capture_File::refused},
                                           Trailer_Case{"NaN_Length", "1   ", "nan ", Saved_Capture_File::loaded},
                                           Trailer_Case{"Negative_Exponent", "-1e9", "2   ", Saved_Capture_File::refused},
                                           Trailer_Case{"Huge_Digits", "9999", "8888", Saved_Capture_File::refused}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Location_Trailers, AGoodTrailerLoads) {
  records_test::Temp_Folder dir;
  const std::string path = dir.File("Centre_L2.res");
  std::vector<char> file(1054007);
  std::memcpy(file.data() + 1053999, "5   3   ", 8);  // a rate digit 5 reads as 48,000 Hz
  records_test::Write_Bytes(path, file.data(), file.size());
  const Saved_Capture_File saved = Read_Saved_Capture_File(path, 0);
  ASSERT_EQ(saved.outcome, Saved_Capture_File::loaded) << saved.message;
  EXPECT_EQ(saved.rate, 1);
  EXPECT_EQ(saved.length, 3);
}

// The preferences' window width as the time windows read it: texts no edit writes give
// finite windows.
TEST(Window_Width_Text, NumbersNoEditWritesGiveFiniteWindows) {
  std::vector<float> window(TIME_WINDOW_CLEARED), in_window(TIME_WINDOW_CLEARED);
  for (const char* text : {"9e99", "nan", "-1e99", "inf", "2147483648"}) {
    char field[11] = {};
    std::strncpy(field, text, sizeof field - 1);
    Fill_Time_Windows(14, field, sizeof field, 5, window.data(), in_window.data());
    for (std::size_t i = 0; i < window.size(); ++i) {
      ASSERT_TRUE(std::isfinite(window[i])) << text << " at " << i;
      ASSERT_TRUE(std::isfinite(in_window[i])) << text << " at " << i;
    }
  }
}

}  // namespace
