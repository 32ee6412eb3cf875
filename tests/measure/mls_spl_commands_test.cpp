// The commands around the SPL calculation: resampling a 48 kHz response, the template and
// the calibration curve buttons.
#include "measure/mls_spl_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/scripted_modals.h"
#include "records/driver_record.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "tests/measure/mls_test_buffer.h"
#include "support/scoped_global.h"

namespace {

// Runs the resampler, the template toggle and the calibration commands against shared globals,
// then reads the results back from the same globals. The fixtures put zeroed buffers in place of
// the shared pointers and save the flags, so a test starts from known data. The resampling tests
// copy the input first, because the result overwrites it. The curve tests write to the driver
// record or the calibration arrays and look for the values in the numbered curves.
constexpr int CHANNEL = 1072000;

class Resample_Test : public ::testing::Test {
 protected:
  Test_Buffer<float> scratch_{resample_scratch, 4289024};
  // Parentheses give CHANNEL elements; braces would give a one-element vector holding 1072000.
  std::vector<float> x = std::vector<float>(CHANNEL);
  void SetUp() override {
    for (int i = 0; i < CHANNEL; ++i) x[i] = float(std::sin(i * 0.01) * 100.0);
  }
};

// Linear interpolation against the instants i / 44100 s on the 48 kHz samples, shifted by 5.
TEST_F(Resample_Test, LinearInterpolationFollowsTheInputInstants) {
  const std::vector<float> in = x;
  const int m = 1 << 16;
  Resample_48k_Response(x.data(), m, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(x[i], in[i]);
  EXPECT_EQ(x[5], 0.0f);  // output 0 coincides with input 0 and stays clear
  // Output 147 falls exactly on input 160, so 146 to 148 cover both sides of a zero fraction.
  // Output 60200 maps to about 65523.8, just inside the 65536 inputs.
  for (int i : {1, 2, 146, 147, 148, 1000, 60000, 60200}) {
    const double t = i * 48000.0 / 44100.0;
    const int b = int(t);
    const double want = in[b] + (t - b) * (in[b + 1] - in[b]);
    EXPECT_NEAR(x[5 + i], want, 1e-3) << i;
  }
  EXPECT_EQ(x[5 + m - 1], 0.0f);  // its instant lies beyond the m input samples
}

TEST_F(Resample_Test, UpsampleDecimateRepeatsInputSamples) {
  const std::vector<float> in = x;
  Resample_48k_Response(x.data(), 1 << 18, 1);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(x[i], 0.0f) << i;
  // The integer division takes the input at or before the instant: n = 146 reads input 158, n =
  // 147 reads 160, and n = 26799 reads 29168.
  for (int n : {0, 1, 146, 147, 1000, 26799})
    EXPECT_EQ(x[50 + n], in[50 + (160LL * n) / 147]) << n;
  EXPECT_EQ(x[50 + 26800], 0.0f);
}

class Curve_Commands_Test : public ::testing::Test {
 protected:
  Test_Buffer<Driver_Record> driver_{TQ_Driver_Data, 1};
  Test_Buffer<Level_Phase_Point> mike_{mike_cal, CURVE_BINS};
  Test_Buffer<Level_Phase_Point> preamp_{preamp_cal, CURVE_BINS};
  Test_Buffer<Curve_Buffer> c25_{mls_curves[25], 1};
  Test_Buffer<Curve_Buffer> c26_{mls_curves[26], 1};
  Test_Buffer<Curve_Buffer> c27_{mls_curves[27], 1};
  Test_Buffer<Curve_Buffer> c28_{mls_curves[28], 1};
  Test_Buffer<Curve_Buffer> c51_{mls_curves[51], 1};
  Test_Buffer<Curve_Buffer> c52_{mls_curves[52], 1};
  Scoped_Globals keep_{show_template, use_mike_cal, use_preamp_cal};
};

TEST_F(Curve_Commands_Test, TemplateIsTheInverseOfTheMeasuredLevel) {
  show_template = 0;
  for (int i = 0; i < CURVE_BINS; ++i) {
    // Bin 0 is 90 dB and gives 0; bin 3 is 93 dB and gives -3. The phase is copied without a sign
    // change.
    TQ_Driver_Data->Lin_SPL[i] = 90.0f + (i % 7);
    TQ_Driver_Data->Lin_Phase[i] = 12.0f;
  }
  Toggle_Template_Curves();
  EXPECT_EQ(show_template, 1);
  EXPECT_EQ(mls_curves[51]->values[0], 0.0f);
  EXPECT_EQ(mls_curves[51]->values[3], -3.0f);
  EXPECT_EQ(mls_curves[52]->values[3], 12.0f);
  EXPECT_EQ(mls_curves[51]->Visible, 1.0f);
  EXPECT_EQ(mls_curves[51]->Thickness, float(pen_table[3].Thickness));
  // A marker value: had the second toggle recomputed the curve, it would be 0 again.
  mls_curves[51]->values[0] = 5.0f;
  Toggle_Template_Curves();  // turning it off leaves the curves alone
  EXPECT_EQ(show_template, 0);
  EXPECT_EQ(mls_curves[51]->values[0], 5.0f);
}

TEST_F(Curve_Commands_Test, ShowResetAndExportFollowTheUseItFlags) {
  mike_cal[10] = {3.0f, 4.0f};
  preamp_cal[10] = {5.0f, 6.0f};
  TQ_Driver_Data->Mike_Calibration[10] = {3.0f, 4.0f};
  use_mike_cal = 1;
  use_preamp_cal = 0;
  Show_Calibration_Curves();
  EXPECT_EQ(mls_curves[25]->values[10], 3.0f);
  EXPECT_EQ(mls_curves[26]->values[10], 4.0f);
  EXPECT_EQ(mls_curves[25]->Visible, 1.0f);
  EXPECT_EQ(mls_curves[27]->Visible, 0.0f);

  // With both flags set the export cannot tell which curve is meant, so it shows a message.
  use_preamp_cal = 1;
  {
    Scripted_Modals modals;
    Export_Calibration_Curve();
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, "Please Select Either Mike File Or Preamp File For Saving");
  }

  Reset_Calibration_Curves();
  EXPECT_EQ(mike_cal[10].Level_dB, 0.0f);
  EXPECT_EQ(preamp_cal[10].Phase_Deg, 0.0f);
  EXPECT_EQ(TQ_Driver_Data->Mike_Calibration[10].Level_dB, 0.0f);
  EXPECT_EQ(mls_curves[25]->values[10], 0.0f);
}

}  // namespace
