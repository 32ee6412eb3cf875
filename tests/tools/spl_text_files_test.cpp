/*
 * Checks the text form of level and phase curves in both directions: the record's curves are
 * written as one row per FFT bin, and such files are read into the microphone or preamp array. The
 * readers match rows to bins by position, limit the phase and subtract the level of the first bin
 * above 1 kHz, so that bin becomes 0 dB. A bad file is refused with one message box and an
 * unchanged array, which sentinel values prove. SetUp must point mike_cal and preamp_cal at the
 * test's own arrays before a reader runs.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "tools/text_lines.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/records_test_support.h"
#include "support/scoped_global.h"
#include "records/shared_buffers.h"
#include "platform/scripted_modals.h"
#include "tools/spl_text_files.h"
#include "support/scoped_locale.h"

using records_test::Bound_Record;
using records_test::Read_Bytes;
using records_test::Temp_Folder;
using records_test::Write_Bytes;

namespace {

// With a spacing of 1.4648 Hz, bin 682 lies at 999.02 Hz and bin 683 at 1000.49 Hz. The readers
// use the level of this bin as the zero of the whole curve.
constexpr int kReferenceBin = 683;  // first bin above 1000 Hz at 48 kHz, N = 4096

std::string Text_Of(const std::function<std::string(int)>& line, int lines = FFT_BINS) {
  std::string out;
  for (int k = 0; k < lines; ++k) out += line(k);
  return out;
}

// The first column is the row number and not the bin's frequency; the reader still accepts the
// file, as it assigns rows by order. Levels cycle from 60.25 to 66.25 and phases from 0.50 to
// 89.50, so neighbouring rows differ.
std::string Good_Line(int k) {
  return std::to_string(k) + ".00    " + std::to_string(60 + k % 7) + ".25    " +
         std::to_string(k % 90) + ".50  \r\n";
}

class SPL_Text_Files_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 48000.0 / 32768.0);
    bin_freq_grid[0] = 0.01f;
    mike_cal = mike_.data();
    preamp_cal = preamp_.data();
    use_mike_cal = 1;
    use_preamp_cal = 0;
  }
  // TearDown runs before the members are destroyed, so the global pointers are cleared while the
  // vectors they point into still exist, and neither is left dangling for a later test.
  void TearDown() override {
    mike_cal = nullptr;
    preamp_cal = nullptr;
  }

  // -7 and 7 are exact as floats, so Mike_Untouched can compare without a tolerance, and a single
  // overwritten point makes it return false.
  void Fill_Sentinel() {
    for (auto& p : mike_) p = {-7.0f, 7.0f};
  }
  bool Mike_Untouched() const {
    for (const auto& p : mike_)
      if (p.Level_dB != -7.0f || p.Phase_Deg != 7.0f) return false;
    return true;
  }

  Scoped_Globals saved_{bin_freq_grid, use_mike_cal, use_preamp_cal};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  std::vector<Level_Phase_Point> mike_ = std::vector<Level_Phase_Point>(FFT_BINS);
  std::vector<Level_Phase_Point> preamp_ = std::vector<Level_Phase_Point>(FFT_BINS);
  Temp_Folder folder_;
  Scripted_Modals modals_;
};

TEST(SPL_Phase_Line, Prints_Two_Decimals_And_Fixed_Spacing_In_Any_Locale) {
  struct Case { double f, level, phase; const char* text; };
  // Values are rounded to the nearest hundredth: 1000.4999 becomes 1000.50 and -3.456 becomes
  // -3.46. Four spaces separate the columns, and two more precede the CR LF.
  const Case cases[] = {
      {0.01, 0.0, 0.0, "0.01    0.00    0.00  \r\n"},
      {1000.4999, -3.456, -179.994, "1000.50    -3.46    -179.99  \r\n"},
      {23999.27, 94.0, 12.5, "23999.27    94.00    12.50  \r\n"},
  };
  Scoped_Locale comma(LC_NUMERIC, "de_DE.UTF-8");
  for (const Case& c : cases) {
    std::string out;
    Append_SPL_Phase_Line(out, c.f, c.level, c.phase);
    EXPECT_EQ(out, c.text) << (comma.applied() ? "decimal-comma locale" : "C locale");
  }
}

TEST_F(SPL_Text_Files_Test, Calibration_Export_Reads_Back_Normalised_At_1kHz) {
  for (int k = 0; k < FFT_BINS; ++k)
    driver_->Mike_Calibration[k] = {70.0f + 0.001f * k, -170.0f + 0.0025f * k};
  driver_->Mike_Calibration[0] = {0.0f, 0.0f};
  const std::string path = folder_.File("mike.trg");
  ASSERT_EQ(Write_Calibration_File(nullptr, path), 1);

  const std::vector<unsigned char> bytes = Read_Bytes(path);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("0.01    0.00    0.00  \r\n", 0), 0u);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, static_cast<std::size_t>(FFT_BINS));

  ASSERT_EQ(Read_Mike_Curve_File(nullptr, path), 1);
  EXPECT_TRUE(modals_.boxes.empty());
  // The file holds two decimals, so the reader subtracts the rounded level: 70 + 0.683 is written
  // as 70.68. Bin 500 with its 70.50 therefore comes back as about -0.18.
  const float reference = std::round(driver_->Mike_Calibration[kReferenceBin].Level_dB * 100) / 100;
  EXPECT_EQ(mike_[kReferenceBin].Level_dB, 0.0f);
  // The tolerance covers the half hundredth lost in printing plus a little float error.
  for (int k : {1, 500, 70000, FFT_BINS - 2}) {
    EXPECT_NEAR(mike_[k].Phase_Deg, driver_->Mike_Calibration[k].Phase_Deg, 0.0051) << k;
    EXPECT_NEAR(mike_[k].Level_dB, driver_->Mike_Calibration[k].Level_dB - reference, 0.0051) << k;
  }
  // The last point is compared with its neighbour and not with its own source value, which is why
  // the loop above ends at FFT_BINS - 2.
  EXPECT_EQ(mike_[FFT_BINS - 1].Level_dB, mike_[FFT_BINS - 2].Level_dB);
  EXPECT_EQ(mike_[FFT_BINS - 1].Phase_Deg, mike_[FFT_BINS - 2].Phase_Deg);
}

TEST_F(SPL_Text_Files_Test, Response_Export_Writes_The_Measured_Curve_And_Reads_As_Preamp) {
  for (int k = 0; k < FFT_BINS; ++k) {
    driver_->Lin_SPL[k] = 85.0f;
    driver_->Lin_Phase[k] = k % 2 ? 45.0f : -45.0f;
  }
  // Raising the reference bin alone by 3 dB makes the other bins read back as 85 - 88 = -3, and
  // the alternating phase would reveal rows shifted by one.
  driver_->Lin_SPL[kReferenceBin] = 88.0f;
  const std::string path = folder_.File("response.txt");
  ASSERT_EQ(Write_SPL_Phase_File(nullptr, path), 1);
  ASSERT_EQ(Read_Preamp_Curve_File(nullptr, path), 1);
  EXPECT_EQ(preamp_[kReferenceBin].Level_dB, 0.0f);
  EXPECT_FLOAT_EQ(preamp_[10].Level_dB, -3.0f);
  EXPECT_FLOAT_EQ(preamp_[10].Phase_Deg, -45.0f);
  EXPECT_FLOAT_EQ(preamp_[11].Phase_Deg, 45.0f);
}

TEST_F(SPL_Text_Files_Test, Calibration_Export_Needs_Exactly_One_Curve_Chosen) {
  for (auto [mike, preamp] : {std::pair{0, 0}, std::pair{1, 1}}) {
    use_mike_cal = mike;
    use_preamp_cal = preamp;
    const std::string path = folder_.File("none.trg");
    EXPECT_EQ(Write_Calibration_File(nullptr, path), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  ASSERT_EQ(modals_.boxes.size(), 2u);
  EXPECT_EQ(modals_.boxes[0].text, "Please Select Either Mike File Or Preamp File For Saving");
  EXPECT_EQ(modals_.boxes[0].caption, "TQ Message");
}

TEST_F(SPL_Text_Files_Test, Failed_Writes_And_Missing_Files_Show_The_Path) {
  const std::string bad = folder_.File("no-such-folder/out.trg");
  EXPECT_EQ(Write_SPL_Phase_File(nullptr, bad), 0);
  // The sentinel guards the two reads that follow. A failed write adds the system's reason below
  // the path, while a missing input file shows the path alone.
  Fill_Sentinel();
  const std::string missing = folder_.File("missing.trg");
  EXPECT_EQ(Read_Mike_Curve_File(nullptr, missing), 0);
  EXPECT_EQ(Read_Mike_Curve_File(nullptr, folder_.path()), 0) << "a folder is no file";
  ASSERT_EQ(modals_.boxes.size(), 3u);
  EXPECT_EQ(modals_.boxes[0].text, bad + "\n\nNo such file or directory");
  EXPECT_EQ(modals_.boxes[1].text, missing);
  EXPECT_EQ(modals_.boxes[1].caption, "TQ Message");
  EXPECT_EQ(modals_.boxes[1].style, MB_OK | MB_ICONWARNING);
  EXPECT_TRUE(Mike_Untouched());
}

TEST_F(SPL_Text_Files_Test, Bad_Files_Are_Refused_And_Change_Nothing) {
  const std::string good = Text_Of(Good_Line);
  struct Case { const char* name; std::string text; };
  // Except in the empty and short texts, the defect comes first and a complete curve follows, so
  // too few rows cannot be the reason for the refusal. The binary text is a valid row of 14
  // characters plus 4 control bytes, hence the length 18. The 2000 blanks have no line end and so
  // lengthen the first good row. The over-long number is 1e38, which a float can hold, so its 39
  // digits are what is refused, while 1E99 is short but beyond the float range.
  const Case cases[] = {
      {"empty", ""},
      {"binary", std::string("0.01 1.0 2.0\r\n\0\0\x01\x02", 18) + good},
      {"short", Text_Of(Good_Line, 100)},
      {"stray letter in a row", "100.00 E 4.00\r\n" + good},
      {"two columns", "100.00    3.00\r\n" + good},
      {"four columns", "100.00 3.00 4.00 5.00\r\n" + good},
      {"stray minus", "100.00 - 4.00\r\n" + good},
      {"over-long line", std::string(2000, ' ') + good},
      {"over-long number", "1" + std::string(38, '0') + " 1.0 2.0\r\n" + good},
      {"number out of range", "1E99 1.0 2.0\r\n" + good},
  };
  for (const Case& c : cases) {
    Fill_Sentinel();
    modals_.boxes.clear();
    const std::string path = folder_.File("bad.trg");
    Write_Bytes(path, c.text.data(), c.text.size());
    EXPECT_EQ(Read_Mike_Curve_File(nullptr, path), 0) << c.name;
    ASSERT_EQ(modals_.boxes.size(), 1u) << c.name;
    EXPECT_EQ(modals_.boxes[0].text.rfind(path + "\n\n", 0), 0u) << c.name;
    EXPECT_TRUE(Mike_Untouched()) << c.name;
  }
}

TEST_F(SPL_Text_Files_Test, Reader_Clamps_Phases_Skips_Wordy_Lines_And_Ignores_The_Locale) {
  std::string text = "freq db deg\r\n\r\n";  // no number characters: nothing to read
  text += "0.01    0.00    190.00  \r\n";
  text += "1.46    0.50    -200.00  \r\n";
  // The two rows above and FFT_BINS - 2 here give exactly one full curve. The repeated 2.0 shows
  // that the frequency column does not choose the bin.
  text += Text_Of([](int) { return std::string("2.0    1.5    -12.25  \r\n"); }, FFT_BINS - 2);
  text += "extra 1 2 3\r\n";  // lines past the curve are not read
  const std::string path = folder_.File("clamp.txt");
  Write_Bytes(path, text.data(), text.size());
  bool comma_locale = false;
  int result = 0;
  {
    // Parsing that follows a decimal-comma locale would stop at the point and read -12.25 as -12.
    // The inner block ends the locale before the checks run.
    Scoped_Locale comma(LC_NUMERIC, "de_DE.UTF-8");
    comma_locale = comma.applied();
    result = Read_Preamp_Curve_File(nullptr, path);
  }
  ASSERT_EQ(result, 1) << (modals_.boxes.empty() ? "" : modals_.boxes[0].text);
  EXPECT_FLOAT_EQ(preamp_[0].Phase_Deg, 179.9f);
  EXPECT_FLOAT_EQ(preamp_[1].Phase_Deg, -179.9f);
  EXPECT_FLOAT_EQ(preamp_[2].Phase_Deg, -12.25f) << (comma_locale ? "comma locale" : "C");
  EXPECT_FLOAT_EQ(preamp_[0].Level_dB, -1.5f);
}

// Curves written by other programs: header and comment lines, exponents in either case, and
// lines ended by LF alone.
TEST_F(SPL_Text_Files_Test, Reader_Takes_Other_Programs_Curves) {
  // Digits inside a comment line, such as 1234 and 2024 here, must not turn it into a data row.
  std::string text = "FREQUENCY LEVEL PHASE\r\n* calibration of mic 1234\n# 2024\n; note\n";
  text += "1.0e-02 2.5E+00 1.0e+01\n";
  text += Text_Of([](int) { return std::string("2.0    1.5    -12.25\n"); }, FFT_BINS - 1);
  const std::string path = folder_.File("other.frd");
  Write_Bytes(path, text.data(), text.size());
  ASSERT_EQ(Read_Preamp_Curve_File(nullptr, path), 1)
      << (modals_.boxes.empty() ? "" : modals_.boxes[0].text);
  EXPECT_FLOAT_EQ(preamp_[0].Level_dB, 1.0f) << "2.5 less the 1.5 of the bin above 1 kHz";
  EXPECT_FLOAT_EQ(preamp_[0].Phase_Deg, 10.0f);
  EXPECT_FLOAT_EQ(preamp_[1].Phase_Deg, -12.25f);
}

TEST_F(SPL_Text_Files_Test, Choosers_Use_Their_Filters_And_Refuse_Long_Paths) {
  const std::string path = folder_.File("curve.trg");
  const std::string text = Text_Of(Good_Line);
  Write_Bytes(path, text.data(), text.size());
  char file[CURVE_FILE_BUFFER_SIZE] = "offered.trg";
  char title[CURVE_FILE_BUFFER_SIZE] = "";

  Init_Mike_Curve_Dialog(nullptr);
  // Answers are used in order. The 3000 characters do not fit the buffer, so the first call shows
  // a box and leaves the offered name in place; the second call takes the real path and reads the
  // curve.
  modals_.open_answers.push_back(std::string(3000, 'a'));
  modals_.open_answers.push_back(path);
  Choose_Mike_Curve_File(nullptr, file, title);
  EXPECT_STREQ(file, "offered.trg") << "a too long path leaves the buffers";
  ASSERT_EQ(modals_.boxes.size(), 1u);
  Choose_Mike_Curve_File(nullptr, file, title);
  EXPECT_EQ(std::string(file), path);
  EXPECT_STREQ(title, "curve.trg");
  EXPECT_FLOAT_EQ(mike_[kReferenceBin].Level_dB, 0.0f);
  ASSERT_EQ(modals_.open_requests.size(), 2u);
  const File_Dialog_Request& open = modals_.open_requests[0];
  EXPECT_EQ(open.initial_path, "offered.trg");
  EXPECT_TRUE(open.prompt_create);
  ASSERT_EQ(open.filter.size(), 3u);
  EXPECT_EQ(open.filter[0].first, "Target Files (*.TRG)");
  EXPECT_EQ(open.filter[1].second, "*.txt");

  Init_SPL_Phase_Save_Dialog(nullptr);
  const std::string out = folder_.File("export.trg");
  modals_.save_answers.push_back(out);
  char short_title[SPL_PHASE_TITLE_SIZE] = "";
  Choose_SPL_Phase_Export_File(nullptr, file, short_title);
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_STREQ(short_title, "export.trg");
  ASSERT_EQ(modals_.save_requests.size(), 1u);
  EXPECT_TRUE(modals_.save_requests[0].prompt_overwrite);
  EXPECT_EQ(modals_.save_requests[0].filter[0].first, "Export SPL/Phase (*.TRG)");
}

}  // namespace

namespace {

// A line whose first character other than a blank cannot begin a number is a header line:
// the quoted sensitivity line of a measurement microphone's calibration file among them.
TEST_F(SPL_Text_Files_Test, Header_Lines_Are_Those_No_Number_Can_Begin) {
  // A digit, a sign or a decimal point can begin a number, and leading blanks are passed over. A
  // line of blanks alone is no header either.
  const struct {
    const char* line;
    bool header;
  } cases[] = {{"\"Sens Factor =-1.5dB, SERNO: 7001234\"", true}, {"  'quoted'", true},
               {"Freq(Hz) SPL(dB) Phase", true},                 {"* comment", true},
               {"(Hz) (dB)", true},                               {"[data]", true},
               {"20.0 -1.5 0", false},                            {"  -3 1 2", false},
               {"+4 1 2", false},                                 {".5 1 2", false},
               {"   ", false}};
  for (const auto& c : cases) {
    const std::string line = c.line;
    EXPECT_EQ(Is_Comment_Line(line.data(), Text_Line{0, line.size(), line.size()}), c.header) << c.line;
  }
  // The file as the microphone's maker ships it reads without erasing its first line.
  const std::string file = "\"Sens Factor =-1.5dB, SERNO: 7001234\"\r\n" + Text_Of(Good_Line);
  const std::string path = folder_.File("7001234.txt");
  Write_Bytes(path, file.data(), file.size());
  Fill_Sentinel();
  // The quoted line contains -1.5 and 7001234 but is skipped whole, so the curve is filled from
  // the rows of Good_Line alone.
  EXPECT_EQ(Read_Mike_Curve_File(nullptr, path), 1) << (modals_.boxes.empty() ? "" : modals_.boxes[0].text);
  EXPECT_FALSE(Mike_Untouched());
}

}  // namespace
