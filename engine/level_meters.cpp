#include "engine/level_meters.h"

#include <bit>
#include <cmath>

const float INPUT_METER_STEPS[36] = {
    -1.0f,   21638,   25638,   30605,   36605,   43289,   52289,   61229,   72229,
    86605,   104605,  122496,  152496,  173262,  213262,  245067,  295067,  346629,
    416629,  490282,  590282,  693468,  853468,  980860,  1180860, 1387356, 1687356,
    1962314, 2312314, 2775551, 3315551, 3925814, 4792581, 5552778, 6752778, INPUT_METER_CLIP};

Meter_Mailbox input_meter_mailbox;
Meter_Mailbox output_meter_mailbox;

namespace {

struct Output_Steps {
  float v[47];
};

Output_Steps Make_Output_Steps() {
  Output_Steps s{};
  s.v[0] = METER_RESET;
  // Each step down is one more factor 0.85 on the step above it, starting from the clip level;
  // pow rounds differently and puts two of the top thresholds one unit lower.
  double level = 2010624000.0;
  for (int j = 44; j >= 0; --j) {
    level *= 0.85;
    s.v[1 + j] = static_cast<float>(std::floor(level));
  }
  s.v[46] = OUTPUT_METER_CLIP;
  return s;
}

constexpr Meter_Pen kInputPens[8] = {Meter_Pen::Green, Meter_Pen::Orange,  Meter_Pen::Green,
                                     Meter_Pen::Azure, Meter_Pen::Magenta, Meter_Pen::Azure,
                                     Meter_Pen::Green, Meter_Pen::Green};

void Publish(Meter_Mailbox& box, const float* levels, int n) {
  // Every tenth call erases the control; METER_RESET as the last level erases at once.
  if (box.calls.fetch_add(1, std::memory_order_relaxed) + 1 >= METER_ERASE_CALLS) {
    box.calls.store(0, std::memory_order_relaxed);
    box.erase_pending.store(1, std::memory_order_relaxed);
  }
  float last = levels[n - 1];
  if (last == METER_RESET) {
    box.erase_pending.store(1, std::memory_order_relaxed);
    last = 0.0f;
  }
  const bool erase = box.erase_pending.load(std::memory_order_relaxed) != 0;
  for (int i = 0; i < n; ++i) {
    const float v = (i == n - 1) ? last : levels[i];
    // Hold the highest level since the UI last took them; after an erase start afresh.
    std::uint32_t old = box.levels_bits[i].load(std::memory_order_relaxed);
    for (;;) {
      const float held = std::bit_cast<float>(old);
      const float next = (erase || !(held >= v)) ? v : held;
      if (box.levels_bits[i].compare_exchange_weak(old, std::bit_cast<std::uint32_t>(next),
                                                   std::memory_order_relaxed)) {
        break;
      }
    }
  }
  box.fresh.store(1, std::memory_order_release);
}

}  // namespace

const float* Output_Meter_Steps() {
  static const Output_Steps steps = Make_Output_Steps();
  return steps.v;
}

int Input_Meter_Height(float level) {
  int h = 0;
  for (int k = 1; k <= 34; ++k) {
    if (level >= INPUT_METER_STEPS[k]) h = 5 * (k - 1);
  }
  return h;
}

int Output_Meter_Height(float level) {
  const float* t = Output_Meter_Steps() + 1;
  int h = 0;
  for (int j = 0; j <= 44; ++j) {
    if (level >= t[j]) h = 4 * j;
  }
  return h;
}

Meter_Pen_Colour Meter_Pen_RGB(Meter_Pen pen) {
  switch (pen) {
    case Meter_Pen::Green: return {0, 164, 0};
    case Meter_Pen::Orange: return {255, 164, 0};
    case Meter_Pen::Azure: return {0, 128, 255};
    case Meter_Pen::Magenta: return {255, 0, 255};
    case Meter_Pen::Purple: return {128, 0, 128};
    case Meter_Pen::Red: return {192, 0, 0};
    case Meter_Pen::Default: break;
  }
  return {0, 0, 0};
}

Meter_Pen Input_Bar_Pen(int port) {
  return (port >= 1 && port <= 8) ? kInputPens[port - 1] : Meter_Pen::Green;
}

