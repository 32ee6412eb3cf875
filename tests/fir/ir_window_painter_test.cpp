/*
 * Checks the impulse-response window by the two traces it leaves: the recorded drawing calls and
 * the buffers it fills. A normal paint synthesises the selected port's FIR into that port's export
 * buffer, and the driver and minimum-phase settings add further views; measured mode stores
 * nothing there. Several tests first fill buffers with known marks, so that one left alone can be
 * told from one rewritten. The last group covers the plot of the summary output, which synthesises
 * into the work buffer and leaves the export buffer as it was.
 */
#include "fir/ir_window_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fir/ir_plot_frame.h"
#include "fir/ir_views_fixture.h"

using namespace ir_test;

namespace {

class IR_Window_Painter : public IR_Views {
 protected:
  // The context takes its size from the globals at the time of the call, so a test sets the width
  // before painting.
  Recording_Drawing_Context Paint(int frame_only = 0) {
    Recording_Drawing_Context dc({ir_window_width, ir_window_height});
    Paint_IR_Window(dc, frame_only);
    return dc;
  }
};

TEST_F(IR_Window_Painter, FrameOnlyDrawsTheEmptyPlotAndTouchesNoBuffer) {
  // Constant marks: a synthesis or a window calculation would leave other values behind.
  std::fill(export_[0].begin(), export_[0].end(), 0.25f);
  std::fill(window_.begin(), window_.end(), 0.5f);
  std::fill(out_window_[0].begin(), out_window_[0].end(), 0.5f);
  ir_time_scale = 2 * N;  // boundaries 3 .. 16 lie beyond the plot
  const Recording_Drawing_Context dc = Paint(1);
  EXPECT_TRUE(std::all_of(export_[0].begin(), export_[0].end(), [](float v) { return v == 0.25f; }));
  EXPECT_TRUE(std::all_of(window_.begin(), window_.end(), [](float v) { return v == 0.5f; }));
  EXPECT_TRUE(std::all_of(out_window_[0].begin(), out_window_[0].end(), [](float v) { return v == 0.5f; }));
  // Every partition label is written, the dotted lines only inside the plot.
  for (int k = 0; k <= 16; ++k)
    EXPECT_EQ(dc.Count("text " + std::to_string(static_cast<int>(k * N * 920.0 / (2 * N) + 60) + 2) +
                       " 20 P" + std::to_string(k)), 1)
        << k;
  // With 2N samples over 920 pixels, boundary k lies at 60 + 460k: P1 at 520, P2 at 980.
  EXPECT_EQ(dc.Count("pixel 980 19 808080"), 0) << "P2 lies on the right edge W - 20: no line";
  EXPECT_EQ(dc.Count("pixel 520 19 808080"), 1) << "P1 at sample N";
  EXPECT_EQ(dc.Count("text 455 2 Impulse Response"), 1);
  EXPECT_EQ(dc.font, small_font) << "the painter leaves small_font selected";
  EXPECT_EQ(dc.background_mode, Background_Mode::Transparent);
}

TEST_F(IR_Window_Painter, LinearPhaseFIRPeaksAt4NWithTapZeroCleared) {
  wide_window = 1;
  Paint();
  EXPECT_EQ(Tap(0, 0), 0.0f) << "the wide linear-phase window starts at 0";
  // For N = 512 the peak is sample 2048, the middle of the 4096 samples searched.
  EXPECT_EQ(Peak_Of(export_[0], 8 * N), 4 * N);
  EXPECT_NEAR(Tap(0, 4 * N), 1.0f, 1e-3f) << "a flat target gives a unit impulse";
  // The buffer holds complex pairs, and real taps leave the imaginary half at 0.
  for (int k = 0; k < 32 * N; ++k) ASSERT_EQ(export_[0][2 * k + 1], 0.0f) << k;
  // Port 1 has the same flat target, so its buffer would show an impulse too if it were
  // synthesised.
  EXPECT_EQ(export_[1][2 * 4 * N], 0.0f) << "only the selected port is synthesised";
}

TEST_F(IR_Window_Painter, TheDelayAndPolarityOfThePortMoveAndFlipThePeak) {
  ir_transfer_function = 3;
  output_polarity[3] = -1;
  output_delay_ms[3] = 1000.0f * 10 / 48000.0f;  // ten samples
  Paint();
  // 4N + 10 is 2058 for N = 512. Peak_Of ignores the sign, so the inversion is checked separately
  // on the tap.
  EXPECT_EQ(Peak_Of(export_[3], 8 * N), 4 * N + 10);
  EXPECT_LT(Tap(3, 4 * N + 10), -0.9f);
}

TEST_F(IR_Window_Painter, SplOnlyEqUsesTheDialogsWindowNotTheStoredOne) {
  pr_file->SPL_Only_EQ = 1;
  output_delay_ms[0] = -1000.0f * 50 / 48000.0f;  // the impulse 50 samples before 128
  ir_window_length = 256;
  Paint();
  // Copied because the next Paint writes into the same buffer; 16N floats are 8N samples.
  const std::vector<float> first(export_[0].begin(), export_[0].begin() + 16 * N);
  // 256 floats are 128 complex samples, so the rotation puts the impulse at 128 and the delay of
  // -50 samples takes it to 78.
  EXPECT_EQ(Peak_Of(export_[0], 8 * N), 78) << "Method 1 rotates by 256 floats";
  ir_window_length = 1024;
  Paint();
  EXPECT_NE(std::vector<float>(export_[0].begin(), export_[0].begin() + 16 * N), first);
  EXPECT_EQ(pr_file->Output_Windows[0].IR_Window_Length, 256) << "the record is not touched";
}

TEST_F(IR_Window_Painter, AnUnusedPortDrawsFlatOnTheMiddleLineOrTheLowerLimit) {
  // Polarity 0 marks the port as unused, which makes its response silent.
  output_polarity[0] = 0;
  for (int log : {0, 1}) {
    ir_log_scale = log;
    const Recording_Drawing_Context dc = Paint();
    const auto curves = Curves_In_Pen(dc, kGreen2);
    ASSERT_FALSE(curves.empty());
    // The FIR is the last curve drawn in this pen.
    const std::vector<Point_XY>& fir = curves.back();
    ASSERT_FALSE(fir.empty());
    // Zero lies nine steps of 360 / 18 = 20 pixels below the top edge: 20 + 180 = 200. On the log
    // scale silence falls to 400 - 23 = 377.
    const int expected = log ? ir_window_height - 23 : static_cast<int>(20 + 9 * (360.0f / 18));
    for (const Point_XY& p : fir) ASSERT_EQ(p.y, expected) << "log " << log;
  }
}

TEST_F(IR_Window_Painter, MeasuredResponseStoresNothingAndRunsNoOtherView) {
  std::vector<float> capture(1072000, 0.0f);
  capture[50] = 1000.0f;
  in_channel = capture.data();
  // Measured mode takes precedence: the driver and minimum-phase views are switched on as well,
  // and the checks below expect neither to leave a trace.
  ir_from_mls = 1;
  ir_convolve_driver = 1;
  ir_show_minimum_phase = 1;
  std::fill(export_[0].begin(), export_[0].end(), 0.5f);
  // The driver view writes its level curve to slot 136, so a 7 still there means that view did not
  // run.
  curves_[136][0] = 7.0f;
  const Recording_Drawing_Context dc = Paint();
  EXPECT_TRUE(std::all_of(export_[0].begin(), export_[0].end(), [](float v) { return v == 0.5f; }));
  EXPECT_EQ(curves_[136][0], 7.0f);
  EXPECT_EQ(Curves_In_Pen(dc, kRed2).size(), 1u) << "only the measured curve";
  // Positions before the capture's start read as silence rather than outside the array.
  EXPECT_FALSE(Curves_In_Pen(dc, kRed2)[0].empty());
}

TEST_F(IR_Window_Painter, TemporalMaskCurvesDoNotShiftWhenTheWindowNarrows) {
  ir_show_temporal_mask = 1;
  ir_time_scale = 1000;
  const auto wide = Curves_In_Pen(Paint(1), kGreen2);
  // 520 pixels over 500 samples is 1.04 pixels a sample, against 920 / 1000 = 0.92 before, so x
  // differs and only y is compared.
  ir_window_width = 600;
  ir_time_scale = 500;
  const auto narrow = Curves_In_Pen(Paint(1), kGreen2);
  ASSERT_FALSE(wide.empty());
  ASSERT_FALSE(narrow.empty());
  // The curve's height at a point depends on its index only.
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(wide[0][i].y, narrow[0][i].y) << i;
  EXPECT_LT(narrow[0].size(), wide[0].size());
}

TEST(Temporal_Mask, ConstantsComeByBlockSizeRateAndCurve) {
  // The six cases reach each size from 0 to 3, each rate from 0 to 2 and each curve from 1 to 3 at
  // least once.
  struct Case {
    int size, rate, curve;
    float a, b;
  } cases[] = {{0, 0, 1, 98, 4.3f},  {0, 2, 2, 39.5f, 2.5f}, {1, 1, 3, 7, 1.5f},
               {2, 0, 1, 6800, 15},  {3, 2, 3, 7, 1.4f},     {3, 1, 2, 1100, 22}};
  for (const Case& c : cases) {
    const Mask_Constants m = Temporal_Mask_Constants(c.size, c.rate, c.curve);
    EXPECT_EQ(m.a, c.a) << c.size << c.rate << c.curve;
    EXPECT_EQ(m.b, c.b) << c.size << c.rate << c.curve;
  }
}

TEST_F(IR_Window_Painter, MinimumPhaseViewStartsAt4NAndLeavesTheExportAlone) {
  Paint();
  // Taken from a paint without the view; the second paint must give exactly the same taps.
  const std::vector<float> stored = export_[0];
  ir_show_minimum_phase = 1;
  ir_time_scale = 8 * N;
  const Recording_Drawing_Context dc = Paint();
  EXPECT_EQ(export_[0], stored);
  const auto blue = Curves_In_Pen(dc, kBlue2);
  const std::vector<Point_XY>& view = blue.back();
  ASSERT_GE(view.size(), 3u);
  EXPECT_EQ(view[0].x, 60) << "the lead-in starts at the left edge";
  // 2048 * 920 / 4096 = 460, so the response itself starts at x = 520, after a level lead-in from
  // the left edge.
  EXPECT_EQ(view[1].x, 60 + 4 * N * 920 / (8 * N));
  EXPECT_EQ(view[0].y, view[1].y);
  // The target's own phase: a flat target gives an impulse one sample after 4N.
  EXPECT_EQ(Peak_Of(work_, 8 * N), 1);
}

TEST_F(IR_Window_Painter, MinimumPhaseViewIsNotDrawnWhenThePlotEndsBefore4N) {
  // The plot now ends at sample 1024, before the view's start at 2048.
  ir_time_scale = 2 * N;
  // Selecting a pen without drawing gives an empty curve, which is not counted.
  auto drawn = [&] {
    int n = 0;
    for (const auto& curve : Curves_In_Pen(Paint(), kBlue2)) n += !curve.empty();
    return n;
  };
  // The count with the view on is compared with this one rather than with 0, so other curves in
  // the blue pen do not matter.
  const int without = drawn();
  ir_show_minimum_phase = 1;
  EXPECT_EQ(drawn(), without);
}

TEST_F(IR_Window_Painter, DriverViewUsesElementZeroWhenNoDriverFeedsThePort) {
  records_test::Bound_Record<Channel_Record> channel(work_channel);
  for (int k = 0; k < 65536; ++k) channel->Responses[0].re[k] = 1.0f;
  ir_convolve_driver = 1;
  Paint();
  // 1 + 0j at every bin: the convolved response is the FIR itself.
  for (int k = 0; k < 8 * N; ++k) ASSERT_NEAR(conv_[2 * k], Tap(0, k), 1e-5f) << k;
  EXPECT_GT(curves_[136][0], -1.0f) << "bin 0 lands on grid point 0";
  // A unit impulse times a response of 1 has magnitude 1 at each bin, which is 20 * log10(1) = 0
  // dB.
  EXPECT_NEAR(curves_[136][0], 0.0f, 0.1f);
}

TEST_F(IR_Window_Painter, DriverViewConvolvesWithTheDriverOnThePort) {
  records_test::Bound_Record<Channel_Record> channel(work_channel);
  channel->Geometry[2].Element_Kind = ELEMENT_DRIVER;
  // The parameter counts ports from 1 while ir_transfer_function counts from 0, so port 2 here is
  // index 1 below.
  channel->Params[2][P_OUTPUT_PORT] = 2.0f;
  for (int k = 0; k < 65536; ++k) channel->Responses[2].re[k] = 0.5f;
  ir_transfer_function = 1;
  ir_convolve_driver = 1;
  Paint();
  EXPECT_NEAR(conv_[2 * 4 * N], 0.5f * Tap(1, 4 * N), 1e-4f);
  EXPECT_NEAR(curves_[136][0], 20 * std::log10(0.5), 0.1) << "-6 dB at every point";
}

}  // namespace

