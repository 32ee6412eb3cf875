/*
 * Carries out the post-processing commands on complex response buffers and on the driver record.
 * Buffers 1 to 5 are operands, PROCESS_MASTER collects sums and merges, and destination 0 means
 * the driver record, which holds level and phase instead of real and imaginary parts. A command
 * reads its operands from the setting texts, refuses bad ones with a message before changing data,
 * and reports through Process_Outcome. The commands dereference the buffers unchecked, so
 * Process_Buffers_Allocated must have returned true first.
 */
#include "measure/mls_process_commands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "measure/mls_spl_calculation.h"
#include "platform/parallel_blocks.h"
#include "records/decimal_text.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"

int buffer_sign_flags[SIGN_FLAG_COUNT] = {};
char phase_source_1_text[PHASE_SOURCE_TEXT_SIZE] = "1";
char phase_source_2_text[PHASE_SOURCE_TEXT_SIZE] = "2";

namespace {

// Used in both directions, so a phase turned into a complex value and back does not drift with the
// constant.
constexpr double kDegPerRad = 57.288;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kNoLevel = -160.0f;
constexpr int kPhaseCurve = 12;
constexpr int kPhaseDifferenceCurve = 13;

Box_Message Refuse(const char* text) { return Box_Message{text}; }

bool Valid_Buffer(int k) { return k >= 1 && k <= 5; }

void Set_Colour(Curve_Buffer& c, float r, float g, float b) {
  c.Red = r;
  c.Green = g;
  c.Blue = b;
}

// The complex value of a driver-record bin, normalised so that 90 dB is 1.
void Driver_To_Complex(float spl, float phase, double& re, double& im) {
  const double a = std::pow(10.0, (static_cast<double>(spl) - 90.0) * 0.05);
  const double phi = phase / kDegPerRad;
  re = a * std::cos(phi);
  im = a * std::sin(phi);
}

// The inverse of Driver_To_Complex, except that phase comes back within one turn around 0. The
// 1e-16 keeps an empty bin finite, at -160 + 90 = -70 dB.
void Complex_To_Driver(double re, double im, float& spl, float& phase) {
  spl = static_cast<float>(10.0 * std::log10(re * re + im * im + 1e-16) + 90.0);
  phase = static_cast<float>(kDegPerRad * std::atan2(im, re == 0.0 ? 1e-9 : re));
}

// The two arrays a destination consists of: Lin_SPL / Lin_Phase for 0, else re / im.
struct Destination_Arrays {
  float* first;
  float* second;
};
Destination_Arrays Arrays_Of(int d) {
  if (d == 0) return {TQ_Driver_Data->Lin_SPL, TQ_Driver_Data->Lin_Phase};
  return {Process_Real(d).values, Process_Imaginary(d).values};
}

// Runs f(i) for every bin, spread over the cores in fixed blocks; each bin's result depends on that
// bin alone.
template <typename F>
void For_Every_Bin(F f) {
  constexpr int kBlocks = 16;
  // CURVE_BINS must be a multiple of 16; a remainder would be left out.
  constexpr int kPerBlock = CURVE_BINS / kBlocks;
  Run_Blocks_In_Parallel(kBlocks, 0, [&](int b) {
    for (int i = b * kPerBlock; i < (b + 1) * kPerBlock; ++i) f(i);
  });
}

// Computes every bin's new pair with f(i, a, b) into scratch, and writes the destination only when
// every value is finite.
template <typename F>
Box_Message Transform_Bins(Destination_Arrays out, F f) {
  // One scratch buffer is kept for all calls, so two transforms must not overlap. f works on
  // copies, and after a refusal the destination still holds its old values. An empty message means
  // success.
  static std::vector<float> scratch;
  scratch.resize(2 * static_cast<std::size_t>(CURVE_BINS));
  float* a = scratch.data();
  float* b = a + CURVE_BINS;
  // Atomic because several blocks may report at once; it only ever turns false, so their order
  // does not matter.
  std::atomic<bool> finite{true};
  For_Every_Bin([&](int i) {
    a[i] = out.first[i];
    b[i] = out.second[i];
    f(i, a[i], b[i]);
    if (!std::isfinite(a[i]) || !std::isfinite(b[i])) finite.store(false);
  });
  if (!finite.load()) return Refuse("Result Out Of Range");
  std::copy(a, a + CURVE_BINS, out.first);
  std::copy(b, b + CURVE_BINS, out.second);
  return {};
}

// The unwrapped phase of buffer k in degrees, as the phase-difference curves hold it.
void Unwrapped_Phase(int k, float* out) {
  const Curve_Buffer& re = Process_Real(k);
  const Curve_Buffer& im = Process_Imaginary(k);
  // Runs serially because each bin builds on the one before. Raw phases 170, -175, -170 become
  // 170, 185, 190: the jump of 345 exceeds 300, so 360 is added and kept in offset for the bins
  // that follow.
  float offset = 0.0f, previous = 0.0f;
  for (int i = 0; i < CURVE_BINS; ++i) {
    const float r = re.values[i];
    float p = static_cast<float>(kDegPerRad * std::atan2(im.values[i], r == 0.0f ? 1e-9f : r));
    if (i > 0) {
      p += offset;
      if (std::fabs(previous - p) > 300.0f) {
        const float step = p > previous ? -360.0f : 360.0f;
        p += step;
        offset += step;
      }
    }
    previous = p;
    out[i] = p;
  }
}

}  // namespace

