#pragma once
// Points the calibration curves, the driver record, the four calibration display curves and
// the bin grid at small allocations for one test, and puts everything back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "measure/calibration_sections.h"
#include "support/scoped_global.h"

class Calibration_Buffers_Test : public ::testing::Test {
 protected:
  static constexpr int kFirstCurve = 25;
  static constexpr int kCurves = 4;

  void SetUp() override {
    mike_cal = static_cast<Level_Phase_Point*>(std::calloc(FFT_BINS, sizeof(Level_Phase_Point)));
    preamp_cal = static_cast<Level_Phase_Point*>(std::calloc(FFT_BINS, sizeof(Level_Phase_Point)));
    TQ_Driver_Data = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
    for (int i = 0; i < kCurves; ++i)
      mls_curves[kFirstCurve + i] = static_cast<Curve_Buffer*>(std::calloc(1, sizeof(Curve_Buffer)));
    // 44,100 Hz with 512-frame blocks: 10.77 Hz per bin, bin 0 at 0.01 Hz.
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 44100.0 / 4096.0);
    bin_freq_grid[0] = 0.01f;
    // Pens told apart by their red value (= their index) and type.
    for (int i = 0; i < PEN_COUNT; ++i) pen_table[i] = {i, 10 + i, 20 + i, 1 + i % 4, 1 + i % 3};
    Reset_Cal_Sections();
  }

  void TearDown() override {
    std::free(mike_cal);
    std::free(preamp_cal);
    std::free(TQ_Driver_Data);
    for (int i = 0; i < kCurves; ++i) std::free(mls_curves[kFirstCurve + i]);
    Reset_Cal_Sections();
  }

  Curve_Buffer& Curve(int index) { return *mls_curves[index]; }

  // Every section by-passed except those set by the test.
  static void Bypass_All() {
    for (Cal_Section& section : cal_sections) section.Cal_Filter_Type = CAL_BY_PASS;
  }

 private:
  static_assert(kCurves == 4, "the curves saved below");
  Scoped_Globals saved_{mike_cal,         preamp_cal,       TQ_Driver_Data,
                        mls_curves[kFirstCurve],     mls_curves[kFirstCurve + 1],
                        mls_curves[kFirstCurve + 2], mls_curves[kFirstCurve + 3],
                        bin_freq_grid,    pen_table,        use_mike_cal,
                        use_preamp_cal};
};