namespace {

class Output_IR_Plot : public IR_Views {};

TEST_F(Output_IR_Plot, SynthesisesTheSummaryOutputWithItsStoredWindow) {
  pr_file->SPL_Only_EQ = 1;
  ir_summary_output = 4;
  output_delay_ms[4] = -1000.0f * 50 / 48000.0f;  // peak 50 samples before 128
  // Stale values in the work buffer: the zeros checked below have to be written by the paint.
  std::fill(work_.begin(), work_.end(), 3.0f);
  Recording_Drawing_Context dc({ir_window_width, ir_window_height});
  Paint_Output_IR(dc);
  EXPECT_EQ(Peak_Of(work_, 8 * N), 78);
  // The response takes the first 8N samples; the next 8N must be cleared.
  for (int k = 8 * N; k < 16 * N; ++k) ASSERT_EQ(work_[2 * k], 0.0f) << k;
  for (int k = 0; k < 32 * N; ++k) ASSERT_EQ(work_[2 * k + 1], 0.0f) << k;
  const float stored_short = work_[2 * 78];
  // A longer stored window fades the early peak down.
  pr_file->Output_Windows[4].IR_Window_Length = 1024;
  Paint_Output_IR(dc);
  EXPECT_LT(std::fabs(work_[2 * 78]), std::fabs(stored_short));
  // Both paints went into the same context, so each label is counted twice.
  EXPECT_EQ(dc.Count("text 62 20 P0"), 2);
  EXPECT_EQ(dc.Count("text 20 10 90"), 2);
  EXPECT_EQ(Tap(4, 78), 0.0f) << "the export entry is not written";
}

TEST_F(Output_IR_Plot, MagnitudeGainSixLiftsAUnitSample120Pixels) {
  ir_mag_gain = 6;
  const IR_Plot p(ir_window_width, ir_window_height, ir_time_scale);
  // y grows downwards, so the larger sample has the smaller y. A gain of 6 makes one unit six
  // steps of 360 / 18 = 20 pixels, 120 in all.
  EXPECT_FLOAT_EQ(p.Linear_Y(0.0, 6) - p.Linear_Y(1.0, 6), 120.0f);
  EXPECT_FLOAT_EQ(p.Log_Y(1.0), 20.0f + p.g) << "0 dB on the line k = 1";
}

}  // namespace
