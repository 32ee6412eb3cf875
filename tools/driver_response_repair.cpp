#include "tools/driver_response_repair.h"

#include <cmath>
#include <string>

#include "records/decimal_text.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "records/shared_buffers.h"

namespace {

// A level at or below 1 dB is where the import placed no value.
bool Level_Good(float v) { return std::isfinite(v) && v > 1.0f; }
// A phase of exactly 0 is an unfilled point.
bool Phase_Good(float v) { return std::isfinite(v) && v != 0.0f; }

// An unfilled point right before a jump to near +180 degrees sits in a hole across which
// the phase wrapped: put the wrap (-179 -> +179) at the hole's start, so that the straight
// line that fills the hole runs from +179 to the value after it.
void Mark_Phase_Wraps(float* v, int n) {
  for (int i = 0; i + 1 < n; ++i) {
    if (!(v[i + 1] > 130.0f && v[i] == 0.0f)) continue;
    int k = i;
    while (k > 0 && v[k] >= -130.0f) --k;
    v[k] = -179.0f;
    v[k + 1] = 179.0f;
  }
}

}  // namespace

void Repair_Response_Curve(float* v, int n, bool phase_curve) {
  if (v == nullptr || n <= 0) return;
  bool (*good)(float) = phase_curve ? Phase_Good : Level_Good;
  if (phase_curve) Mark_Phase_Wraps(v, n);

  int first = 0;
  while (first < n && !good(v[first])) ++first;
  if (first == n) return;  // nothing measured: leave the curve as it is
  for (int i = 0; i < first; ++i) v[i] = v[first];

  // The scan stops at index 1: a curve whose only good value is at 0 keeps its tail.
  for (int e = n - 1; e >= 1; --e) {
    if (!good(v[e])) continue;
    for (int i = e + 1; i < n; ++i) v[i] = v[e];
    break;
  }

  int g = 0;
  for (int i = 1; i < n; ++i) {
    if (!good(v[i])) continue;
    if (i - g > 1) {
      const float from = v[g];
      const float rise = v[i] - from;
      const float run = static_cast<float>(i - g);
      for (int j = g + 1; j < i; ++j) v[j] = from + static_cast<float>(j - g) * rise / run;
    }
    g = i;
  }
}

Checked_Result Repair_Driver_Response() {
  Driver_Record* d = TQ_Driver_Data;
  if (d == nullptr) return {1, {}};
  const double efficiency = Decimal_Text_Double(d->Efficiency, sizeof d->Efficiency);
  if (!(efficiency > 50.0)) {
    return {1, {"Efficiency Error", TQ_MESSAGE_CAPTION_MISSPELT}};
  }
  Repair_Response_Curve(d->Log_SPL, DRIVER_LOG_POINTS, false);
  Repair_Response_Curve(d->Lin_SPL, DRIVER_BINS, false);
  Repair_Response_Curve(d->Log_Phase, DRIVER_LOG_POINTS, true);
  Repair_Response_Curve(d->Lin_Phase, DRIVER_BINS, true);
  return {};
}