bool Process_Buffers_Allocated() {
  if (!TQ_Driver_Data) return false;
  for (const Curve_Buffer* c : mls_process_curves)
    if (!c) return false;
  return true;
}

// Buffer d owns two neighbouring curves: buffer 1 has 0 and 1, buffer 2 has 2 and 3. d must be at
// least 1.
Curve_Buffer& Process_Real(int d) { return *mls_process_curves[2 * d - 2]; }
Curve_Buffer& Process_Imaginary(int d) { return *mls_process_curves[2 * d - 1]; }

int Operand_Index(const char* text, std::size_t width) { return Decimal_Text_Int(text, width); }

float Operand_Value(const char* text, std::size_t width) {
  const double v = Decimal_Text_Double(text, width);
  // Text that gives an infinity or NaN counts as 0.
  return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

Curve_Buffer* Measured_Level_Curve() {
  return mls_curves[measured_slot < 1 ? 0 : measured_slot - 1];
}
Curve_Buffer* Measured_Phase_Curve() {
  // Without a measured slot the first phase curve is used, matching the level curve 0 above.
  // Otherwise phase slot 1 means curve 10.
  return mls_curves[measured_slot < 1 ? MEASURED_SLOTS : measured_phase_slot + 9];
}

void Refresh_Measured_Slot() {
  Curve_Buffer* level = Measured_Level_Curve();
  Curve_Buffer* phase = Measured_Phase_Curve();
  if (!TQ_Driver_Data || !level || !phase) return;
  for (int i = 0; i < CURVE_BINS; ++i) {
    // The plot takes levels relative to 90 dB, while the driver record holds absolute ones.
    level->values[i] = TQ_Driver_Data->Lin_SPL[i] - 90.0f;
    phase->values[i] = TQ_Driver_Data->Lin_Phase[i];
  }
}

void Click_Sign_Box(int index) {
  if (index < 0 || index >= SIGN_FLAG_COUNT) return;
  if (buffer_sign_flags[index] == 1) {
    buffer_sign_flags[index] = 0;
    return;
  }
  buffer_sign_flags[index] = 1;
  // Flags come in plus and minus pairs, and index ^ 1 is the partner: setting 2 clears 3. Since at
  // most one of a pair is set by clicks, Buffer_Sign yields -1, 0 or +1.
  buffer_sign_flags[index ^ 1] = 0;
}

int Buffer_Sign(int k) { return buffer_sign_flags[2 * k - 2] - buffer_sign_flags[2 * k - 1]; }

Process_Outcome Load_Driver_Into_Buffer(int k) {
  Curve_Buffer& re = Process_Real(k);
  Curve_Buffer& im = Process_Imaginary(k);
  Apply_Pen_To_Curve(pen_table[2 * k - 1], re);
  Apply_Pen_To_Curve(pen_table[2 * k], im);
  For_Every_Bin([&](int i) {
    double r, j;
    Driver_To_Complex(TQ_Driver_Data->Lin_SPL[i], TQ_Driver_Data->Lin_Phase[i], r, j);
    re.values[i] = static_cast<float>(r);
    im.values[i] = static_cast<float>(j);
  });
  return {{}, true};
}

Process_Outcome Clear_Process_Buffer(int k) {
  Curve_Buffer& re = Process_Real(k);
  Curve_Buffer& im = Process_Imaginary(k);
  // This also zeroes Visible, so the buffer leaves the plot. The colours must be set afterwards,
  // or they would be wiped.
  std::memset(static_cast<void*>(&re), 0, sizeof re);
  std::memset(static_cast<void*>(&im), 0, sizeof im);
  Set_Colour(re, 255, 255, 255);
  Set_Colour(im, 192, 0, 0);
  return {{}, true};
}

Process_Outcome Sum_Buffers_Into_Master() {
  int sign[6];
  // Signs are read once before the parallel loop. A buffer with neither box ticked has sign 0 and
  // adds nothing; with none ticked the master becomes zero.
  for (int k = 1; k <= 5; ++k) sign[k] = Buffer_Sign(k);
  const Box_Message box =
      Transform_Bins(Arrays_Of(PROCESS_MASTER), [&](int i, float& re, float& im) {
        double r = 0.0, j = 0.0;
        for (int k = 1; k <= 5; ++k) {
          r += sign[k] * static_cast<double>(Process_Real(k).values[i]);
          j += sign[k] * static_cast<double>(Process_Imaginary(k).values[i]);
        }
        re = static_cast<float>(r);
        im = static_cast<float>(j);
      });
  if (!box.empty()) return {box};
  Apply_Pen_To_Curve(pen_table[1], Process_Real(PROCESS_MASTER));
  Apply_Pen_To_Curve(pen_table[2], Process_Imaginary(PROCESS_MASTER));
  return {};
}

Process_Outcome Merge_Buffers_Into_Master() {
  const int a = Operand_Index(merge_first_text, 4);
  if (!Valid_Buffer(a)) return {Refuse("Incorrect MERGE 1 Source")};
  const int b = Operand_Index(merge_second_text, 4);
  if (!Valid_Buffer(b)) return {Refuse("Incorrect MERGE 2 Source")};
  float f = Operand_Value(merge_frequency_text, 9);
  if (f <= 1.0f) f = 1.0f;
  // Stopping at the last bin but one ensures that the search below finds a bin above f.
  if (f > bin_freq_grid[CURVE_BINS - 2]) f = bin_freq_grid[CURVE_BINS - 2];
  int first_above = 0;
  while (first_above < CURVE_BINS && !(bin_freq_grid[first_above] > f)) ++first_above;
  // n is the last bin not above f, and it already comes from the second source. With bins at 0, 2,
  // 4, ... Hz and f = 101, first_above is 51 and n is 50: bins 0 to 49 come from the first source,
  // the rest from the second.
  const int n = first_above == 0 ? 0 : first_above - 1;
  Curve_Buffer& mre = Process_Real(PROCESS_MASTER);
  Curve_Buffer& mim = Process_Imaginary(PROCESS_MASTER);
  const Curve_Buffer& are = Process_Real(a);
  const Curve_Buffer& aim = Process_Imaginary(a);
  const Curve_Buffer& bre = Process_Real(b);
  const Curve_Buffer& bim = Process_Imaginary(b);
  for (int i = 0; i < CURVE_BINS; ++i) {
    mre.values[i] = i < n ? are.values[i] : bre.values[i];
    mim.values[i] = i < n ? aim.values[i] : bim.values[i];
  }
  return {{}, true};
}

Process_Outcome Add_Level_To_Destination() {
  const int d = Operand_Index(buffer_gain_target_text, 4);
  if (d < 0 || d > PROCESS_MASTER) return {Refuse("Incorrect SAVE Destination")};
  const float g = Operand_Value(buffer_gain_text, 4);
  if (d == 0) {
    const Box_Message box =
        Transform_Bins(Arrays_Of(0), [g](int, float& spl, float&) { spl += g; });
    if (!box.empty()) return {box};
    Refresh_Measured_Slot();
    return {{}, true};
  }
  // A gain in dB becomes a factor for both parts, so the phase stays: 20 dB gives 10.
  const float factor = static_cast<float>(std::pow(10.0, 0.05 * g));
  const Box_Message box = Transform_Bins(Arrays_Of(d), [factor](int, float& re, float& im) {
    re *= factor;
    im *= factor;
  });
  if (!box.empty()) return {box};
  return {{}, true};
}

Process_Outcome Add_Delay_To_Destination() {
  const int d = Operand_Index(buffer_delay_target_text, 4);
  if (d < 0 || d > PROCESS_MASTER) return {Refuse("Incorrect SAVE Destination")};
  const float tau = Operand_Value(buffer_delay_text, 7);
  // Multiplies by e^(-j theta), so a positive delay lowers the phase. At 250 Hz, 1 ms gives theta
  // = pi / 2, and 1 + 0j becomes 0 - 1j. r is held back because the line for im still needs the
  // old re.
  const auto rotate = [tau](int i, double& re, double& im) {
    const double theta = static_cast<float>(tau * (kTwoPi * bin_freq_grid[i]) * 0.001);
    const double c = std::cos(theta), s = std::sin(theta);
    const double r = re * c + im * s;
    im = im * c - re * s;
    re = r;
  };
  const Box_Message box = Transform_Bins(Arrays_Of(d), [&](int i, float& a, float& b) {
    double re = a, im = b;
    // The driver record is rotated as a complex value and converted back, so its phase ends up
    // wrapped.
    if (d == 0) Driver_To_Complex(a, b, re, im);
    rotate(i, re, im);
    if (d == 0) {
      Complex_To_Driver(re, im, a, b);
    } else {
      a = static_cast<float>(re);
      b = static_cast<float>(im);
    }
  });
  if (!box.empty()) return {box};
  if (d == 0) Refresh_Measured_Slot();
  return {{}, true};
}

Process_Outcome Copy_Master_Buffer() {
  const int d = Operand_Index(copy_target_text, 4);
  if (d < 0 || d > 5) return {Refuse("Incorrect SAVE Destination")};
  const Curve_Buffer& mre = Process_Real(PROCESS_MASTER);
  const Curve_Buffer& mim = Process_Imaginary(PROCESS_MASTER);
  if (d == 0) {
    const Box_Message box = Transform_Bins(Arrays_Of(0), [&](int i, float& spl, float& phase) {
      Complex_To_Driver(mre.values[i], mim.values[i], spl, phase);
    });
    if (!box.empty()) return {box};
    Refresh_Measured_Slot();
    // Must follow the transform, since it reads the new linear arrays.
    Rebuild_Driver_Log_Arrays();
    return {{}, true};
  }
  Curve_Buffer& re = Process_Real(d);
  Curve_Buffer& im = Process_Imaginary(d);
  std::copy(mre.values, mre.values + CURVE_BINS, re.values);
  std::copy(mim.values, mim.values + CURVE_BINS, im.values);
  Apply_Pen_To_Curve(pen_table[1], re);
  Apply_Pen_To_Curve(pen_table[2], im);
  // The plot tests only the real part's flag, so this shows both curves.
  re.Visible = 1.0f;
  return {{}, true, d};
}

Process_Outcome Show_Phase_Difference() {
  const int a = Operand_Index(phase_source_1_text, 4);
  if (!Valid_Buffer(a)) return {Refuse("Incorrect PHASE 1 Source")};
  const int b = Operand_Index(phase_source_2_text, 4);
  if (!Valid_Buffer(b)) return {Refuse("Incorrect PHASE 2 Source")};
  Curve_Buffer& first = *mls_process_curves[kPhaseCurve];
  Curve_Buffer& difference = *mls_process_curves[kPhaseDifferenceCurve];
  first.Visible = difference.Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[2], difference);
  Unwrapped_Phase(a, first.values);
  Unwrapped_Phase(b, difference.values);
  for (int i = 0; i < CURVE_BINS; ++i) {
    float v = first.values[i] - difference.values[i];
    // Takes off whole turns downwards only, ten at most: 800 becomes 440 and then 80. Negative
    // differences stay as they are.
    for (int n = 0; n < 10 && v > 360.0f; ++n) v -= 360.0f;
    difference.values[i] = v;
  }
  return {};
}

