/*
 * Checks the path from a peak level to the drawn meter: threshold tables turn a level into a bar
 * height, port groups choose the bar's pen, and the line builders place a base line, the bars and
 * red clip marks inside a control. Levels reach the drawing side through a mailbox that merges
 * calls until they are taken. The mailbox test works on the global input_meter_mailbox, so it
 * empties it first and its steps depend on their order.
 */
#include "engine/level_meters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MeterHeights, InputThresholds) {
  // A level equal to a threshold already earns that step: 25637 gives 0 and 25638 gives 5. Heights
  // go up by 5 and stop at 165, however loud the input; negative levels and NaN must give 0.
  const struct { float level; int height; } cases[] = {
      {0.0f, 0},         {25637.0f, 0},     {25638.0f, 5},    {30605.0f, 10},
      {6752777.0f, 160}, {6752778.0f, 165}, {7854000.0f, 165}, {1e9f, 165},
      {-5.0f, 0},        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(Input_Meter_Height(c.level), c.height) << c.level;
}

TEST(MeterHeights, OutputThresholds) {
  const float* t = Output_Meter_Steps();
  EXPECT_EQ(t[0], -1.0f);
  // The thresholds as printed in the meter's table of steps.
  const struct { int j; double threshold; } printed[] = {
      {0, 1340239},     {1, 1576752},     {2, 1855003},    {3, 2182356},
      {42, 1234774464}, {43, 1452675840}, {44, 1709030400}};
  // The cast matters for the large entries. Floats between 2^30 and 2^31 lie 128 apart, so
  // 1234774464 (9646675.5 * 128) has no exact float; compared as a double it would differ from any
  // table entry.
  for (const auto& p : printed) EXPECT_EQ(t[1 + p.j], static_cast<float>(p.threshold)) << p.j;
  EXPECT_EQ(t[46], 2010624000.0f);
  // Entry t[1 + j] stands for height 4 * j, so 1340239 (j = 0) still gives 0 and 1709030400 (j =
  // 44) gives 176. Reaching t[46] adds no height; that level shows up as a clip mark instead.
  const struct { float level; int height; } cases[] = {
      {0.0f, 0}, {1340239.0f, 0}, {1576752.0f, 4}, {1709030400.0f, 176},
      {2010624000.0f, 176}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(Output_Meter_Height(c.level), c.height) << c.level;
}

TEST(MeterPens, InputColoursAndOutputGroups) {
  const Meter_Pen in[8] = {Meter_Pen::Green, Meter_Pen::Orange,  Meter_Pen::Green, Meter_Pen::Azure,
                           Meter_Pen::Magenta, Meter_Pen::Azure, Meter_Pen::Green, Meter_Pen::Green};
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(Input_Bar_Pen(p), in[p - 1]) << p;

  Meter_Port_Groups g;
  g.sub_ports[0] = 10; g.sub_ports[1] = 11;
  g.sub_cabs_ports[0] = 12; g.sub_cabs_ports[1] = 13;
  g.rear_ports[0] = 3; g.rear_ports[1] = 4; g.rear_ports[2] = 5; g.rear_ports[3] = 6;
  for (int p = 1; p <= 16; ++p) {
    Meter_Pen want = Meter_Pen::Green;
    if (p == 10 || p == 11) want = Meter_Pen::Magenta;
    if (p == 12 || p == 13) want = Meter_Pen::Purple;
    if (p >= 3 && p <= 6) want = Meter_Pen::Azure;
    EXPECT_EQ(Output_Bar_Pen(p, g), want) << p;
  }
  // Port 3 is a rear port in the loop above, so only here does its colour without a group show:
  // Orange, not the Green of other ungrouped ports such as 1 or 7.
  Meter_Port_Groups none;
  EXPECT_EQ(Output_Bar_Pen(3, none), Meter_Pen::Orange);
  g.rear_ports[0] = 10;  // sub and rear: rear wins
  EXPECT_EQ(Output_Bar_Pen(10, g), Meter_Pen::Azure);
  EXPECT_EQ(Meter_Pen_RGB(Meter_Pen::Purple).r, 128);
}

TEST(MeterLines, ResetDrawsStubsAndClipMarksOnlyAtClip) {
  float levels[8] = {0, 0, 0, 0, 0, 0, 0, METER_RESET};
  auto lines = Build_Input_Meter_Lines(levels, 0, 0, 70, 200);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].y0, 23);
  EXPECT_EQ(lines[0].pen, Meter_Pen::Default);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(lines[i].x0, 4 + 8 * (i - 1));
    EXPECT_EQ(lines[i].y0, 198);
    EXPECT_EQ(lines[i].y1, 193);
  }
  float loud[16] = {};
  loud[0] = 2010624000.0f;
  auto out = Build_Output_Meter_Lines(loud, Meter_Port_Groups{}, 0, 0, 130, 200);
  // One base line, 16 bars and a single clip mark. The mark directly follows its own bar, so after
  // a clipped port the index of a line no longer equals its port number.
  ASSERT_EQ(out.size(), 18u);
  // A bar ends 7 rows above the bottom plus its height: 200 - 7 - 176 = 17. The mark spans 23 to
  // 16, so it overlaps the full bar and shows one row above it.
  EXPECT_EQ(out[1].y1, 200 - 7 - 176);
  EXPECT_EQ(out[2].pen, Meter_Pen::Red);
  EXPECT_EQ(out[2].y0, 200 - 177);
  EXPECT_EQ(out[2].y1, 200 - 184);
}

