/*
 * Moves preferences between the live globals, the record at pref_data and a file, and checks what
 * changes on the way. Pack_Preferences carries the globals into the record and Unpack_Preferences
 * carries them back; a successful Read_Preferences_File also reaches the live settings. The
 * fixture fills the record from known start-up values before each test, so expected numbers depend
 * on SetUp. Several tests alter one side before the return trip, so that a value found afterwards
 * must have travelled. Message boxes are collected in modals_.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/preferences_file.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/design_curves.h"
#include "platform/scripted_modals.h"
#include "records_test_support.h"
#include "support/scoped_global.h"

using namespace records_test;

namespace {

// pref_data for one test, defaulted from start-up values; the live settings it touches are
// put back afterwards.
class Preferences_File_Test : public ::testing::Test {
 protected:
  // The globals must be set before Default_Preferences, which takes some of its defaults from
  // them: 3, 6 and the length index 2 come back in the defaults test. The 1000 by 700 area bounds
  // the window rectangles in later tests.
  void SetUp() override {
    Reset_Pen_Table();
    plot_fmin_index = 3;
    plot_fmax_index = 6;
    std::fill(std::begin(plot_families), std::end(plot_families), 0);
    usable_width = 1000;
    usable_height = 700;
    mls_length_index = 2;
    Default_Preferences(*pref_data);
  }
  // The pen table is not among saved_, so it is reset by hand to keep a changed pen from reaching
  // the next test.
  void TearDown() override { Reset_Pen_Table(); }
  const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(pref_data); }

  Bound_Record<Preferences_Record> record_{pref_data};
  Temp_Folder dir_;
  Scripted_Modals modals_;
  // Constructed before SetUp runs and destroyed after TearDown, so it holds the values from before
  // SetUp overwrote them.
  Scoped_Globals saved_{output_layout,   input_layout,     capture_24_bit,
                       usable_width,    usable_height,    mls_sampling_index,
                       plot_fmin_index, plot_fmax_index,  window_placement,
                       plot_families,   copy_target_text, mls_length_index};
};

}  // namespace

TEST_F(Preferences_File_Test, Defaults_Of_A_First_Run) {
  const Preferences_Record& p = *pref_data;
  EXPECT_EQ(p.Plot_Fmin_Index, 3);
  EXPECT_EQ(p.Plot_Fmax_Index, 6);
  EXPECT_EQ(p.Pen_Selection[1], 1);
  EXPECT_EQ(p.Pens[1].Red, 196);
  EXPECT_EQ(p.Pens[15].Red, 0) << "pens 15..18 are not defaulted";
  EXPECT_EQ(p.Import_Include_Columns[2], 1);
  EXPECT_EQ(p.Import_Include_Columns[3], 0);
  EXPECT_EQ(p.Import_Column_Count, 3);
  EXPECT_STREQ(p.Last_Driver_File, "**");
  EXPECT_STREQ(p.Last_Project_File, "**");
  EXPECT_STREQ(p.MLS_Output_Delay_Text, "200");
  EXPECT_STREQ(p.Speed_Of_Sound_Text, "344.00");
  EXPECT_EQ(p.Autostart, 0);
  EXPECT_EQ(p.Player_Mode, 0);
  EXPECT_EQ(p.Reserved_4840[0], 2);
  EXPECT_EQ(p.Reserved_4840[2], 2);
  EXPECT_EQ(p.Capture_24_Bit, 0);
  EXPECT_EQ(p.Window_Placements[6].X, 660);
  EXPECT_EQ(p.Window_Placements[59].Height, 250);
  // Defaulting does not bound the rectangles: 1016 is wider than the usable 1000. Bounding happens
  // in Pack_Preferences and Unpack_Preferences.
  EXPECT_EQ(window_placement[3].Width, 1016);
  EXPECT_STREQ(p.Reserved_Texts_42568[1], "4000.0");
  EXPECT_EQ(p.MLS_Output_Level, 10);
  EXPECT_EQ(p.MLS_Length_Index, 2);
  EXPECT_EQ(p.Reserved_42632, 1.0f);
  EXPECT_EQ(p.Reserved_42780[2], 1);
  EXPECT_STREQ(p.Window_Width_Text, "30000");
  EXPECT_STREQ(p.Merge_First_Text, "4");
  EXPECT_EQ(p.Profile_Paths[9][0], 0);
}

TEST_F(Preferences_File_Test, Plot_Families_Are_Stored_Last_Block_First) {
  plot_families[0] = 1;
  plot_families[9] = 1;
  Pack_Preferences();
  // Reads the words at their byte offset, which pins the layout of the record. The twelve flags
  // lie in blocks of four, last block first: family 0 goes to word 8, and family 9, second in the
  // last block, goes to word 1.
  const std::int32_t* words = reinterpret_cast<const std::int32_t*>(Bytes() + 6392);
  const std::int32_t expected[12] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], expected[i]) << i;
  std::fill(std::begin(plot_families), std::end(plot_families), 0);
  Unpack_Preferences();
  EXPECT_EQ(plot_families[0], 1);
  EXPECT_EQ(plot_families[9], 1);
}

// Position and size follow different rules. A position below 0 or beyond the usable area becomes
// 0, while a size is held between 50 and the area: X 1200 gives 0, width -5 gives 50, width 5000
// gives 1000. The fourth row sits exactly on the limits and is kept.
TEST_F(Preferences_File_Test, Window_Rectangles_Are_Sanitised_When_Saved) {
  struct Case {
    Window_Rect live;
    Window_Rect stored;
  };
  const Case cases[] = {
      {{-20, 5, -5, 100}, {0, 5, 50, 100}},
      {{1200, 800, 300, 200}, {0, 0, 300, 200}},
      {{10, 10, 5000, 9000}, {10, 10, 1000, 700}},
      {{1000, 700, 1000, 700}, {1000, 700, 1000, 700}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) window_placement[i] = cases[i].live;
  Pack_Preferences();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Window_Rect& s = pref_data->Window_Placements[i];
    const Window_Rect& e = cases[i].stored;
    EXPECT_EQ(s.X, e.X) << i;
    EXPECT_EQ(s.Y, e.Y) << i;
    EXPECT_EQ(s.Width, e.Width) << i;
    EXPECT_EQ(s.Height, e.Height) << i;
    EXPECT_EQ(window_placement[i].X, e.X) << "the live slot is sanitised too";
  }
}

// X plus Width would overflow in the first row, so the extreme values show that bounding must not
// depend on such a sum.
TEST_F(Preferences_File_Test, Window_Rectangles_Are_Brought_Into_The_Screen_When_Read) {
  constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t small = std::numeric_limits<std::int32_t>::min();
  struct Case {
    Window_Rect stored;
    Window_Rect live;
  };
  const Case cases[] = {
      {{big, big, big, big}, {0, 0, 1000, 700}},
      {{small, small, small, small}, {0, 0, 50, 50}},
      {{10, 20, 300, 200}, {10, 20, 300, 200}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) pref_data->Window_Placements[i] = cases[i].stored;
  Unpack_Preferences();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Window_Rect& l = window_placement[i];
    const Window_Rect& e = cases[i].live;
    EXPECT_EQ(l.X, e.X) << i;
    EXPECT_EQ(l.Y, e.Y) << i;
    EXPECT_EQ(l.Width, e.Width) << i;
    EXPECT_EQ(l.Height, e.Height) << i;
  }
}

// The rule is not a clamp to 0..2, which would turn 5 into 2. Packing turns 5 into 1 and writes
// that back to the live index too, while a stored 6 unpacks as 2.
TEST_F(Preferences_File_Test, Sampling_Index_Rule) {
  mls_sampling_index = 5;
  Pack_Preferences();
  EXPECT_EQ(pref_data->MLS_Sampling_Index, 1);
  EXPECT_EQ(mls_sampling_index, 1);
  pref_data->MLS_Sampling_Index = 6;
  Unpack_Preferences();
  EXPECT_EQ(mls_sampling_index, 2);
}

TEST_F(Preferences_File_Test, Short_File_Fills_The_Front_And_Keeps_The_Defaults) {
  Preferences_Record other;
  std::memcpy(&other, pref_data, sizeof other);
  other.Plot_Fmin_Index = 5;
  other.Capture_24_Bit = 1;  // beyond the 100 bytes written
  const std::string path = dir_.File("TQ_Preferences.pre");
  Write_Bytes(path, &other, 100);
  // Set to the opposite of the default, so the 0 expected below shows that the read also unpacked
  // the part the file did not cover.
  capture_24_bit = 1;
  ASSERT_EQ(Read_Preferences_File(path.c_str()), 1);
  EXPECT_EQ(plot_fmin_index, 5);
  EXPECT_EQ(capture_24_bit, 0) << "the default behind the short file reaches the live setting";
  EXPECT_STREQ(pref_data->Last_Project_File, "**");
  EXPECT_TRUE(modals_.boxes.empty());
}

TEST_F(Preferences_File_Test, Missing_File_Warns_And_Keeps_Everything) {
  // Differs from the 3 in the record, so an unpack after the failed read would show.
  plot_fmin_index = 4;
  EXPECT_EQ(Read_Preferences_File(dir_.File("none.pre").c_str()), 0);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, "Unable To OPEN Preferences File");
  EXPECT_EQ(modals_.boxes[0].owner, nullptr);
  EXPECT_EQ(plot_fmin_index, 4);
}

TEST_F(Preferences_File_Test, Texts_Are_Cut_To_Their_Fields) {
  std::strcpy(copy_target_text, "123456");
  Pack_Preferences();
  EXPECT_STREQ(pref_data->Copy_Target_Text, "1234");
  // A field without its terminator yields its first width - 1 characters.
  std::memset(pref_data->Buffer_Gain_Text, '8', sizeof pref_data->Buffer_Gain_Text);
  // This path is checked in the record itself, so Unpack_Preferences must end it there; otherwise
  // strlen would run past the field.
  std::memset(pref_data->Last_Project_File, 'p', PREFERENCES_PATH_SIZE);
  Unpack_Preferences();
  EXPECT_STREQ(buffer_gain_text, "888888888");
  EXPECT_EQ(std::strlen(pref_data->Last_Project_File), PREFERENCES_PATH_SIZE - 1);
}

TEST_F(Preferences_File_Test, Pen_Selection_Keeps_Only_The_First_Fifteen) {
  std::fill(std::begin(pen_selected), std::end(pen_selected), 0);
  pen_selected[17] = 1;
  pen_table[17].Red = 7;
  Pack_Preferences();
  // Clears the live pens between the two trips, so the 7 below must come from the record. The
  // selection flag of pen 17 is lost on the same trip although its colour survives.
  Reset_Pen_Table();
  Unpack_Preferences();
  for (int k = 0; k < PEN_COUNT; ++k) EXPECT_EQ(pen_selected[k], 0) << k;
  EXPECT_EQ(pen_table[17].Red, 7);
}

TEST_F(Preferences_File_Test, Malformed_Values_Are_Brought_Into_Range) {
  Preferences_Record& p = *pref_data;
  // The two plot indexes go to the nearest end of 0..7, so 99 becomes 7 and -1 becomes 0.
  // Invert_MLS_Data behaves differently: a stored 0 comes out as 1.
  p.Plot_Fmin_Index = 99;
  p.Plot_Fmax_Index = -1;
  p.Pens[3].Thickness = 40;
  p.Pens[4].Type = 9;
  p.Pens[5].Red = 1000;
  p.Output_Layout = 7;
  p.Input_Layout = -2;
  p.Capture_Device = -1;
  p.MLS_Length_Index = 12;
  p.Window_Type = 33;
  p.IR_Zoom_Index = 8;
  p.Complex_Smoothing_Level = -4;
  p.MLS_Sampling_Index = 11;
  p.Invert_MLS_Data = 0;
  Unpack_Preferences();
  EXPECT_EQ(plot_fmin_index, 7);
  EXPECT_EQ(plot_fmax_index, 0);
  EXPECT_EQ(pen_table[3].Thickness, 4);
  EXPECT_EQ(pen_table[4].Type, 1);
  EXPECT_EQ(pen_table[5].Red, 255);
  EXPECT_EQ(output_layout, 2);
  EXPECT_EQ(input_layout, 0);
  EXPECT_EQ(capture_device_index, 0);
  EXPECT_EQ(mls_length_index, 5);
  EXPECT_EQ(window_type, 9);
  EXPECT_EQ(ir_zoom_index, 6);
  EXPECT_EQ(complex_smoothing_level, 0);
  EXPECT_GE(mls_sampling_index, 0);
  EXPECT_LE(mls_sampling_index, 2);
  EXPECT_EQ(invert_mls_data, 1);
}

TEST_F(Preferences_File_Test, Save_Is_Atomic_And_Round_Trips) {
  const std::string path = dir_.File("TQ_Preferences.pre");
  pref_data->Reserved_6444[1000] = 0x42;  // reserved bytes travel unchanged
  ASSERT_EQ(Write_Preferences_File(nullptr, path.c_str()), 1);
  EXPECT_EQ(Read_Bytes(path).size(), PREFERENCES_FILE_SIZE);
  const auto before = Read_Bytes(path);
  pref_data->Autostart = 1;
  int result = 1;
  {
    // The limit is smaller than the file, so the write cannot finish. The result leaves the block
    // in a variable, so the checks run with the limit lifted.
    File_Size_Limit limit(4096);
    result = Write_Preferences_File(nullptr, path.c_str());
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read_Bytes(path), before);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text.rfind("Unable To SAVE Preferences File", 0), 0u);
  EXPECT_NE(modals_.boxes[0].text.find(path), std::string::npos);

  pref_data->Reserved_6444[1000] = 0;
  // The file still holds the first save: the reserved byte returns as 0x42, and Autostart comes
  // back as 0 because the 1 never reached the disk.
  ASSERT_EQ(Read_Preferences_File(path.c_str()), 1);
  EXPECT_EQ(pref_data->Reserved_6444[1000], 0x42);
  EXPECT_EQ(pref_data->Autostart, 0);
}
