/*
 * Evaluates the chained filter sections at the FFT bin frequencies and stores level and phase in
 * up to four destinations in one pass. Places_Of picks the destinations and the log guard for a
 * target, Chain_Point works out a single bin, and the construction loop copies that point wherever
 * a destination exists. Section settings are read from shared globals during the call, so a later
 * edit reaches the curves only when the construction runs again.
 */
#include "measure/calibration_construction.h"

#include <cmath>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "measure/calibration_sections.h"

namespace {

struct Target_Places {
  Level_Phase_Point* curve;
  Level_Phase_Point* driver_copy;  // nullptr without a driver record
  int level_curve, phase_curve;    // mls_curves entries
  int level_pen, phase_pen;        // pen_table entries
  double guard;                    // added to |H|^2 before the log: the level floor
};

Target_Places Places_Of(Calibration_Target target) {
  Driver_Record* driver = TQ_Driver_Data;
  if (target == Calibration_Target::Mike)
    return {mike_cal, driver ? driver->Mike_Calibration : nullptr, 25, 26, 5, 6, 1e-10};
  return {preamp_cal, driver ? driver->Preamp_Calibration : nullptr, 27, 28, 3, 4, 1e-13};
}

Level_Phase_Point Chain_Point(double frequency, double guard) {
  double re = 1.0, im = 0.0;
  for (int s = 0; s < CAL_SECTION_COUNT; ++s) {
    const Cal_Section& section = cal_sections[s];
    float h[2];
    Compute_Section_Response(h, static_cast<float>(frequency), section.Cal_Filter_Type,
                             section.Cal_Slope, section.Cal_Cutoff_Hz, s);
    // The new real part waits in r because the next line still needs the old re.
    const double r = re * h[0] - im * h[1];
    im = re * h[1] + im * h[0];
    re = r;
  }
  double power = re * re + im * im;
  if (cal_invert_response == 1) {
    // Tested before the divisions by power below, which would give NaN for 0 / 0.
    if (power == 0.0) {
      // The chain underflowed to silence: its inverse takes the level floor's mirror image
      // instead of an infinite gain.
      return {static_cast<float>(-10.0 * std::log10(guard)), 0.0f};
    }
    // The inverse is the conjugate over the squared magnitude: a chain of 0 + 2j has power 4 and
    // becomes 0 - 0.5j, power 0.25, about -6 dB. An infinite power turns both parts into 0, so
    // that inverse lands on the level floor.
    re = re / power;
    im = -im / power;
    power = re * re + im * im;
  }
  // A gain that overflows the square still has a finite level.
  const double level = std::isfinite(power) ? 10.0 * std::log10(power + guard)
                                            : 20.0 * std::log10(std::hypot(re, im));
  // A real part of zero, negative zero included, becomes slightly positive. With im = 0 the phase
  // is then 0 degrees, where atan2(0, -0.0) would return 180.
  const double phase_re = re == 0.0 ? 1e-6 : re;
  return {static_cast<float>(level),
          static_cast<float>(std::atan2(im, phase_re) * static_cast<double>(RAD_TO_DEG))};
}

void Show_Curve(Curve_Buffer* curve, int pen) {
  if (!curve) return;
  curve->Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[pen], *curve);
}

}  // namespace

void Construct_Calibration_Curve(Calibration_Target target) {
  const Target_Places places = Places_Of(target);
  Curve_Buffer* level_curve = mls_curves[places.level_curve];
  Curve_Buffer* phase_curve = mls_curves[places.phase_curve];
  for (int i = 0; i < FFT_BINS; ++i) {
    const Level_Phase_Point point = Chain_Point(bin_freq_grid[i], places.guard);
    if (places.curve) places.curve[i] = point;
    if (places.driver_copy) places.driver_copy[i] = point;
    if (level_curve) level_curve->values[i] = point.Level_dB;
    if (phase_curve) phase_curve->values[i] = point.Phase_Deg;
  }
  Show_Curve(level_curve, places.level_pen);
  Show_Curve(phase_curve, places.phase_pen);
}

void Construct_Selected_Calibration_Curves() {
  if (use_mike_cal == 1) Construct_Calibration_Curve(Calibration_Target::Mike);
  if (use_preamp_cal == 1) Construct_Calibration_Curve(Calibration_Target::Preamp);
}

int Find_Inapplicable_Linkwitz_Section() {
  for (int s = 0; s < CAL_SECTION_COUNT; ++s) {
    const Cal_Section& section = cal_sections[s];
    if (section.Cal_Filter_Type != CAL_LINKWITZ) continue;
    const int slope = section.Cal_Slope;
    // For these slopes Compute_Section_Response has no Linkwitz formula and returns 1 + 0j, so an
    // accepted section would silently drop out of the chain.
    if (slope == 0 || slope == 2 || slope == 5 || slope == 7) return s;
  }
  return -1;
}

const char* Linkwitz_Refusal_Text(int section) {
  static const char* const texts[CAL_SECTION_COUNT] = {
      "HP Option NOT Applicable To Linkwitz Filters",
      "LP Option NOT Applicable To Linkwitz Filters 1",
      "LP Option NOT Applicable To Linkwitz Filters 2",
      "LP Option NOT Applicable To Linkwitz Filters 3",
      "LP Option NOT Applicable To Linkwitz Filters 4"};
  return section >= 0 && section < CAL_SECTION_COUNT ? texts[section] : "";
}
