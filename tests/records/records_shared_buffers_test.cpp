// The allocation routines themselves. Their memory comes in lazy zero pages or as copies of a
// shared image of the initial contents, so only what the initial contents write (a few MB)
// becomes resident.
#include <gtest/gtest.h>

#include <cstdint>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "records/driver_record.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"
#include "records/diffraction_record.h"
#include "records_test_support.h"

TEST(Shared_Buffers, Allocation_Sets_The_Initial_Contents_And_Frees_Twice_Safely) {
  ASSERT_EQ(Allocate_Design_Buffers(), 0);
  ASSERT_EQ(Allocate_Record_Buffers(), 0);
  ASSERT_EQ(Allocate_Engine_Buffers(), 0);

  for (int c : {0, 169}) EXPECT_EQ(spl_curves[c]->Visible, 0.0f) << c;
  for (int e : {0, 16}) {
    EXPECT_EQ(fir_target_spectra[e][0], 1.0f);
    EXPECT_EQ(fir_target_spectra[e][1], 0.0f);
    EXPECT_EQ(fir_target_spectra[e][2 * SPECTRUM_POINTS - 2], 1.0f);
    EXPECT_EQ(final_reference_spectra[e][2 * SPECTRUM_POINTS - 2], 1e-7f);
    EXPECT_EQ(final_reference_spectra[e][2 * SPECTRUM_POINTS - 1], 0.0f);
  }
  for (int i = 0; i < MLS_PROCESS_CURVE_COUNT; ++i) {
    const Curve_Buffer& c = *mls_process_curves[i];
    const float filled = (i % 2 == 0 && i <= 10) ? 1.0f : 0.0f;
    EXPECT_EQ(c.values[0], filled) << i;
    EXPECT_EQ(c.values[CURVE_BINS - 1], filled) << i;
    EXPECT_EQ(c.Visible, filled) << i;
    EXPECT_EQ(c.Thickness, filled) << i;
    EXPECT_EQ(c.Has_Data, filled) << i;
    EXPECT_EQ(c.Red, i <= 11 ? 255.0f : 0.0f) << i;
    EXPECT_EQ(c.Blue, i <= 11 ? 255.0f : 0.0f) << i;
  }
  EXPECT_NE(pr_file, nullptr);
  EXPECT_NE(channel_records[8], nullptr);
  EXPECT_NE(diffraction_record, nullptr);
  EXPECT_EQ(mike_cal[CURVE_BINS - 1].Level_dB, 0.0f);
  EXPECT_EQ(fir_bank_min[15][7][FIR_PARTITION_FLOATS - 1], 0.0f);
  EXPECT_EQ(input_spectra[143][0], 0.0f);
  // The streamed spectrum tables: whole, disjoint arrays that do not all start at the same
  // place within a page (which would make the engine's streams share cache sets).
  for (float* const* table : {&input_spectra[0], &fir_bank_lin[0][0], &fir_bank_min[0][0]}) {
    for (int i = 0; i + 1 < 8; ++i) {
      EXPECT_GE(table[i + 1] - table[i], FIR_PARTITION_FLOATS) << i;
      EXPECT_NE(reinterpret_cast<std::uintptr_t>(table[i + 1]) % 4096,
                reinterpret_cast<std::uintptr_t>(table[i]) % 4096) << i;
    }
  }
  EXPECT_GE(fir_bank_lin[1][0] - fir_bank_lin[0][7], FIR_PARTITION_FLOATS);

  // A second allocation keeps what is held (no leak, no second fill).
  fir_target_spectra[3][0] = 5.0f;
  Curve_Buffer* kept = spl_curves[7];
  EXPECT_EQ(Allocate_Design_Buffers(), 0);
  EXPECT_EQ(spl_curves[7], kept);
  EXPECT_EQ(fir_target_spectra[3][0], 5.0f);

  for (int round = 0; round < 2; ++round) {
    Free_Design_Buffers();
    Free_Record_Buffers();
    Free_Engine_Buffers();
  }
  EXPECT_EQ(pr_file, nullptr);
  EXPECT_EQ(spl_curves[169], nullptr);
  EXPECT_EQ(mls_process_curves[0], nullptr);
  EXPECT_EQ(fir_bank_lin[0][0], nullptr);
  EXPECT_EQ(ir_dr_values, nullptr);
}

TEST(Shared_Buffers, A_Failed_Allocation_Reports_Its_Step_And_Frees_Cleanly) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve address space of their own";
#else
  // Leave room for the project record and the driver buffer but not for the channel records.
  std::size_t mapped = 0;
  {
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t kb = 0;
    while (status >> key) {
      if (key == "VmSize:" && status >> kb) {
        mapped = kb * 1024;
        break;
      }
    }
  }
  ASSERT_GT(mapped, 0u);
  int code = 0;
  {
    const records_test::Resource_Limit tight(RLIMIT_AS,
                                             mapped + sizeof(Project_Record) + (64u << 20));
    ASSERT_TRUE(tight.applied());
    code = Allocate_Design_Buffers();
  }
  EXPECT_EQ(code, 3) << "the channel records are the third step";
  EXPECT_NE(pr_file, nullptr) << "what was obtained stays until it is freed";
  Free_Design_Buffers();
  EXPECT_EQ(pr_file, nullptr);
  EXPECT_EQ(channel_records[0], nullptr);
#endif
}
