/*
 * Averages the measured locations, derives a level cut within a chosen band and its minimum phase,
 * and works out the excess phase and group delay of the average. Take_Room_EQ_Inputs copies the
 * globals into a Room_EQ_Recompute, Run_Room_EQ_Recompute works on that copy, and
 * Store_Room_EQ_Results writes the results back; Recompute_Room_EQ does all three in turn.
 * Transfer_Room_EQ_Correction is a separate step that turns the stored correction curves into the
 * selected element's complex spectrum.
 */
#include "measure/room_eq_computation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/channel_record.h"
#include "design/channel_store.h"
#include "measure/room_eq_minimum_phase.h"
#include "measure/room_eq_state.h"

namespace {

constexpr double DEG_PER_RAD = 57.288;
// Level of a bin whose average cancels completely: 10 log10(1e-13) - 90.
constexpr float SILENT_LEVEL = -220.0f;

// Reads the global curves; inside Steps a member of the same name hides it and reads the
// recompute's copy instead.
float* Values(int entry) { return room_eq_curves[entry]->values; }

void Apply_Pen(int entry, int pen) {
  room_eq_curves[entry]->Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[pen], *room_eq_curves[entry]);
}

bool Usable() {
  if (!work_channel || !work_spectrum || selected_element < 0 || selected_element >= MAX_ELEMENTS) return false;
  // The entries are numbered without gaps, so one loop covers every curve that is later copied in
  // or written back.
  for (int e = RQ_LOCATION_LEVEL; e <= RQ_AVERAGE_PHASE; ++e)
    if (!room_eq_curves[e]) return false;
  return Room_EQ_Grid_Usable();
}

// Level (dB - 90) and phase (degrees) of a complex value. A zero real part is taken as 1e-9
// before the arctangent; a value that cannot be represented becomes silence at zero phase
// rather than a NaN in the curves.
void Store_Level_Phase(double re, double im, float& level, float& phase) {
  // The added 1e-13 keeps the logarithm finite at zero. A value of 1 + 0i gives a level of -90 and
  // a phase of 0.
  const double l = 10.0 * std::log10(re * re + im * im + 1e-13) - 90.0;
  const double p = std::atan2(im, re == 0.0 ? 1e-9 : re) * DEG_PER_RAD;
  const bool finite = std::isfinite(l) && std::isfinite(p);
  level = finite ? static_cast<float>(l) : SILENT_LEVEL;
  phase = finite ? static_cast<float>(p) : 0.0f;
}

// The steps of one recompute, on the buffers of a Room_EQ_Recompute only.
class Steps {
 public:
  explicit Steps(Room_EQ_Recompute& r) : r_(r) {}

  // The order follows the data: the average feeds the cut and the excess phase, which feeds the
  // unwrapping, which feeds the delay. False means a minimum-phase step failed, and the curves of
  // the later steps keep the values they were copied in with.
  bool Run(const Gain_Phase_Control& control) {
    const int cleared = r_.clear_whole_buffers ? CURVE_LENGTH : CURVE_BINS;
    // Both averages are summed in place and so have to start at zero.
    for (int e : {RQ_AVERAGE_LEVEL, RQ_AVERAGE_PHASE}) std::fill_n(&Curve(e)[0], cleared, 0.0f);
    Average_Locations();
    Apply_Driver_Correction();
    Cut_To_Threshold();
    if (!Correction_Phase(control) || !Excess_Phase(control)) return false;
    Unwrap_Excess_Phase();
    Excess_Group_Delay();
    return true;
  }

 private:
  // Entries keep their numbers from room_eq_curves, so the first copied entry is subtracted to
  // index the vector.
  Curve_Buffer& Curve(int entry) { return r_.curves[static_cast<std::size_t>(entry - RQ_LOCATION_LEVEL)]; }
  float* Values(int entry) { return Curve(entry).values; }
  bool Scalar_Average() const { return r_.params[P_SCALAR_AVERAGE] == 1.0f; }