// A control shorter than the meter's range: full scale and the clip mark stay inside the
// control, the clip mark above the full bar, and the quiet stub still at the bottom.
TEST(MeterLines, ShortControlsScaleFullScaleAndClipMarkIntoTheirHeight) {
  // Unscaled, the clip mark needs 184 rows above the bottom, so a height of 183 is the first that
  // must shrink. The offset control has 112 rows starting at 30, which catches positions worked
  // out from the height without adding the top.
  const struct { const char* name; bool outputs; int top, bottom; } cases[] = {
      {"toolbox input", false, 0, 64},   {"toolbox output", true, 0, 64},
      {"player input", false, 0, 124},   {"player output", true, 0, 124},
      {"offset control", true, 30, 142}, {"just short", true, 0, 183},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float loud[16], quiet[16] = {};
    // With every port at its clip level each bar brings its own mark, hence 1 + 2 * bars lines,
    // with the first port's bar and mark at indexes 1 and 2.
    for (float& v : loud) v = c.outputs ? OUTPUT_METER_CLIP : INPUT_METER_CLIP;
    const auto full = c.outputs ? Build_Output_Meter_Lines(loud, {}, 0, c.top, 130, c.bottom)
                                : Build_Input_Meter_Lines(loud, 0, c.top, 70, c.bottom);
    const auto stub = c.outputs ? Build_Output_Meter_Lines(quiet, {}, 0, c.top, 130, c.bottom)
                                : Build_Input_Meter_Lines(quiet, 0, c.top, 70, c.bottom);
    const int bars = c.outputs ? 16 : 8;
    ASSERT_EQ(full.size(), 1u + 2 * bars);
    EXPECT_GT(full[0].y0, c.top);  // the base line inside the control
    const Meter_Line& bar = full[1];
    const Meter_Line& clip = full[2];
    ASSERT_EQ(clip.pen, Meter_Pen::Red);
    EXPECT_LE(bar.y0, c.bottom);
    EXPECT_LT(bar.y1, bar.y0);
    EXPECT_LE(clip.y1, bar.y1);        // the mark reaches above the full bar
    EXPECT_LT(clip.y1, clip.y0);       // and is drawn
    EXPECT_GE(clip.y1, c.top);         // inside the control
    EXPECT_LE(clip.y1, c.top + 1);     // reaching its top
    EXPECT_LT(stub[1].y1, stub[1].y0);  // a quiet port still shows its stub
    EXPECT_GE(stub[1].y1, c.bottom - 7);
  }
}

TEST(MeterMailbox, HoldsPeaksUntilTakenAndErasesEveryTenthCall) {
  Meter_Mailbox box;
  float levels[8];
  bool erase = false;
  Take_Meter_Levels(input_meter_mailbox, 8, levels, erase);  // start clean
  // The erase is counted in calls, so the count must start at zero for the tenth call to fall at
  // the end of the loop below.
  input_meter_mailbox.calls.store(0);

  float a[8] = {100, 0, 0, 0, 0, 0, 0, 0};
  float b[8] = {50, 7, 0, 0, 0, 0, 0, 0};
  Draw_Input_Meters(a);
  Draw_Input_Meters(b);
  ASSERT_TRUE(Take_Meter_Levels(input_meter_mailbox, 8, levels, erase));
  EXPECT_EQ(levels[0], 100.0f);  // the higher of the two calls
  EXPECT_EQ(levels[1], 7.0f);
  EXPECT_FALSE(erase);
  EXPECT_FALSE(Take_Meter_Levels(input_meter_mailbox, 8, levels, erase));

  for (int i = 0; i < 8; ++i) Draw_Input_Meters(b);  // calls 3..10
  Take_Meter_Levels(input_meter_mailbox, 8, levels, erase);
  EXPECT_TRUE(erase);

  // This is the eleventh call, so the erase comes from the METER_RESET marker in the last slot and
  // not from the count. The marker itself must not come out as a level, so slot 7 reads 0.
  float reset[8] = {0, 0, 0, 0, 0, 0, 0, METER_RESET};
  Draw_Input_Meters(reset);
  Take_Meter_Levels(input_meter_mailbox, 8, levels, erase);
  EXPECT_TRUE(erase);
  EXPECT_EQ(levels[7], 0.0f);
  (void)box;
}

}  // namespace
