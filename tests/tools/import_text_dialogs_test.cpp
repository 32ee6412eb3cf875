/*
 * Drives the IMP, LMS and CLIO text import dialogs end to end and checks what lands in the driver
 * record. A test queues a script in modals_ before it calls a Run or Choose function; the script
 * plays the user while the dialog is open, and boxes, dialogs and file requests are collected for
 * checking afterwards. SetUp presets both level curves to 77 dB and the impedance entry to 5, so a
 * refused import shows as unchanged values and a successful one as new levels and an entry of 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/preferences_record.h"
#include "records/records_test_support.h"
#include "support/scoped_global.h"
#include "records/shared_buffers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "tools/import_text_dialogs.h"

using records_test::Bound_Record;
using records_test::Temp_Folder;
using records_test::Write_Bytes;

namespace {

class Import_Dialog_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log grid runs from 10 Hz at index 0 to 24000 Hz at index 3099, the linear bins in steps
    // of 48000 / 32768 = 1.4648 Hz. The cell and bin numbers expected in the tests follow from
    // these two formulas.
    for (int k = 0; k < LOG_GRID_POINTS; ++k)
      log_freq_grid[k] = static_cast<float>(10.0 * std::pow(2400.0, k / 3099.0));
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 48000.0 / 32768.0);
    bin_freq_grid[0] = 0.01f;
    block_size = 4096;
    const std::int32_t include[5] = {1, 1, 1, 0, 0};
    std::memcpy(prefs_->Import_Include_Columns, include, sizeof include);
    prefs_->Import_Skip_Lines = 2;
    prefs_->Import_Column_Count = 3;
    for (int k = 0; k < DRIVER_LOG_POINTS; ++k) driver_->Log_SPL[k] = 77.0f;
    for (int k = 0; k < DRIVER_BINS; ++k) driver_->Lin_SPL[k] = 77.0f;
    std::strcpy(driver_->Delay, "0");
    std::strcpy(driver_->Scale, "0");
    std::strcpy(driver_->Efficiency, "90");
    driver_->dr.Impedance_Data() = 5;
    // The log cell around 1 kHz gets rows of 0 and -2 dB.
    while (log_freq_grid[cell_ + 1] < 1000.0f) ++cell_;
    // The loop stops with cell_ just below 1000 Hz and cell_ + 1 at or above it. The cell is about
    // 2.5 Hz wide, so rows at 0.2 and 0.6 of its width both fall inside, even when printed with
    // four decimals, and average to -1 dB.
    const double low = log_freq_grid[cell_], width = log_freq_grid[cell_ + 1] - low;
    text_ = "IMP export\r\nFreq dB Deg\r\n";
    text_ += "500 -1 0\r\n";
    text_ += Row(low + 0.2 * width, 0) + Row(low + 0.6 * width, -2);
    text_ += "20000 -1 0\r\n";
    path_ = folder_.File("woofer.frd");
    Write_Bytes(path_, text_.data(), text_.size());
  }

  static std::string Row(double f, double level) {
    char line[64];
    std::snprintf(line, sizeof line, "%.4f %.1f 0\r\n", f, level);
    return line;
  }

  static void Click(Window dialog, int id) { Click_Button(Get_Dialog_Item(dialog, id)); }

  Scoped_Globals saved_{log_freq_grid, bin_freq_grid, block_size};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Bound_Record<Preferences_Record> prefs_{pref_data};
  Temp_Folder folder_;
  Scripted_Modals modals_;
  int cell_ = 0;
  std::string text_;
  std::string path_;
};

TEST_F(Import_Dialog_Test, Amplitude_Converts_The_File_Into_The_Driver) {
  std::string caption, length, readouts;
  modals_.dialog_scripts.push_back([&](Window dialog) {
    caption = Get_Window_Text(dialog);
    length = Get_Dialog_Item_Text(dialog, ID_IMPORT_LENGTH);
    EXPECT_EQ(Get_Dialog_Item_Text(dialog, ID_IMPORT_EFFICIENCY), "90");
    EXPECT_EQ(Is_Dialog_Button_Checked(dialog, ID_IMPORT_INCLUDE_FIRST + 2), 1);
    Set_Dialog_Item_Text(dialog, ID_IMPORT_SCALE, "1.5");
    Show_Window(dialog, SHOW_NORMAL);
    Invalidate_Window(dialog);
    Update_Window(dialog);  // paints the file preview
    Click(dialog, ID_IMPORT_AMPLITUDE);
    readouts = Get_Dialog_Item_Text(dialog, ID_IMPORT_FREQUENCY) + " " +
               Get_Dialog_Item_Text(dialog, ID_IMPORT_AMPLITUDE_TEXT) + " " +
               Get_Dialog_Item_Text(dialog, ID_IMPORT_PHASE_TEXT);
  });
  Init_IMP_Import_Dialog(nullptr);
  modals_.open_answers.push_back(path_);
  char file[2048] = "", title[2048] = "";
  EXPECT_EQ(Choose_IMP_Import_File(nullptr, file, title), 1);
  // The text after << is evaluated on failure alone, so boxes[0] is not touched while the list is
  // empty.
  EXPECT_TRUE(modals_.boxes.empty()) << modals_.boxes[0].text;
  ASSERT_EQ(modals_.dialogs_shown, std::vector<std::string>{"ImportImpBox"});
  EXPECT_EQ(caption, path_);
  EXPECT_EQ(length, std::to_string(text_.size()));
  EXPECT_EQ(modals_.open_requests[0].filter[0].first, "IMP Files (*.FRD)");

  const Driver_Record& d = *driver_;
  EXPECT_FLOAT_EQ(d.Log_SPL[cell_], 90.5f) << "mean -1 + 90 + 1.5";
  // Points that no row reaches are set to 1 dB and do not keep their old 77, a level that the
  // curve repair treats as missing.
  EXPECT_FLOAT_EQ(d.Log_SPL[cell_ + 5], 1.0f) << "a cell with no row";
  EXPECT_FLOAT_EQ(d.Log_SPL[LOG_GRID_POINTS - 1], 1.0f);
  EXPECT_FLOAT_EQ(d.Lin_SPL[8 * 4096 + 1], 1.0f) << "bins above 8N";
  // 500 / 1.4648 = 341.3, so the row belongs to bin 341, and its -1 dB gives the same 90.5 as the
  // log cell.
  EXPECT_FLOAT_EQ(d.Lin_SPL[341], 90.5f) << "the 500 Hz row's bin";
  EXPECT_EQ(driver_->dr.Impedance_Data(), 0);
  EXPECT_STREQ(d.Scale, "1.5");
  EXPECT_EQ(readouts, "48000.0 1.0 0.0") << "the last point converted: bin 8N";
}

TEST_F(Import_Dialog_Test, IMP_Needs_An_Efficiency_And_Cancel_Keeps_The_Texts) {
  std::vector<std::string> boxes_seen;
  modals_.dialog_scripts.push_back([&](Window dialog) {
    Set_Dialog_Item_Text(dialog, ID_IMPORT_EFFICIENCY, "0");
    Set_Dialog_Item_Text(dialog, ID_IMPORT_DELAY, "2.907000001234");
    Click(dialog, ID_IMPORT_AMPLITUDE);
    // A refused conversion leaves the dialog open, so the script can go on in the same dialog and
    // then cancel it.
    EXPECT_FALSE(Dialog_Ended(dialog));
    Click(dialog, ID_IMPORT_INCLUDE_FIRST + 4);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(Run_IMP_Import(nullptr, path_), 0);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, "Enter Reference Efficiency");
  EXPECT_EQ(modals_.boxes[0].caption, "TQ MEssage");
  EXPECT_FLOAT_EQ(driver_->Log_SPL[cell_], 77.0f);
  // The edited texts and the new check mark are stored although the dialog was cancelled; the
  // curves and the impedance entry are not touched.
  EXPECT_STREQ(driver_->Efficiency, "0");
  EXPECT_STREQ(driver_->Delay, "2.9070000") << "nine characters kept";
  EXPECT_EQ(prefs_->Import_Include_Columns[4], 1);
  EXPECT_EQ(driver_->dr.Impedance_Data(), 5);
}

TEST_F(Import_Dialog_Test, Bad_Files_And_Settings_Change_Nothing) {
  struct Case { const char* name; std::string text; const char* skip; const char* columns; };
  // The first case declares five columns for four rows of three numbers, so the 12 numbers fill
  // two rows of five and leave 2 over. The malformed case has a good 500 Hz row before the bad
  // one; a partial import would show in bin 341. The binary text needs its explicit length, as a C
  // string would end at the first NUL.
  const Case cases[] = {
      {"rows left incomplete", text_, "2", "5"},
      {"malformed row", "Freq dB Deg\n500 -1 0\n600 1.2.3 0\n", "0", "3"},
      {"no rows", "Freq dB Deg\r\n\r\n", "1", "3"},
      {"binary", std::string("\0\0\0\x01", 4), "0", "3"},
  };
  for (const Case& c : cases) {
    modals_.boxes.clear();
    const std::string path = folder_.File("bad.txt");
    Write_Bytes(path, c.text.data(), c.text.size());
    modals_.dialog_scripts.push_back([&](Window dialog) {
      Set_Dialog_Item_Text(dialog, ID_IMPORT_SKIP_LINES, c.skip);
      Set_Dialog_Item_Text(dialog, ID_IMPORT_COLUMN_COUNT, c.columns);
      Click(dialog, ID_IMPORT_AMPLITUDE);
    });
    EXPECT_EQ(Run_LMS_Import(nullptr, path), 0) << c.name;
    ASSERT_EQ(modals_.boxes.size(), 1u) << c.name;
    EXPECT_EQ(modals_.boxes[0].caption, "TQ Message");
    EXPECT_FLOAT_EQ(driver_->Log_SPL[cell_], 77.0f) << c.name;
    EXPECT_FLOAT_EQ(driver_->Lin_SPL[341], 77.0f) << c.name;
    EXPECT_EQ(driver_->dr.Impedance_Data(), 5) << c.name;
  }
}

// Header lines need not be erased by hand, and "Erase Lines" counts lines ended by LF alone.
TEST_F(Import_Dialog_Test, Headers_And_LF_Line_Ends_Convert_Like_The_Plain_File) {
  std::string lf_only;
  for (char c : text_)
    if (c != '\r') lf_only += c;
  struct Case { const char* name; std::string text; const char* skip; };
  const Case cases[] = {
      {"header not erased", text_, "0"},
      {"LF only, header erased", lf_only, "2"},
      {"LF only, header not erased", lf_only, "0"},
  };
  for (const Case& c : cases) {
    modals_.boxes.clear();
    // Without this reset the 89 dB left by the previous case would satisfy the check.
    driver_->Log_SPL[cell_] = 77.0f;
    const std::string path = folder_.File("lf.frd");
    Write_Bytes(path, c.text.data(), c.text.size());
    modals_.dialog_scripts.push_back([&](Window dialog) {
      Set_Dialog_Item_Text(dialog, ID_IMPORT_SKIP_LINES, c.skip);
      Click(dialog, ID_IMPORT_AMPLITUDE);
    });
    EXPECT_EQ(Run_IMP_Import(nullptr, path), 1) << c.name;
    EXPECT_TRUE(modals_.boxes.empty()) << c.name << ": " << modals_.boxes[0].text;
    // -1 + 90 + 0: the scale keeps the "0" from SetUp here, unlike the 1.5 typed in the amplitude
    // test.
    EXPECT_FLOAT_EQ(driver_->Log_SPL[cell_], 89.0f) << c.name;
  }
}

TEST_F(Import_Dialog_Test, A_File_That_Cannot_Be_Read_Shows_Its_Path) {
  const std::string missing = folder_.File("missing.txt");
  EXPECT_EQ(Run_CLIO_Import(nullptr, missing), 0);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, missing);
  EXPECT_TRUE(modals_.dialogs_shown.empty());
  Init_CLIO_Import_Dialog(nullptr);
  char file[2048] = "", title[2048] = "";
  // No answer is queued in open_answers, which counts as Cancel. The direct Run call above asked
  // for no file, so this request is the first in the list.
  EXPECT_EQ(Choose_CLIO_Import_File(nullptr, file, title), 0) << "cancelled";
  EXPECT_EQ(modals_.open_requests[0].filter[1].first, "All Files (*.*)");
}

}  // namespace