  void Average_Locations() {
    float* level = Values(RQ_AVERAGE_LEVEL);
    float* phase = Values(RQ_AVERAGE_PHASE);
    const bool scalar = Scalar_Average();
    int count = 0;
    for (int location = 0; location < ROOM_EQ_LOCATIONS; ++location) {
      if (Curve(RQ_LOCATION_LEVEL + location).Has_Data != 1.0f) continue;
      const float* l = Values(RQ_LOCATION_LEVEL + location);
      const float* p = Values(RQ_LOCATION_PHASE + location);
      for (int k = 0; k < CURVE_BINS; ++k) {
        // Undoes the dB - 90 scale: -90 becomes a magnitude of 1 and -70 becomes 10.
        const double m = std::pow(10.0, (l[k] + 90.0) * 0.05);
        // The scalar average sums magnitudes only and leaves the phase at 0. The complex one lets
        // locations cancel: two equal levels 180 degrees apart sum to about nothing.
        if (scalar) {
          level[k] = static_cast<float>(level[k] + m);
        } else {
          const double r = p[k] / DEG_PER_RAD;
          level[k] = static_cast<float>(level[k] + m * std::cos(r));
          phase[k] = static_cast<float>(phase[k] + m * std::sin(r));
        }
      }
      ++count;
    }
    // With no location holding data the averages stay at zero, and the division by count is not
    // reached.
    if (count == 0) return;
    // Up to here level and phase hold real and imaginary sums. The means are passed by value, so
    // the results can overwrite them in place.
    for (int k = 0; k < CURVE_BINS; ++k)
      Store_Level_Phase(static_cast<double>(level[k]) / count, static_cast<double>(phase[k]) / count, level[k],
                        phase[k]);
  }

  // Multiplies the average by the driver's spectrum, stored as pairs of real and imaginary parts,
  // by way of real and imaginary values. An empty spectrum means no correction.
  void Apply_Driver_Correction() {
    if (r_.driver_correction.empty()) return;
    const float* d = r_.driver_correction.data();
    float* level = Values(RQ_AVERAGE_LEVEL);
    float* phase = Values(RQ_AVERAGE_PHASE);
    for (int k = 0; k < SPECTRUM_BINS; ++k) {
      const double m = std::pow(10.0, (level[k] + 90.0) / 20.0);
      const double r = phase[k] / DEG_PER_RAD;
      const double a_re = m * std::cos(r), a_im = m * std::sin(r);
      const double re = a_re * d[2 * k] - a_im * d[2 * k + 1];
      const double im = a_re * d[2 * k + 1] + a_im * d[2 * k];
      Store_Level_Phase(re, im, level[k], phase[k]);
    }
  }

  void Cut_To_Threshold() {
    const float from_hz = r_.params[P_F1], to_hz = r_.params[P_F2];
    // The position counts down from 70, so position 50 gives a threshold of 20.
    const float threshold = static_cast<float>(70 - r_.threshold_position);
    const float* average = Values(RQ_AVERAGE_LEVEL);
    float* eq = Values(RQ_EQ_LEVEL);
    float* equalised = Values(RQ_EQUALISED_LEVEL);
    for (int k = 0; k < CURVE_BINS; ++k) {
      const float f = r_.freq[static_cast<std::size_t>(k)];
      // The correction only cuts: an average of 26 against a threshold of 20 gives -6 and an
      // equalised 20. Bins at or below the threshold or outside the band get 0; the lower band
      // edge is excluded, the upper included.
      eq[k] = (average[k] > threshold && from_hz < f && f <= to_hz) ? threshold - average[k] : 0.0f;
      equalised[k] = average[k] + eq[k];
    }
  }

  // Sets each bin to 1 + 0i, whose phase is zero, so a spectrum that is not filled afterwards
  // reads as no phase shift.
  void Flatten_Spectrum() {
    for (int k = 0; k < CURVE_BINS; ++k) {
      r_.spectrum[2 * static_cast<std::size_t>(k)] = 1.0f;
      r_.spectrum[2 * static_cast<std::size_t>(k) + 1] = 0.0f;
    }
  }

  // Phase of 1 / W in degrees. Dividing by |W|^2 does not change the angle, so the angle is
  // taken directly: the same value, and defined when |W| underflows to 0.
  float Inverse_Phase(int k) const {
    const float* w = r_.spectrum.data() + 2 * static_cast<std::size_t>(k);
    return static_cast<float>(std::atan2(-static_cast<double>(w[1]), w[0]) * DEG_PER_RAD);
  }

  // Passes pointers into the recompute's own vectors, so the spectrum handed to the minimum-phase
  // functions is the one Inverse_Phase reads.
  Room_EQ_Phase_Work Phase_Work(const Gain_Phase_Control& control) {
    return {r_.freq.data(), r_.block_size, r_.buffer_index, r_.levels.data(), r_.spectrum.data(), control};
  }

