/*
 * Saves, loads and repairs the project record, whose file is the plain bytes of Project_Record:
 * one block per channel, then a tail of settings. Load_Project_File refuses a file of any other
 * size; otherwise it fills the record, the channel records and the live globals, and clears the
 * start of the export buffers. Unpack_Project_Record carries settings into the globals and repairs
 * values out of range. Store_Project_File writes the image and keeps the old file on failure. Only
 * the last test allocates channel records and export buffers, as it alone runs a load that
 * succeeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "records/engine_globals.h"
#include "records/project_file.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/ir_export_settings.h"
#include "platform/scripted_modals.h"
#include "records_test_support.h"
#include "support/scoped_global.h"

using namespace records_test;

namespace {

// Offset of the settings behind the channel blocks. It holds for the record in memory and for the
// file alike, since the file is an image of the record.
constexpr std::size_t kTail = PROJECT_TAIL;

// pr_file (and, when asked, the channel records and export buffers) for one test; the
// zero pages stay lazy, so only what a test touches becomes resident.
class Project_File_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    pr_file = static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)));
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a null
    // record.
    ASSERT_NE(pr_file, nullptr);
  }
  void TearDown() override {
    std::free(pr_file);
    pr_file = nullptr;
    // Tests that never allocated these reach this loop too, which works because free accepts null.
    // The pointers are globals, so they go back to null rather than dangle into the next test.
    for (Channel_Record*& c : channel_records) {
      std::free(c);
      c = nullptr;
    }
    for (float*& b : ir_export_buffers) {
      std::free(b);
      b = nullptr;
    }
  }
  // Needed before any load that is expected to succeed. The zeroed memory also means that a mark
  // found in a channel record afterwards was put there by the load.
  void Allocate_Channels_And_Export_Buffers() {
    for (Channel_Record*& c : channel_records)
      c = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
    for (float*& b : ir_export_buffers)
      b = static_cast<float*>(std::calloc(IR_EXPORT_FLOATS, sizeof(float)));
  }
  // A byte view of the tail, so that a test can fill padding and reserved bytes as well as named
  // fields.
  unsigned char* Tail() { return reinterpret_cast<unsigned char*>(pr_file) + kTail; }

  Temp_Folder dir_;
  Scripted_Modals modals_;
  Scoped_Globals saved_{bass_mode,           TQ_Buffer_Size,      ir_method,
                       output_layout,       input_layout,        wide_window,
                       capture_24_bit,      capture_device_index, render_device_index,
                       spare_setting};
};

// Offsets (from the tail) where two project files differ, as [first, last] byte runs.
std::vector<std::pair<std::size_t, std::size_t>> Tail_Differences(const std::string& a,
                                                                  const std::string& b) {
  // Compares the files in 1 MiB pieces rather than holding two images of about 300 MB. Comparison
  // stops at the end of the shorter file and extra bytes are not reported, so the caller must
  // check the sizes itself.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  std::size_t offset = 0;
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    // The last piece comes up short and puts the stream in a failed state, yet its bytes are
    // valid. The count from gcount decides how much to compare.
    const std::size_t n = static_cast<std::size_t>(std::min(fa.gcount(), fb.gcount()));
    for (std::size_t i = 0; i < n; ++i) {
      if (ba[i] == bb[i]) continue;
      const std::size_t at = offset + i - kTail;  // wraps for a channel-block difference
      // Neighbouring bytes join one run: differences at 5308 and 5309 give {5308, 5309}, and the
      // next difference after an equal byte opens a new run.
      if (!runs.empty() && runs.back().second + 1 == at)
        runs.back().second = at;
      else
        runs.push_back({at, at});
    }
    offset += n;
    if (n == 0) break;
  }
  return runs;
}

}  // namespace

TEST_F(Project_File_Test, New_Project_Defaults_Leave_Unwritten_Bytes_Alone) {
  // A marker in every tail byte shows what the defaults leave alone: a byte still 0xAB afterwards
  // was not written.
  std::memset(Tail(), 0xAB, PROJECT_TAIL_SIZE);
  // The defaults take the bass mode and buffer size from these globals, so they have to be set
  // before the call.
  ir_method = 1;
  bass_mode = 2;
  TQ_Buffer_Size = 3;
  Default_Project_Settings(*pr_file);
  const Project_Record& r = *pr_file;
  EXPECT_EQ(r.Master_Volume, 9);
  EXPECT_EQ(r.TQ_Sampling, 1);
  EXPECT_EQ(r.Reserved_5256, 1);
  EXPECT_FLOAT_EQ(r.BBM_Gain, 0.5f);
  EXPECT_EQ(r.Bass_Mode, 2);
  EXPECT_EQ(r.Buffer_Size_Index, 3);
  const char* ports[20] = {"3", "4", "5", "6", "7", "8", "9", "10", "1", "2",
                           "1", "2", "0", "0", "0", "0", "0", "0", "0", "0"};
  for (int i = 0; i < 20; ++i) EXPECT_STREQ(r.Port_Texts[i], ports[i]) << i;
  // The text "3" and its terminator take bytes 0 and 1. Byte 2 keeps the marker, so the rest of
  // the field is not cleared.
  EXPECT_EQ(static_cast<unsigned char>(r.Port_Texts[0][2]), 0xAB) << "string copy only";
  for (int e = 0; e < OUTPUT_WINDOW_COUNT; ++e) {
    EXPECT_EQ(r.Output_Windows[e].IR_Window_Length, e == 17 ? 1 : 256) << e;
    EXPECT_EQ(r.Output_Windows[e].IR_Window_Type, 6) << e;
    EXPECT_EQ(r.Output_Windows[e].Reserved[0], 0xAB) << e;
  }
  EXPECT_EQ(static_cast<unsigned char>(r.Project_Path[0]), 0xAB);
  EXPECT_EQ(r.Reserved_2048[100], 0xAB);
  EXPECT_EQ(r.Reserved_5276[0], 0xAB);
  EXPECT_EQ(r.Reserved_5296[7], 0xAB);
  EXPECT_EQ(r.Reserved_5228[0], 0);
  EXPECT_EQ(r.Reserved_5308[27], 0);
  EXPECT_EQ(r.Reserved_5784[23], 0);
  EXPECT_EQ(r.Render_Timing, 0);
}

TEST_F(Project_File_Test, File_Of_The_Wrong_Size_Is_Refused_And_Changes_Nothing) {
  Default_Project_Settings(*pr_file);
  pr_file->Master_Volume = 33;
  bass_mode = 2;
  // One byte short, one byte long and empty. The files are sparse, so the sizes near 300 MB cost
  // almost no disk space. The volume 33 and bass mode 2 set above differ from what a load of these
  // zero bytes would bring.
  for (std::size_t size : {PROJECT_FILE_SIZE - 1, PROJECT_FILE_SIZE + 1, std::size_t{0}}) {
    const std::string path = dir_.File("p" + std::to_string(size) + ".hif");
    Make_Sparse_File(path, size);
    modals_.boxes.clear();
    EXPECT_EQ(Load_Project_File(nullptr, path.c_str()), 0);
    ASSERT_EQ(modals_.boxes.size(), 1u);
    EXPECT_EQ(modals_.boxes[0].text, "This Project File is NOT Recognized");
    EXPECT_EQ(modals_.boxes[0].caption, "TQ Message");
    EXPECT_EQ(modals_.boxes[0].style, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(pr_file->Master_Volume, 33);
    EXPECT_EQ(bass_mode, 2);
  }
  // A file that cannot be opened gets a different box from one of the wrong size: the text is just
  // its path.
  const std::string missing = dir_.File("missing.hif");
  modals_.boxes.clear();
  EXPECT_EQ(Load_Project_File(nullptr, missing.c_str()), 0);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, missing);
}

TEST_F(Project_File_Test, Malformed_Settings_Are_Brought_Into_Range_When_Unpacked) {
  struct Case {
    const char* name;
    void (*spoil)(Project_Record&);
    bool (*check)(const Project_Record&);
  };
  // Each row spoils one group of settings and names what Unpack_Project_Record must make of it.
  // Some checks ignore the record because the repaired value is looked for in the live global. The
  // NaN row needs a repair of its own kind, since a comparison such as gain < 0.1 is false for
  // NaN.
  const Case cases[] = {
      {"sampling", [](Project_Record& r) { r.TQ_Sampling = 77; },
       [](const Project_Record& r) { return r.TQ_Sampling >= 0 && r.TQ_Sampling <= 2; }},
      {"configuration", [](Project_Record& r) { r.Configuration_Type = -4; },
       [](const Project_Record& r) { return r.Configuration_Type == 0; }},
      {"buffer size", [](Project_Record& r) { r.Buffer_Size_Index = 9; },
       [](const Project_Record& r) { return TQ_Buffer_Size == 3 && r.Buffer_Size_Index == 3; }},
      {"layouts", [](Project_Record& r) { r.Input_Layout = 4; r.Output_Layout = -1; },
       [](const Project_Record&) { return input_layout == 3 && output_layout == 0; }},
      {"bass mode", [](Project_Record& r) { r.Bass_Mode = 1000; },
       [](const Project_Record&) { return bass_mode == 3; }},
      {"ir method", [](Project_Record& r) { r.IR_Method() = 5; },
       [](const Project_Record&) { return ir_method == 1; }},
      {"devices", [](Project_Record& r) { r.Capture_Device = -3; r.Render_Device = -1; },
       [](const Project_Record&) { return capture_device_index == 0 && render_device_index == 0; }},
      {"output window", [](Project_Record& r) {
         // Bad window values return to the defaults 256 and 6, not to the nearest limit. Volume
         // and queue are clamped instead: 900 becomes 66 and 7 becomes 4.
         r.Output_Windows[3].IR_Window_Length = 1 << 30;
         r.Output_Windows[4].IR_Window_Type = 10;
         r.Output_Windows[5].IR_Window_Length = -8;
       },
       [](const Project_Record& r) {
         return r.Output_Windows[3].IR_Window_Length == 256 &&
                r.Output_Windows[4].IR_Window_Type == 6 &&
                r.Output_Windows[5].IR_Window_Length == 256;
       }},
      {"volume and queue", [](Project_Record& r) { r.Master_Volume = 900; r.Output_Queue = 7; },
       [](const Project_Record& r) { return r.Master_Volume == 66 && r.Output_Queue == 4; }},
      {"port text", [](Project_Record& r) { std::memset(r.Port_Texts[0], '7', 20); },
       [](const Project_Record& r) { return std::strlen(r.Port_Texts[0]) == 19; }},
      {"bbm gain nan", [](Project_Record& r) { r.BBM_Gain = std::nanf(""); },
       [](const Project_Record& r) { return r.BBM_Gain == 0.5f; }},
  };
  for (const Case& c : cases) {
    // Starts each row from defaults so that an earlier row's damage cannot affect it. Bass mode
    // and buffer size come from the globals, so those two carry over what the previous row
    // unpacked.
    Default_Project_Settings(*pr_file);
    c.spoil(*pr_file);
    Unpack_Project_Record();
    EXPECT_TRUE(c.check(*pr_file)) << c.name;
  }
}

TEST_F(Project_File_Test, BBM_Gain_Below_A_Tenth_Is_Repaired_On_Unpack) {
  for (float stored : {0.05f, 0.1f, 1.5f, -1.0f}) {
    Default_Project_Settings(*pr_file);
    pr_file->BBM_Gain = stored;
    Unpack_Project_Record();
    // The comparison is made in double, where 0.1f is slightly more than 0.1, so a stored 0.1 is
    // kept. 0.05 and -1 become 0.5, and 1.5 stays, as there is no upper repair at that value.
    const float expected = stored < 0.1 ? 0.5f : stored;
    EXPECT_FLOAT_EQ(pr_file->BBM_Gain, expected) << stored;
  }
}

TEST_F(Project_File_Test, Failed_Save_Keeps_The_Previous_File) {
  Default_Project_Settings(*pr_file);
  const std::string path = dir_.File("keep.hif");
  Write_Bytes(path, "previous", 8);
  int result = 1;
  {
    // 1 MiB is far below the size of a project file, so the save is bound to fail after the old
    // file already exists.
    File_Size_Limit limit(1 << 20);
    result = Store_Project_File(nullptr, path.c_str());
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read_Bytes(path), (std::vector<unsigned char>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_NE(modals_.boxes[0].text.find(path), std::string::npos);

  std::string gone;
  {
    // The folder is removed at the end of this block, which leaves a path whose parent no longer
    // exists.
    Temp_Folder vanished;
    gone = vanished.File("project.hif");
  }
  modals_.boxes.clear();
  EXPECT_EQ(Store_Project_File(nullptr, gone.c_str()), 0);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, gone + "\n\nNo such file or directory");
}

TEST_F(Project_File_Test, Dialogs_Use_The_Project_Filter_And_Cancel_Does_Nothing) {
  Init_Project_File_Dialog(nullptr);
  // The buffer goes both ways: its text is the dialog's starting path, and an accepted choice
  // overwrites it. No open answer is queued here, so the dialog counts as cancelled and the text
  // must stay.
  char file[MAX_FILE_PATH] = "/music/last.hif";
  char title[MAX_FILE_PATH] = "";
  pr_file->Master_Volume = 12;
  EXPECT_EQ(Open_Project_File(nullptr, file, title), 0);
  ASSERT_EQ(modals_.open_requests.size(), 1u);
  const File_Dialog_Request& open = modals_.open_requests[0];
  ASSERT_EQ(open.filter.size(), 1u);
  EXPECT_EQ(open.filter[0].first, "Project Files (*.HIF)");
  EXPECT_EQ(open.filter[0].second, "*.hif");
  EXPECT_EQ(open.default_extension, "hif");
  EXPECT_EQ(open.initial_path, "/music/last.hif");
  EXPECT_TRUE(open.prompt_create);
  EXPECT_STREQ(file, "/music/last.hif");
  EXPECT_EQ(pr_file->Master_Volume, 12);
  EXPECT_TRUE(modals_.boxes.empty());

  const std::string target = dir_.File("saved.hif");
  modals_.save_answers.push_back(target);
  EXPECT_EQ(Save_Project_File_As(nullptr, file, title), 1);
  ASSERT_EQ(modals_.save_requests.size(), 1u);
  EXPECT_TRUE(modals_.save_requests[0].prompt_overwrite);
  EXPECT_STREQ(file, target.c_str());
  EXPECT_STREQ(title, "saved.hif");
  std::error_code ec;
  // The overload with an error code reports a missing file through a wrong size instead of
  // throwing out of the test.
  EXPECT_EQ(std::filesystem::file_size(target, ec), PROJECT_FILE_SIZE);
}

// The whole 303 MB image once: a save after a load reproduces the file except where every
// save rewrites (the two zeroed reserved runs) and the repaired BBM_Gain.
TEST_F(Project_File_Test, Save_After_Load_Reproduces_The_File) {
  Allocate_Channels_And_Export_Buffers();
  unsigned char* image = reinterpret_cast<unsigned char*>(pr_file);
  // Marks the first, middle and last byte of each block. The outer marks depend on k, so swapped
  // or shifted blocks are caught. The last mark fits a byte for at most 16 channels, 0xF0 + 15
  // being 0xFF.
  for (int k = 0; k < CHANNEL_COUNT; ++k) {
    unsigned char* block = image + k * sizeof(Channel_Record);
    block[0] = static_cast<unsigned char>(k + 1);
    block[sizeof(Channel_Record) - 1] = static_cast<unsigned char>(0xF0 + k);
    block[sizeof(Channel_Record) / 2] = 0x5A;
  }
  // Fills the whole tail, reserved bytes and padding included, so that a byte lost on the way
  // shows up. It has to come before the named fields below, which it would overwrite.
  for (std::size_t i = 0; i < PROJECT_TAIL_SIZE; ++i)
    Tail()[i] = static_cast<unsigned char>(i * 13 + 1);
  Project_Record& r = *pr_file;
  // From here on the fields get values that unpacking accepts, because a repair would appear as a
  // difference between the files. BBM_Gain is the exception: 0.05 is there to be repaired to 0.5.
  r.TQ_Sampling = 2;
  r.Configuration_Type = 4;
  r.Master_Volume = 20;
  r.Bass_Mode = 3;
  r.Wide_Window = 0;
  r.Input_Layout = 2;
  r.Output_Layout = 1;
  r.Capture_24_Bit = 1;
  r.Capture_Device = 2;
  r.Render_Device = 5;
  r.Spare_Setting = 7;
  r.Buffer_Size_Index = 2;
  r.Output_Queue = 3;
  r.BBM_Gain = 0.05f;
  for (Output_Window& w : r.Output_Windows) {
    w.IR_Window_Length = 512;
    w.IR_Window_Type = 3;
  }
  r.IR_Method() = 1;
  for (auto& text : r.Port_Texts) std::strcpy(text, "12");
  const std::string original = dir_.File("original.hif");
  // Written straight from memory and not through Store_Project_File, so the load is tested against
  // an image that the save code did not shape.
  Write_Bytes(original, pr_file, PROJECT_FILE_SIZE);

  // With the tail cleared, the settings checked after the load must come from the file.
  std::memset(Tail(), 0, PROJECT_TAIL_SIZE);
  // The two floats on either side of the clearing limit: index 262143 is the last one cleared, and
  // 262144 must keep its value.
  ir_export_buffers[5][262143] = 3.0f;
  ir_export_buffers[5][262144] = 4.0f;
  ASSERT_EQ(Load_Project_File(nullptr, original.c_str()), 1);
  EXPECT_TRUE(modals_.boxes.empty());
  EXPECT_EQ(bass_mode, 3);
  EXPECT_EQ(TQ_Buffer_Size, 2);
  EXPECT_EQ(ir_method, 1);
  EXPECT_EQ(output_layout, 1);
  EXPECT_EQ(input_layout, 2);
  EXPECT_EQ(wide_window, 0);
  EXPECT_EQ(capture_24_bit, 1);
  EXPECT_EQ(capture_device_index, 2);
  EXPECT_EQ(render_device_index, 5);
  EXPECT_EQ(spare_setting, 7);
  EXPECT_FLOAT_EQ(r.BBM_Gain, 0.5f);
  EXPECT_EQ(ir_export_buffers[5][262143], 0.0f);
  EXPECT_EQ(ir_export_buffers[5][262144], 4.0f) << "only the first 262,144 floats are cleared";
  // The load hands each channel block of the file to its own channel record.
  for (int k = 0; k < CHANNEL_COUNT; ++k) {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(channel_records[k]);
    EXPECT_EQ(c[0], k + 1);
    EXPECT_EQ(c[sizeof(Channel_Record) - 1], 0xF0 + k);
    EXPECT_EQ(c[sizeof(Channel_Record) / 2], 0x5A);
  }

  const std::string resaved = dir_.File("resaved.hif");
  ASSERT_EQ(Store_Project_File(nullptr, resaved.c_str()), 1);
  const auto runs = Tail_Differences(original, resaved);
  for (const auto& run : runs) {
    // A run must lie wholly inside one allowed range, so a difference that spills over an edge
    // fails. A wrapped offset from a channel block is far above these ranges and fails as well.
    const bool zeroed_run = (run.first >= 5308 && run.second <= 5335) ||
                            (run.first >= 5344 && run.second <= 5367);
    const bool bbm = run.first >= 5808 && run.second <= 5811;
    EXPECT_TRUE(zeroed_run || bbm) << "unexpected difference at tail offset " << run.first;
  }
  const auto saved = Read_Bytes(resaved);
  ASSERT_EQ(saved.size(), PROJECT_FILE_SIZE);
  // The run check only allows a difference here; this proves that the bytes are really zero.
  for (std::size_t i = 5308; i < 5336; ++i) EXPECT_EQ(saved[kTail + i], 0);
  for (std::size_t i = 5344; i < 5368; ++i) EXPECT_EQ(saved[kTail + i], 0);
}