Meter_Pen Output_Bar_Pen(int port, const Meter_Port_Groups& g) {
  Meter_Pen pen = (port == 3 || port == 4) ? Meter_Pen::Orange : Meter_Pen::Green;
  if (port == g.sub_ports[0] || port == g.sub_ports[1]) pen = Meter_Pen::Magenta;
  if (port == g.sub_cabs_ports[0] || port == g.sub_cabs_ports[1]) pen = Meter_Pen::Purple;
  for (int r : g.rear_ports) {
    if (port == r) pen = Meter_Pen::Azure;
  }
  return pen;
}

namespace {

// The painter's offsets are pixels above the control's bottom, reaching `range` at the top
// of the clip mark. A control shorter than that would cut full scale and the clip mark off,
// so there every offset (and the base line) is scaled into the control's height.
struct Meter_Scale {
  int height, range;
  int operator()(int offset) const {
    if (height >= range) return offset;
    return (offset * height + range / 2) / range;
  }
};

// Shared shape of both meters: a base line at y 23, then one bar per port with its clip mark.
template <typename Height, typename Pen>
std::vector<Meter_Line> Build_Lines(const float* levels, int n, int left, int top, int right,
                                    int bottom, int bar_base, int clip_offset, float clip,
                                    Height height, Pen pen) {
  const Meter_Scale scale{bottom - top, 7 + clip_offset};
  std::vector<Meter_Line> lines;
  lines.reserve(1 + 2 * n);
  const int base_line = top + scale(23);
  lines.push_back({left, base_line, right, base_line, Meter_Pen::Default});
  for (int i = 1; i <= n; ++i) {
    const float v = levels[i - 1] == METER_RESET && i == n ? 0.0f : levels[i - 1];
    const int x = left + 4 + 8 * (i - 1);
    const int h = height(v);
    lines.push_back({x, bottom - scale(bar_base), x, bottom - scale(7 + h), pen(i)});
    if (v >= clip) {
      lines.push_back({x, bottom - scale(bar_base + clip_offset), x,
                       bottom - scale(7 + clip_offset), Meter_Pen::Red});
    }
  }
  return lines;
}

}  // namespace

std::vector<Meter_Line> Build_Input_Meter_Lines(const float levels[8], int left, int top,
                                                int right, int bottom) {
  return Build_Lines(levels, INPUT_METER_BARS, left, top, right, bottom, 2, 170,
                     INPUT_METER_CLIP, Input_Meter_Height, Input_Bar_Pen);
}

std::vector<Meter_Line> Build_Output_Meter_Lines(const float levels[16],
                                                 const Meter_Port_Groups& groups, int left,
                                                 int top, int right, int bottom) {
  return Build_Lines(levels, OUTPUT_METER_BARS, left, top, right, bottom, 0, 177,
                     OUTPUT_METER_CLIP, Output_Meter_Height,
                     [&](int port) { return Output_Bar_Pen(port, groups); });
}

void Draw_Input_Meters(const float levels[8]) { Publish(input_meter_mailbox, levels, 8); }
void Draw_Output_Meters(const float levels[16]) { Publish(output_meter_mailbox, levels, 16); }

void Measure_Output_Peaks(const std::int32_t* frames, int n, int slots, float peaks[16]) {
  for (int k = 0; k < 16; ++k) peaks[k] = 0.0f;
  for (int j = 0; j < n; ++j) {
    const std::int32_t* frame = frames + static_cast<std::size_t>(j) * slots;
    for (int k = 0; k < slots; ++k) {
      const float v = static_cast<float>(frame[k]);
      if (v > peaks[k]) peaks[k] = v;
    }
  }
}

bool Take_Meter_Levels(Meter_Mailbox& box, int n, float* levels, bool& erase) {
  const bool fresh = box.fresh.exchange(0, std::memory_order_acquire) != 0;
  erase = box.erase_pending.exchange(0, std::memory_order_relaxed) != 0;
  for (int i = 0; i < n; ++i) {
    // Reset the hold to "nothing yet" so the next publish sets it outright.
    const std::uint32_t bits =
        box.levels_bits[i].exchange(std::bit_cast<std::uint32_t>(-1.0f), std::memory_order_relaxed);
    levels[i] = std::bit_cast<float>(bits);
    if (levels[i] < 0.0f) levels[i] = 0.0f;
  }
  return fresh;
}