  // The correction's minimum phase; none (a flat spectrum) when the band is empty.
  bool Correction_Phase(const Gain_Phase_Control& control) {
    Flatten_Spectrum();
    // When F1 is not below F2 the call is skipped, and the step succeeds with zero phase.
    if (r_.params[P_F1] < r_.params[P_F2] &&
        !Room_EQ_Correction_Minimum_Phase(Phase_Work(control), Values(RQ_EQ_LEVEL), r_.params[P_F1], r_.params[P_F2]))
      return false;
    float* phase = Values(RQ_EQ_PHASE);
    for (int k = 0; k < CURVE_BINS; ++k) phase[k] = Inverse_Phase(k);
    return true;
  }

  bool Excess_Phase(const Gain_Phase_Control& control) {
    // Clears what Correction_Phase left in the shared spectrum.
    Flatten_Spectrum();
    if (!Room_EQ_Measured_Minimum_Phase(Phase_Work(control), Values(RQ_AVERAGE_LEVEL), r_.params[P_SLOPE_BELOW_10HZ]))
      return false;
    const bool scalar = Scalar_Average();
    const float* average = Values(RQ_AVERAGE_PHASE);
    float* minimum = Values(RQ_MINIMUM_PHASE);
    float* excess = Values(RQ_EXCESS_PHASE);
    for (int k = 0; k < CURVE_BINS; ++k) {
      minimum[k] = Inverse_Phase(k);
      // minimum holds the phase of the inverse, which has the opposite sign, so adding it removes
      // the minimum phase from the average. A scalar average carries no measured phase, so its
      // phase is taken over as it is.
      excess[k] = scalar ? average[k] : minimum[k] + average[k];
    }
    return true;
  }

  // One 360-degree correction per bin wherever the phase jumps by more than 270 degrees.
  void Unwrap_Excess_Phase() {
    const float* excess = Values(RQ_EXCESS_PHASE);
    float* shown = Values(RQ_UNWRAPPED_SHOWN);
    float* delay = Values(RQ_UNWRAPPED_DELAY);
    float offset = 0.0f, previous = 0.0f;
    for (int k = 0; k < CURVE_BINS; ++k) {
      // The offset carries on to all later bins. Phases of 170 and -170 differ by 340, so the
      // second becomes 190 and the bins behind it are raised by 360 too.
      float v = excess[k] + offset;
      if (k > 0 && std::fabs(previous - v) > 270.0f) {
        if (previous < v) {
          v -= 360.0f;
          offset -= 360.0f;
        } else {
          v += 360.0f;
          offset += 360.0f;
        }
      }
      shown[k] = delay[k] = v;
      previous = v;
    }
  }

  void Excess_Group_Delay() {
    const float* phase = Values(RQ_UNWRAPPED_DELAY);
    const float* f = r_.freq.data();
    float* delay = Values(RQ_GROUP_DELAY);
    // Uses the phase slope between neighbouring bins, without its sign. The last bin has no right
    // neighbour and keeps its copied value. Neighbouring frequencies must differ, since their
    // distance is the divisor.
    for (int k = 0; k + 1 < CURVE_BINS; ++k)
      delay[k] = static_cast<float>(std::fabs(9.0 * (phase[k + 1] - phase[k]) /
                                              (3.141592653589793 * (static_cast<double>(f[k + 1]) - f[k]))));
  }

  Room_EQ_Recompute& r_;
};

// The first driver on the chosen output port, scanning while the next element exists.
int Find_Correcting_Driver(float correct_with_output) {
  for (int e = 0; e < MAX_ELEMENTS; ++e) {
    const Element_Geometry& g = work_channel->Geometry[e];
    // The port parameter is one higher than the output number it is compared with.
    if (g.Element_Kind == ELEMENT_DRIVER && work_channel->Params[e][P_OUTPUT_PORT] - 1.0f == correct_with_output)
      return e;
    // The bound is tested first, so the last element does not look past the array.
    if (e + 1 >= MAX_ELEMENTS || work_channel->Geometry[e + 1].Element_Kind <= 0) break;
  }
  return -1;
}

}  // namespace

