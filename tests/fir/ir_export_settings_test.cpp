/*
 * Pins the start values of the impulse-response export settings, the entries of the name lists
 * they index and the window lengths offered for each method. The settings are globals, so a test
 * elsewhere in the same program that changes them must put them back.
 */
#include "records/ir_export_settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(IRExportSettings, ProgramStartValues) {
  EXPECT_EQ(ir_transfer_function, 0);  // output port 1
  EXPECT_EQ(ir_window_type, 6);
  EXPECT_STREQ(FFT_WINDOW_NAMES[ir_window_type], "Hanning");
  EXPECT_EQ(ir_window_length, 256);
  EXPECT_EQ(ir_window_step, 16);
  EXPECT_EQ(ir_method, 0);
  EXPECT_EQ(ir_show_reference_spl, 1);
  EXPECT_EQ(ir_time_scale, 1000);
  EXPECT_EQ(ir_mag_gain, 6);
  for (int flag : {ir_show_temporal_mask, ir_show_minimum_phase, ir_convolve_driver, ir_log_scale,
                   ir_from_mls, ir_fine_time_scale, ir_longer_fft})
    EXPECT_EQ(flag, 0);
  EXPECT_STREQ(ir_offset_text, "0");
}

TEST(IRExportSettings, NameListsEndWhereTheDialogExpects) {
  // Index 15 is the last output port; index 16 is an extra choice that has no port behind it.
  EXPECT_STREQ(TRANSFER_FUNCTION_NAMES[15], "Output Port 16");
  EXPECT_STREQ(TRANSFER_FUNCTION_NAMES[16], "No Correction");
  EXPECT_STREQ(FFT_WINDOW_NAMES[9], "Cosine^9");
  EXPECT_STREQ(IR_FORMAT_NAMES[4], "WAV 24bit Stereo, Different Data");
  EXPECT_STREQ(HIDE_PHASE_NAMES[8], "-160dB");
}

TEST(IRExportSettings, StoredTypeOutsideTheListShowsAFallbackName) {
  EXPECT_STREQ(FFT_Window_Name(6), "Hanning");
  EXPECT_STREQ(FFT_Window_Name(0), "3-term Blackman");
  for (int bad : {-1, 10, 1 << 30}) EXPECT_STREQ(FFT_Window_Name(bad), "NONE") << bad;
}

TEST(IRExportSettings, CandidateLengths) {
  const struct {
    int method, N, first, step, last;
  } cases[] = {{0, 512, 256, 16, 1024},  {0, 4096, 256, 16, 1024}, {1, 512, 256, 16, 1024},
               {1, 1024, 512, 32, 2048}, {1, 4096, 2048, 128, 8192}, {7, 4096, 256, 16, 1024}};
  for (const auto& c : cases) {
    // In each row the first and last length are 48 steps apart: (1024 - 256) / 16 = 48.
    EXPECT_EQ(IR_Candidate_Length(c.method, c.N, 0), c.first) << c.method << "/" << c.N;
    EXPECT_EQ(IR_Candidate_Step(c.method, c.N), c.step);
    EXPECT_EQ(IR_Candidate_Length(c.method, c.N, IR_OPT_COUNT - 1), c.last);
  }
}

}  // namespace