Process_Outcome Clear_Process_Screen() {
  for (int c = 0; c < MLS_PROCESS_CURVE_COUNT; ++c) {
    Curve_Buffer& curve = *mls_process_curves[c];
    // Real parts become 1 and everything else 0, so the buffers hold a flat 0 dB, 0 degree
    // response rather than silence. Visible flags are left alone.
    const bool flat = c % 2 == 0 && c <= 10;
    std::fill(curve.values, curve.values + CURVE_BINS, flat ? 1.0f : 0.0f);
    if (flat) Set_Colour(curve, 255, 255, 255);
  }
  return {};
}

Box_Message Change_Destination_Bins(int d,
                                    const std::function<void(int, float&, float&)>& f) {
  return Transform_Bins(Arrays_Of(d), f);
}

void Rebuild_Driver_Log_Arrays() {
  Driver_Record& d = *TQ_Driver_Data;
  // Points that no bin reaches still hold these start values when Fill_Log_Gaps runs at the end.
  std::fill(d.Log_SPL, d.Log_SPL + DRIVER_LOG_POINTS, kNoLevel);
  std::fill(d.Log_Phase, d.Log_Phase + DRIVER_LOG_POINTS, 0.0f);
  const float* grid_end = log_freq_grid + DRIVER_LOG_POINTS;
  for (int i = 0; i < CURVE_BINS; ++i) {
    // The first log point above the bin (the grid ascends).
    const float* at =
        std::upper_bound(static_cast<const float*>(log_freq_grid), grid_end, bin_freq_grid[i]);
    if (at == grid_end) continue;
    const auto j = at - log_freq_grid;
    // Where several bins fall on one log point, the highest bin wins because it is written last.
    // With log points 100, 101 and 102 Hz, a bin at 100.5 Hz goes to 101.
    d.Log_SPL[j] = d.Lin_SPL[i];
    d.Log_Phase[j] = d.Lin_Phase[i];
  }
  Fill_Log_Gaps(d.Log_SPL, DRIVER_LOG_POINTS, 1, Gap_Kind::Level);
  Fill_Log_Gaps(d.Log_Phase, DRIVER_LOG_POINTS, 1, Gap_Kind::Phase);
}