// Takes copies so that the run works on one fixed set of inputs even if the globals change
// meanwhile. On false, r is left untouched.
bool Take_Room_EQ_Inputs(bool clear_whole_buffers, Room_EQ_Recompute& r) {
  if (!Usable()) return false;
  r.curves.assign(RQ_AVERAGE_PHASE - RQ_LOCATION_LEVEL + 1, Curve_Buffer{});
  for (int e = RQ_LOCATION_LEVEL; e <= RQ_AVERAGE_PHASE; ++e)
    r.curves[static_cast<std::size_t>(e - RQ_LOCATION_LEVEL)] = *room_eq_curves[e];
  r.freq.assign(bin_freq_grid, bin_freq_grid + CURVE_BINS);
  r.levels.assign(CURVE_BINS, 0.0f);
  r.spectrum.assign(2 * static_cast<std::size_t>(CURVE_BINS), 0.0f);
  r.params = work_channel->Params[selected_element];
  r.driver_correction.clear();
  const float port = r.params[P_CORRECT_WITH_OUTPUT];
  // -1 also comes back when no driver uses the port; the spectrum then stays empty and
  // Apply_Driver_Correction does nothing.
  const int driver = port == RQ_NO_DRIVER_CORRECTION ? -1 : Find_Correcting_Driver(port);
  if (driver >= 0) {
    const float* d = work_channel->Correction_Spectra[driver];
    r.driver_correction.assign(d, d + 2 * SPECTRUM_BINS);
  }
  r.threshold_position = eq_threshold_position;
  r.block_size = block_size;
  r.buffer_index = TQ_Buffer_Size;
  r.clear_whole_buffers = clear_whole_buffers;
  return true;
}

bool Run_Room_EQ_Recompute(Room_EQ_Recompute& r, const Gain_Phase_Control& control) {
  return Steps(r).Run(control);
}

void Store_Room_EQ_Results(const Room_EQ_Recompute& r) {
  // Starts at RQ_EQ_LEVEL, so entries numbered below it are not written back. Whole buffers are
  // copied, Visible included, so the pens must be applied afterwards.
  for (int e = RQ_EQ_LEVEL; e <= RQ_AVERAGE_PHASE; ++e)
    *room_eq_curves[e] = r.curves[static_cast<std::size_t>(e - RQ_LOCATION_LEVEL)];
  std::copy(r.levels.begin(), r.levels.end(), room_eq_levels);
  std::copy(r.spectrum.begin(), r.spectrum.end(), work_spectrum);
  Apply_Pen(RQ_AVERAGE_LEVEL, 1);
  Apply_Pen(RQ_AVERAGE_PHASE, 2);
  Apply_Pen(RQ_EQ_LEVEL, 13);
  Apply_Pen(RQ_EQUALISED_LEVEL, 12);
  Apply_Pen(RQ_EQ_PHASE, 14);
  room_eq_curves[RQ_UNWRAPPED_SHOWN]->Visible = 1.0f;
  Apply_Pen(RQ_GROUP_DELAY, 16);
}

int Recompute_Room_EQ(bool clear_whole_buffers) {
  Room_EQ_Recompute r;
  // 1 tells the caller that an input was missing and no curve was changed.
  if (!Take_Room_EQ_Inputs(clear_whole_buffers, r)) return 1;
  Run_Room_EQ_Recompute(r, {});
  Store_Room_EQ_Results(r);
  return 0;
}

int Transfer_Room_EQ_Correction() {
  if (!work_channel || selected_element < 0 || selected_element >= MAX_ELEMENTS || !room_eq_curves[RQ_EQ_LEVEL] ||
      !room_eq_curves[RQ_EQ_PHASE])
    return 1;
  const bool amplitude_only = work_channel->Params[selected_element][P_EQ_AMPLITUDE_ONLY] == 1.0f;
  const float* level = Values(RQ_EQ_LEVEL);
  const float* phase = Values(RQ_EQ_PHASE);
  float* correction = work_channel->Correction_Spectra[selected_element];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    // The cut is a plain gain in dB without the 90 offset of the measured levels: -20 becomes a
    // factor of 0.1.
    const double m = std::pow(10.0, level[k] * 0.05);
    const double p = phase[k] / DEG_PER_RAD;
    float re = static_cast<float>(amplitude_only ? m : m * std::cos(p));
    float im = amplitude_only ? 0.0f : static_cast<float>(m * std::sin(p));
    // The replacement 1 + 0i leaves the bin's level and phase uncorrected.
    if (!std::isfinite(re) || !std::isfinite(im)) re = 1.0f, im = 0.0f;  // never a NaN into the solver
    correction[2 * k] = re;
    correction[2 * k + 1] = im;
  }
  return 0;
}
