#pragma once
// Level meters of the player dialogs: 8 input bars (ports 1..8, 24-bit units) and 16 output
// bars (ports 1..16, 32-bit slot units). The block-cycle thread only publishes its peaks
// (Publish_*_Meters, lock-free); the UI thread takes them and draws from the display list
// that Build_*_Meter_Lines makes, so an audio thread never waits on a window.
#include <atomic>
#include <cstdint>
#include <vector>

inline constexpr float METER_RESET = -1.0f;
inline constexpr float INPUT_METER_CLIP = 7854000.0f;
inline constexpr float OUTPUT_METER_CLIP = 2010624000.0f;
inline constexpr int INPUT_METER_BARS = 8;
inline constexpr int OUTPUT_METER_BARS = 16;
inline constexpr int METER_ERASE_CALLS = 10;

// Entry 0 is METER_RESET, entries 1..34 the bar thresholds, entry 35 the clip level.
extern const float INPUT_METER_STEPS[36];
// Entry 0 is METER_RESET, entries 1..45 the thresholds T_0..T_44 (T_j the integer part of
// 2,010,624,000 * 0.85^(45 - j)), entry 46 the clip level.
const float* Output_Meter_Steps();

// Bar heights in pixels (0 below every threshold and for a level that is not a number).
int Input_Meter_Height(float level);
int Output_Meter_Height(float level);

enum class Meter_Pen : std::uint8_t { Default, Green, Orange, Azure, Magenta, Purple, Red };
struct Meter_Pen_Colour { std::uint8_t r, g, b; };
Meter_Pen_Colour Meter_Pen_RGB(Meter_Pen pen);  // Default is black

Meter_Pen Input_Bar_Pen(int port);  // 1..8

struct Meter_Port_Groups {
  int sub_ports[2] = {0, 0};
  int sub_cabs_ports[2] = {0, 0};
  int rear_ports[4] = {0, 0, 0, 0};
};
Meter_Pen Output_Bar_Pen(int port, const Meter_Port_Groups& groups);  // 1..16

// One line to draw, in client coordinates; width 1 for the default pen, 5 for the others.
struct Meter_Line {
  int x0, y0, x1, y1;
  Meter_Pen pen;
};

// The lines of one drawing of the meter in a client rectangle. In a control shorter than the
// meter's range (the clip mark's top, 177 px input, 184 px output) the heights are scaled
// so that full scale and the clip mark stay inside it.
std::vector<Meter_Line> Build_Input_Meter_Lines(const float levels[8], int left, int top,
                                                int right, int bottom);
std::vector<Meter_Line> Build_Output_Meter_Lines(const float levels[16],
                                                 const Meter_Port_Groups& groups, int left,
                                                 int top, int right, int bottom);

// What the block-cycle thread leaves for the UI. Each call of Draw_*_Meters publishes its
// levels and counts toward the periodic erase; the UI thread takes the levels and whether
// an erase is due. Levels are held as the highest since the last take, so no block's peak
// is lost between two UI paints.
struct Meter_Mailbox {
  std::atomic<std::uint32_t> levels_bits[16];
  std::atomic<int> calls{0};
  std::atomic<int> erase_pending{0};
  std::atomic<int> fresh{0};
};
extern Meter_Mailbox input_meter_mailbox;
extern Meter_Mailbox output_meter_mailbox;

// The engine's per-block calls (and the dialogs' clearing, with METER_RESET last): count
// the call (every tenth asks for an erase), take METER_RESET as an erase request, publish.
void Draw_Input_Meters(const float levels[8]);
void Draw_Output_Meters(const float levels[16]);

// Block cycle: each frame slot's largest value above 0 over the N frames of `frames`
// (`slots` int32 per frame); the peaks of slots beyond `slots` are 0.
void Measure_Output_Peaks(const std::int32_t* frames, int n, int slots, float peaks[16]);

// UI side: copies the published levels (n of them) and clears the mailbox's hold; returns
// true when anything was published since the last take. `erase` tells whether the control
// must be erased before drawing.
bool Take_Meter_Levels(Meter_Mailbox& box, int n, float* levels, bool& erase);
