/*
 * Exercises saving and loading of driver files through the global driver record, the calibration
 * curves and the diffraction record. Storing takes a snapshot of the baffle data and curves into
 * the driver record before writing; loading replaces the record and puts the baffle part back,
 * cleaned up and within range. The fixture binds fresh memory to the globals for each test, and
 * scripted dialogs record message boxes and file requests instead of showing them. The tests cover
 * defaults, wrong sizes, round trips, damaged contents, failed writes and the hook that runs
 * before a replacement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "records/driver_file.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "platform/scripted_modals.h"
#include "records_test_support.h"
#include "support/scoped_global.h"
#include "records/diffraction_record.h"

using namespace records_test;

namespace {

// TQ_Driver_Data, the calibration curves and the diffraction record for one test.
class Driver_File_Test : public ::testing::Test {
 protected:
  // The records are already bound by the member initialisers, so the defaults have memory to be
  // written to.
  void SetUp() override {
    mike_cal = mike_.data();
    preamp_cal = preamp_.data();
    Default_Driver_Record(*TQ_Driver_Data);
    Default_Diffraction_Record();
  }
  // Runs before the vectors are destroyed, so the global curve pointers never outlive their
  // storage.
  void TearDown() override { mike_cal = preamp_cal = nullptr; }

  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Bound_Record<Diffraction_Record> diffraction_{diffraction_record};
  std::vector<Level_Phase_Point> mike_ = std::vector<Level_Phase_Point>(CURVE_BINS);
  std::vector<Level_Phase_Point> preamp_ = std::vector<Level_Phase_Point>(CURVE_BINS);
  Temp_Folder dir_;
  Scripted_Modals modals_;
  // Holds the plot range globals that tests overwrite and restores them when the fixture goes.
  Scoped_Globals saved_{plot_fmin_index, plot_fmax_index};
};

}  // namespace

TEST_F(Driver_File_Test, New_Record_Holds_Its_Defaults) {
  const Driver_Record& r = *TQ_Driver_Data;
  EXPECT_STREQ(r.Efficiency, "90.0");
  EXPECT_STREQ(r.Diameter, "25.0");
  EXPECT_STREQ(r.Pin, "1.0");
  EXPECT_STREQ(r.LP_Start, "2650.0");
  EXPECT_STREQ(r.HP_Stop, "10.00");
  EXPECT_STREQ(r.Reserved_Text_1266, "Alnico 5");
  EXPECT_STREQ(r.Reserved_Texts_1447[0], "-3.20");
  EXPECT_EQ(std::string(r.Header_Text, 10), "##########");
  EXPECT_EQ(r.Header_Text[10], 0) << "bytes 10.. are not written";
  EXPECT_EQ(r.Log_SPL[3099], 90.0f);
  EXPECT_EQ(r.Lin_SPL[131071], 90.0f);
  EXPECT_EQ(r.Log_HBT_Re[0], 1.0f);
  EXPECT_EQ(r.Lin_HBT_Re[77], 1.0f);
  EXPECT_EQ(r.dr.Sampling, 1);
  EXPECT_EQ(r.dr.Distance, 1.0f);
  EXPECT_EQ(r.dr.Mike_Distance, 100.0f);
  EXPECT_STREQ(r.dr.Enclosure_Width, "80.0");
  EXPECT_STREQ(r.dr.Reserved_Text_2148608, "80 %");
  EXPECT_STREQ(r.dr.Plot_Reference_dB, "90");
  EXPECT_EQ(r.dr.Reserved_2149328, 10);
  EXPECT_EQ(r.dr.Spare_Ints_6[3], 1);
  EXPECT_EQ(r.dr.Spare_Ints_6[6], 1);
  // The default range is not a constant: it is taken from the current global index.
  EXPECT_EQ(r.dr.Plot_Fmin_Index, plot_fmin_index);
}

TEST_F(Driver_File_Test, File_Of_The_Wrong_Size_Is_Refused_And_Changes_Nothing) {
  std::strcpy(TQ_Driver_Data->Efficiency, "77.7");
  diffraction_record->Nodes[1].X = 33;
  // One byte short and one byte long: only the exact size is accepted.
  for (std::size_t size : {DRIVER_FILE_SIZE - 1, DRIVER_FILE_SIZE + 1}) {
    const std::string path = dir_.File("d" + std::to_string(size) + ".wfr");
    Make_Sparse_File(path, size);
    // Emptied on each pass, so the count of one below belongs to this file alone.
    modals_.boxes.clear();
    EXPECT_EQ(Load_Driver_File(nullptr, path.c_str()), 0);
    ASSERT_EQ(modals_.boxes.size(), 1u);
    EXPECT_EQ(modals_.boxes[0].text, "This Driver File is NOT Recognized");
    EXPECT_EQ(modals_.boxes[0].caption, "TQ Message");
    EXPECT_STREQ(TQ_Driver_Data->Efficiency, "77.7");
    EXPECT_EQ(diffraction_record->Nodes[1].X, 33);
  }
}

TEST_F(Driver_File_Test, Save_And_Reload_Carries_The_Baffle_Snapshot) {
  Diffraction_Record& d = *diffraction_record;
  // Gives nodes (10, 20) to (14, 24), each different, so a swapped or shifted entry would show.
  for (int i = 0; i < 5; ++i) d.Nodes[i] = Baffle_Node{10 + i, 20 + i, 0.0f, 0.0f};
  d.Baffle_Node_Count = 5;
  d.Closed_State = 2;
  element_count = 120;
  edge_point_count = 118;
  d.Drivers[0] = Baffle_Driver{0.0f, 7.9f, 3.0f, 1};
  d.Drivers[1] = Baffle_Driver{0.0f, 12.6f, 3.0f, 1};
  d.Drivers[2] = Baffle_Driver{30.2f, 31.0f, 0.0f, 1};
  d.Drivers[3] = Baffle_Driver{40.0f, 0.5f, 0.0f, 1};
  d.Mike = Baffle_Point{55.9f, 0.0f, 9.0f, 0.0f};
  // Every bin gets its own level, so bin 1000 holds 1000 dB and can be recognised after the
  // reload.
  for (int k = 0; k < CURVE_BINS; ++k) mike_[k] = Level_Phase_Point{float(k), -float(k)};
  plot_fmin_index = 1;
  plot_fmax_index = 5;
  const std::string path = dir_.File("driver.wfr");
  ASSERT_EQ(Store_Driver_File(nullptr, path.c_str()), 1);

  const std::vector<Level_Phase_Point> mike_before = mike_;
  // Wipes the live state; whatever the checks find afterwards was brought back by the load.
  std::memset(&d, 0, sizeof d);
  element_count = edge_point_count = 0;
  // Differs from the stored 1, so the check at the end can tell whether the load touched the
  // global.
  plot_fmin_index = 2;
  for (auto& p : mike_) p = Level_Phase_Point{};
  ASSERT_EQ(Load_Driver_File(nullptr, path.c_str()), 1);

  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(d.Nodes[i].X, 10 + i);
    EXPECT_EQ(d.Nodes[i].Y, 20 + i);
  }
  EXPECT_EQ(d.Baffle_Node_Count, 5);
  EXPECT_EQ(d.Closed_State, 2);
  EXPECT_EQ(element_count, 120);
  EXPECT_EQ(edge_point_count, 118);
  EXPECT_EQ(d.Edit_Mode, EDIT_MODE_MOVE);
  // The wipe left 0 here and the test never set it, so the 1 is the load's own starting value.
  EXPECT_EQ(d.Insert_After, 1);
  // Driver 0 keeps a stored 0; the others and the microphone are raised to at least 1.
  EXPECT_EQ(d.Drivers[0].X, 0.0f);
  // Positions lose their fraction: 7.9 becomes 7, and further down 30.2 becomes 30 and 55.9
  // becomes 55.
  EXPECT_EQ(d.Drivers[0].Y, 7.0f);
  EXPECT_EQ(d.Drivers[0].Enabled, 1);
  EXPECT_EQ(d.Drivers[1].X, 1.0f);
  EXPECT_EQ(d.Drivers[1].Y, 12.0f);
  // All four drivers were stored as enabled, yet drivers 1 and 3 come back disabled while driver 0
  // stays on.
  EXPECT_EQ(d.Drivers[1].Enabled, 0);
  EXPECT_EQ(d.Drivers[2].X, 30.0f);
  // 0.5 drops to 0 and is then raised to 1.
  EXPECT_EQ(d.Drivers[3].Y, 1.0f);
  EXPECT_EQ(d.Drivers[3].Enabled, 0);
  EXPECT_EQ(d.Drivers[1].Z, 0.0f);
  EXPECT_EQ(d.Mike.X, 55.0f);
  EXPECT_EQ(d.Mike.Y, 1.0f);
  EXPECT_EQ(d.Mike.Z, 0.0f);
  // The calibration copies travel in the file but are not copied back, nor is the range.
  EXPECT_EQ(TQ_Driver_Data->Mike_Calibration[1000].Level_dB, mike_before[1000].Level_dB);
  EXPECT_EQ(mike_[1000].Level_dB, 0.0f);
  EXPECT_EQ(plot_fmin_index, 2);
  EXPECT_EQ(TQ_Driver_Data->dr.Plot_Fmin_Index, 1);
}

TEST_F(Driver_File_Test, Save_After_Load_Is_Byte_Identical) {
  const std::string first = dir_.File("first.mrd");
  // Reserved bytes with content of their own must survive the round trip.
  std::memset(TQ_Driver_Data->Header_Text + 10, 'h', 100);
  TQ_Driver_Data->dr.Reserved_2149072[5] = 0x77;
  TQ_Driver_Data->Reserved_1317[1] = 0x11;
  ASSERT_EQ(Store_Driver_File(nullptr, first.c_str()), 1);
  ASSERT_EQ(Load_Driver_File(nullptr, first.c_str()), 1);
  const std::string second = dir_.File("second.mrd");
  ASSERT_EQ(Store_Driver_File(nullptr, second.c_str()), 1);
  // The second file is written from what the load left behind, so any field altered by loading or
  // skipped by storing shows up as a difference.
  EXPECT_TRUE(Files_Equal(first, second));
}

TEST_F(Driver_File_Test, Malformed_Records_Load_Without_Out_Of_Range_Values) {
  Driver_Record& r = *TQ_Driver_Data;
  r.dr.Sampling = 9;
  r.dr.Buffer_Size = -2;
  r.dr.Driver_Configuration() = 44;
  // Fills the text to its last byte with no terminator. The load has to end it, which leaves
  // sizeof - 1 characters.
  std::memset(r.Efficiency, '9', sizeof r.Efficiency);
  std::memset(r.Pin, '1', sizeof r.Pin);
  r.dr.Snapshot_Node_Count = 9999;
  r.dr.Snapshot_Edge_Point_Count = -5;
  r.dr.Snapshot_Element_Count = 1 << 30;
  r.dr.Snapshot_Closed_State = std::nanf("");
  r.dr.Snapshot_Vertices[0] = 1e30f;
  r.dr.Snapshot_Vertices[1] = -INFINITY;
  const std::string path = dir_.File("bad.twe");
  // Store_Driver_File would overwrite the bad snapshot fields with the live baffle data, so the
  // record is written directly.
  Write_Bytes(path, &r, DRIVER_FILE_SIZE);  // the raw image, as a damaged file holds it

  ASSERT_EQ(Load_Driver_File(nullptr, path.c_str()), 1);
  EXPECT_GE(r.dr.Sampling, 0);
  EXPECT_LE(r.dr.Sampling, 2);
  EXPECT_GE(r.dr.Buffer_Size, 0);
  EXPECT_LE(r.dr.Driver_Configuration(), 3);
  EXPECT_EQ(std::strlen(r.Efficiency), sizeof r.Efficiency - 1);
  EXPECT_EQ(std::strlen(r.Pin), sizeof r.Pin - 1);
  const Diffraction_Record& d = *diffraction_record;
  EXPECT_LE(d.Baffle_Node_Count, MAX_BAFFLE_NODES);
  EXPECT_EQ(edge_point_count, 0);
  EXPECT_LE(element_count, EDGE_CAPACITY);
  // The stored state is a NaN, which fails every ordered comparison, so a plain range test would
  // not catch it.
  EXPECT_EQ(d.Closed_State, 0);
  // The stored 1e30 is cut to the right edge of the raster and the negative infinity to 0.
  EXPECT_EQ(d.Nodes[0].X, RASTER_MAX_X);
  EXPECT_EQ(d.Nodes[0].Y, 0);
}

TEST_F(Driver_File_Test, Failed_Save_Keeps_The_Previous_File) {
  const std::string path = dir_.File("keep.stw");
  ASSERT_EQ(Store_Driver_File(nullptr, path.c_str()), 1);
  const auto before = Read_Bytes(path);
  std::strcpy(TQ_Driver_Data->Efficiency, "12.3");
  int result = 1;
  {
    // Far below the record's size: Lin_SPL alone has at least 131,072 entries. The write therefore
    // breaks off partway, and the block lifts the limit before the file is read back.
    File_Size_Limit limit(100000);
    result = Store_Driver_File(nullptr, path.c_str());
  }
  EXPECT_EQ(result, 0);
  // The earlier file must survive byte for byte, so a partial write may not reach it.
  EXPECT_EQ(Read_Bytes(path), before);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_NE(modals_.boxes[0].text.find(path), std::string::npos);
}

TEST_F(Driver_File_Test, Dialogs_List_The_Five_Driver_Kinds) {
  Init_Driver_File_Dialog(nullptr);
  char file[MAX_FILE_PATH] = "";
  char title[MAX_FILE_PATH] = "";
  // No answer is scripted, so both dialogs act as cancelled and return 0 without a message box.
  EXPECT_EQ(Open_Driver_File(nullptr, file, title), 0);
  EXPECT_EQ(Save_Driver_File_As(nullptr, file, title), 0);
  ASSERT_EQ(modals_.open_requests.size(), 1u);
  ASSERT_EQ(modals_.save_requests.size(), 1u);
  const auto& filter = modals_.open_requests[0].filter;
  // Five driver kinds plus the combined entry at the end.
  ASSERT_EQ(filter.size(), 6u);
  EXPECT_EQ(filter[0].first, "Woofer Files (*.WFR)");
  EXPECT_EQ(filter[4].second, "*.stw");
  EXPECT_EQ(filter[5].first, "All Drivers (*.WFR;*.UBA;*.MRD;*.TWE;*.STW;)");
  EXPECT_EQ(filter[5].second, "*.wfr;*.uba;*.mrd;*.twe;*.stw;");
  EXPECT_TRUE(modals_.open_requests[0].prompt_create);
  EXPECT_TRUE(modals_.save_requests[0].prompt_overwrite);
  EXPECT_TRUE(modals_.boxes.empty());
}

// Work still running on the record is stopped before a file replaces it, and sees the
// record as it was.
static float level_seen_by_hook = 0;
TEST_F(Driver_File_Test, Load_Stops_Work_On_The_Record_First) {
  const std::string path = dir_.File("louder.mrd");
  // The file gets 99 and memory then 50, so the value the hook sees tells whether it ran before or
  // after the replacement.
  TQ_Driver_Data->Lin_SPL[7] = 99.0f;
  ASSERT_EQ(Store_Driver_File(nullptr, path.c_str()), 1);
  TQ_Driver_Data->Lin_SPL[7] = 50.0f;
  // The hook is a plain function pointer, hence the + on a lambda without captures and the static
  // variable it writes to.
  Scoped_Global hook(before_driver_record_replaced,
                     +[] { level_seen_by_hook = TQ_Driver_Data->Lin_SPL[7]; });
  level_seen_by_hook = 0;
  ASSERT_EQ(Load_Driver_File(nullptr, path.c_str()), 1);
  EXPECT_EQ(level_seen_by_hook, 50.0f);
  EXPECT_EQ(TQ_Driver_Data->Lin_SPL[7], 99.0f);
}
