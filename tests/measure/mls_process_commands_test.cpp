/*
 * Runs the processing page's commands directly, without a window, and checks the buffers, the
 * driver record and the returned Process_Outcome. Two tables hold the cases: kCommands for
 * commands that succeed and kRefusals for operands that must be turned down. In both, the fixture
 * first resets the buffers, then the case sets its operand texts, and then the command reads these
 * texts from globals. The commands take no arguments, so the texts, sign flags and buffers are
 * their whole input. A few plain tests at the end cover the sign boxes, loading and clearing, and
 * the measured slots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <functional>
#include <numbers>
#include <string>

#include "mls_process_fixture.h"

namespace {

// Slightly less than 180 / pi, and the expected phases must use the same factor: half a turn is
// 179.976 degrees here, not 180.
constexpr double kDeg = 57.288;

// Magnitude 1 is 90 dB. The 1e-16 keeps the logarithm finite, so a zero bin gives -160 + 90 = -70
// dB.
double Level_Of(double re, double im) { return 10 * std::log10(re * re + im * im + 1e-16) + 90; }

// One command on the fixture: operands, the command, and what must hold afterwards.
struct Command_Case {
  const char* name;
  // May be null, in which case the command runs on the buffers and texts as the fixture leaves
  // them.
  std::function<void()> arrange;
  Process_Outcome (*command)();
  std::function<void(const Process_Outcome&)> check;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const Command_Case& c, std::ostream* out) { *out << c.name; }

class Process_Commands : public Process_Test,
                         public ::testing::WithParamInterface<Command_Case> {};

TEST_P(Process_Commands, Change_What_They_Say) {
  const Command_Case& c = GetParam();
  if (c.arrange) c.arrange();
  const Process_Outcome outcome = c.command();
  // A refusal would leave the buffers as they were, so its text is printed here to explain the
  // failures that follow in check.
  EXPECT_TRUE(outcome.refusal.empty()) << outcome.refusal.text;
  c.check(outcome);
}

// The first bin above 500 Hz is 47 (506.0 Hz); the merge takes the second source from one
// bin below it, 46 (495.3 Hz).
constexpr int kMergeSplit = 46;

const Command_Case kCommands[] = {
    {"SignedSumOfBuffers",
     [] {
       // Buffer n has its plus box at 2(n - 1) and its minus box one further, so 5 is the minus of
       // buffer 3. Buffer 4 is clicked on and off again; its real part is 1.0 in the fixture, so a
       // sign left on would show in the sum.
       Click_Sign_Box(0);  // +B1
       Click_Sign_Box(5);  // -B3
       Click_Sign_Box(6);  // +B4
       Click_Sign_Box(6);  // off again
       // The small slope gives each bin its own value, so a sum that mixed up neighbouring bins
       // would fail.
       Process_Test::Fill(1, [](int i) { return std::pair{0.5 + i * 1e-6, -0.25}; });
       Process_Test::Fill(3, [](int i) { return std::pair{0.125, 0.75 - i * 1e-6}; });
       pen_table[1] = {10, 20, 30, 2, 3};
     },
     &Sum_Buffers_Into_Master,
     [](const Process_Outcome& o) {
       EXPECT_FALSE(o.thumbnails);
       // First, inner and last bin, to catch a loop that starts late or stops early.
       for (int i : {0, 777, CURVE_BINS - 1}) {
         EXPECT_FLOAT_EQ(Process_Real(6).values[i], Process_Real(1).values[i] - 0.125f) << i;
         EXPECT_FLOAT_EQ(Process_Imaginary(6).values[i], -0.25f - Process_Imaginary(3).values[i]);
       }
       // The sum gives the master buffer, number 6, the pen of entry 1.
       EXPECT_EQ(Process_Real(6).Red, 10.0f);
       EXPECT_EQ(Process_Real(6).Type, 3.0f);
       EXPECT_EQ(Process_Real(6).Visible, 1.0f) << "Visible is left alone";
     }},
    {"SumWithNoSignIsZero", nullptr, &Sum_Buffers_Into_Master,
     [](const Process_Outcome&) {
       // The master's real part starts at 1.0, so 0 shows that the command overwrote it and did
       // not just return.
       EXPECT_EQ(Process_Real(6).values[100], 0.0f);
       EXPECT_EQ(Process_Imaginary(6).values[CURVE_BINS - 1], 0.0f);
     }},
    {"MergeAt500Hz",
     [] {
       // Only the data is set here. Sources 4 and 5 and the 500 Hz split come from the operand
       // texts as they start out.
       Process_Test::Fill(4, [](int) { return std::pair{4.0, -4.0}; });
       Process_Test::Fill(5, [](int) { return std::pair{5.0, -5.0}; });
     },
     &Merge_Buffers_Into_Master,
     [](const Process_Outcome& o) {
       EXPECT_TRUE(o.thumbnails);
       // The next checks mean something only if 500 Hz lies between these two bins, so the grid is
       // verified first.
       ASSERT_LT(bin_freq_grid[kMergeSplit], 500.0f);
       ASSERT_GT(bin_freq_grid[kMergeSplit + 1], 500.0f);
       EXPECT_EQ(Process_Real(6).values[0], 4.0f);
       EXPECT_EQ(Process_Real(6).values[kMergeSplit - 1], 4.0f);
       EXPECT_EQ(Process_Imaginary(6).values[kMergeSplit - 1], -4.0f);
       EXPECT_EQ(Process_Real(6).values[kMergeSplit], 5.0f);
       EXPECT_EQ(Process_Real(6).values[kMergeSplit + 1], 5.0f);
       EXPECT_EQ(Process_Imaginary(6).values[CURVE_BINS - 1], -5.0f);
     }},
    {"MergeAt0HzTakesBin0FromTheSecond",
     [] {
       // Bin 0 lies at 0.01 Hz and is already above 0 Hz. One bin below it would be -1, so the
       // split has to stop at 0 and the whole result comes from the second source.
       Process_Test::Set_Text(merge_frequency_text, "0");
       Process_Test::Fill(5, [](int) { return std::pair{5.0, 0.0}; });
     },
     &Merge_Buffers_Into_Master,
     [](const Process_Outcome&) {
       EXPECT_EQ(Process_Real(6).values[0], 5.0f);
       EXPECT_EQ(Process_Real(6).values[1], 5.0f);
     }},
    {"MergeAt1HzTakesBin0FromTheSecond",
     [] {
       // The first bin above 1 Hz is bin 1 at 10.77 Hz, and one below it is bin 0. The split is
       // again 0, this time without needing the limit.
       Process_Test::Set_Text(merge_frequency_text, "1");
       Process_Test::Fill(5, [](int) { return std::pair{5.0, 0.0}; });
     },
     &Merge_Buffers_Into_Master,
     [](const Process_Outcome&) { EXPECT_EQ(Process_Real(6).values[0], 5.0f); }},
    {"Add6dBToTheDriver",
     [] {
       // Destination 0 means the driver record, and 1 to 6 mean the buffers. The driver holds dB,
       // so the gain is added, while a buffer is multiplied.
       Process_Test::Set_Text(buffer_gain_text, "6");
       Process_Test::Set_Text(buffer_gain_target_text, "0");
     },
     &Add_Level_To_Destination,
     [](const Process_Outcome&) {
       for (int i : {0, 5000, CURVE_BINS - 1}) {
         // The fixture's own formula, rounded to float before the 6 is added, so that the
         // comparison can be exact.
         const float before = static_cast<float>(84.0 + 6.0 * std::sin(i * 0.001));
         EXPECT_EQ(TQ_Driver_Data->Lin_SPL[i], before + 6.0f) << i;
         // The measured curves hold the level relative to 90 dB and the phase unchanged. A command
         // that alters the driver must rewrite both, or the plot would show old data.
         EXPECT_EQ(mls_curves[2]->values[i], TQ_Driver_Data->Lin_SPL[i] - 90.0f) << "slot refresh";
         EXPECT_EQ(mls_curves[12]->values[i], TQ_Driver_Data->Lin_Phase[i]);
       }
       EXPECT_EQ(TQ_Driver_Data->Log_SPL[100], 70.1f) << "the log arrays are left alone";
     }},
    {"Add6dBToABuffer",
     [] {
       Process_Test::Set_Text(buffer_gain_text, "6");
       Process_Test::Set_Text(buffer_gain_target_text, "2");
       Process_Test::Fill(2, [](int) { return std::pair{0.5, -0.25}; });
     },
     &Add_Level_To_Destination,
     [](const Process_Outcome&) {
       // 6 dB is a factor of 10^(6/20) = 10^0.3, about 1.995. Both parts get the same factor,
       // which leaves the phase alone.
       const float factor = static_cast<float>(std::pow(10.0, 0.3));
       EXPECT_EQ(Process_Real(2).values[9], 0.5f * factor);
       EXPECT_EQ(Process_Imaginary(2).values[9], -0.25f * factor);
       EXPECT_EQ(Process_Real(1).values[9], 1.0f) << "other buffers untouched";
     }},
    {"AddDbToTheMasterBuffer",
     [] {
       // The master buffer is a valid destination here, although the merge, phase and copy
       // commands refuse 6. -20 dB turns its 1.0 into 0.1.
       Process_Test::Set_Text(buffer_gain_text, "-20");
       Process_Test::Set_Text(buffer_gain_target_text, "6");
     },
     &Add_Level_To_Destination,
     [](const Process_Outcome&) { EXPECT_FLOAT_EQ(Process_Real(6).values[3], 0.1f); }},
    {"InfiniteDbCountsAsZero",
     [] {
       // An infinite gain would otherwise spoil each bin it multiplies. Read as 0 dB, it gives a
       // factor of 1 and the command still succeeds.
       Process_Test::Set_Text(buffer_gain_text, "inf");
       Process_Test::Set_Text(buffer_gain_target_text, "1");
     },
     &Add_Level_To_Destination,
     [](const Process_Outcome&) { EXPECT_EQ(Process_Real(1).values[3], 1.0f); }},
    {"OneMillisecondDelayOnABuffer",
     [] {
       Process_Test::Set_Text(buffer_delay_text, "1");
       Process_Test::Set_Text(buffer_delay_target_text, "1");
     },
     &Add_Delay_To_Destination,
     [](const Process_Outcome&) {
       for (int i : {10, 1000, 20000}) {
         // A delay of t turns the phase back by 2 pi f t. Bin 10 at 107.7 Hz turns by 0.677 rad in
         // 1 ms, which takes 1 + 0j to about 0.780 - 0.626j.
         const double theta = 2 * std::numbers::pi * bin_freq_grid[i] * 0.001;
         const double re = Process_Real(1).values[i], im = Process_Imaginary(1).values[i];
         EXPECT_NEAR(std::hypot(re, im), 1.0, 1e-6) << "level kept at " << i;
         EXPECT_NEAR(re, std::cos(theta), 2e-4) << i;
         EXPECT_NEAR(im, -std::sin(theta), 2e-4) << "the phase falls with frequency";
       }
     }},
    {"OneMillisecondDelayOnTheDriver",
     [] {
       Process_Test::Set_Text(buffer_delay_text, "1");
       Process_Test::Set_Text(buffer_delay_target_text, "0");
     },
     &Add_Delay_To_Destination,
     [](const Process_Outcome&) {
       for (int i : {10, 93, 1000}) {
         // In radians, as the record's degrees of 57.288 per radian wrap at 2 pi.
         const double before = 120.0 * std::sin(i * 0.0007) / kDeg;
         const double theta = 2 * std::numbers::pi * bin_freq_grid[i] * 0.001;
         const double after = TQ_Driver_Data->Lin_Phase[i] / kDeg;
         // The record may hold the phase a whole turn away from the expected one, so remainder
         // brings the difference to within half a turn before it is compared with 0.
         EXPECT_NEAR(std::remainder(after - (before - theta), 2 * std::numbers::pi), 0.0, 1e-4)
             << i;
         EXPECT_NEAR(TQ_Driver_Data->Lin_SPL[i], 84.0 + 6.0 * std::sin(i * 0.001), 1e-4);
         EXPECT_EQ(mls_curves[12]->values[i], TQ_Driver_Data->Lin_Phase[i]) << "slot refresh";
       }
     }},
    {"CopyMasterBufferToABuffer",
     [] {
       Process_Test::Set_Text(copy_target_text, "3");
       Process_Test::Fill(6, [](int i) { return std::pair{0.5, i * 1e-6}; });
       // Hidden beforehand, to show that a copy makes its destination visible, unlike the sum,
       // which leaves Visible alone.
       Process_Real(3).Visible = 0.0f;
       // A copy gives the imaginary curve pen 2 whichever buffer it goes to. Loading picks pens by
       // buffer number instead.
       pen_table[2] = {1, 2, 3, 4, 2};
     },
     &Copy_Master_Buffer,
     [](const Process_Outcome& o) {
       // Tells the caller which buffer was made visible, so that its show box can be brought into
       // line.
       EXPECT_EQ(o.shown_buffer, 3);
       EXPECT_EQ(Process_Real(3).values[70], 0.5f);
       EXPECT_EQ(Process_Imaginary(3).values[70], Process_Imaginary(6).values[70]);
       EXPECT_EQ(Process_Real(3).Visible, 1.0f);
       EXPECT_EQ(Process_Imaginary(3).Thickness, 4.0f);
     }},
    {"CopyMasterBufferToTheDriverRebuildsTheLogArrays",
     [] {
       Process_Test::Set_Text(copy_target_text, "0");
       Process_Test::Fill(6, [](int i) {
         // The angle starts at 0.3 rad and grows by a millionth per bin, far too slowly to reach
         // pi. The phase therefore has no jump that would upset the straight lines checked below.
         const double a = 0.1 + i * 1e-5, phi = 0.3 + i * 1e-6;
         return std::pair{a * std::cos(phi), a * std::sin(phi)};
       });
     },
     &Copy_Master_Buffer,
     [](const Process_Outcome&) {
       const Driver_Record& d = *TQ_Driver_Data;
       for (int i : {0, 1, 4000, CURVE_BINS - 1}) {
         const double re = Process_Real(6).values[i], im = Process_Imaginary(6).values[i];
         EXPECT_NEAR(d.Lin_SPL[i], Level_Of(re, im), 1e-4) << i;
         EXPECT_NEAR(d.Lin_Phase[i], kDeg * std::atan2(im, re), 1e-4) << i;
       }
       // Reference: point j holds the highest bin in [grid[j-1], grid[j]); the points
       // between two such points lie on the straight line between them.
       std::vector<int> bin_of(LOG_GRID_POINTS, -1);
       // The later bin overwrites the earlier one, and -1 stays where none falls. Point 0 has no
       // lower limit, so it takes bin 0 at 0.01 Hz. Bin 1 at 10.77 Hz lands on point 744, which
       // leaves points 1 to 743 to be interpolated.
       for (int j = 0; j < LOG_GRID_POINTS; ++j)
         for (int i = 0; i < CURVE_BINS && bin_freq_grid[i] < log_freq_grid[j]; ++i)
           if (j == 0 || bin_freq_grid[i] >= log_freq_grid[j - 1]) bin_of[j] = i;
       int filled = 0, last = -1;
       for (int j = 0; j < LOG_GRID_POINTS; ++j) {
         if (bin_of[j] < 0) continue;
         ++filled;
         EXPECT_EQ(d.Log_SPL[j], d.Lin_SPL[bin_of[j]]) << j;
         EXPECT_EQ(d.Log_Phase[j], d.Lin_Phase[bin_of[j]]) << j;
         // One point in the middle is checked for each gap. For the gap from 0 to 744 that is
         // point 372 with t = 0.5, halfway between the two levels.
         if (last >= 0 && j - last > 1) {
           const int mid = (last + j) / 2;
           const double t = double(mid - last) / (j - last);
           EXPECT_NEAR(d.Log_SPL[mid], d.Log_SPL[last] + t * (d.Log_SPL[j] - d.Log_SPL[last]),
                       1e-3)
               << "gap " << last << ".." << j;
           EXPECT_NEAR(d.Log_Phase[mid],
                       d.Log_Phase[last] + t * (d.Log_Phase[j] - d.Log_Phase[last]), 1e-3);
         }
         last = j;
       }
       // Makes sure the loop compared a fair number of points, since it would also pass if no bin
       // had been assigned.
       EXPECT_GT(filled, 100);
       EXPECT_LT(filled, 3000) << "the fixture's low points must leave gaps";
     }},
    {"PhaseDifferenceOfABufferWithItself",
     [] {
       Process_Test::Set_Text(phase_source_1_text, "2");
       Process_Test::Set_Text(phase_source_2_text, "2");
       Process_Test::Fill(2, [](int i) {
         // The phase falls by 0.05 rad, or 2.86 degrees, per bin. Wrapped values would stay within
         // half a turn of 0, so a last value below -100000 can only come from adding up the turns.
         const double phi = -i * 0.05;  // many turns
         return std::pair{std::cos(phi), std::sin(phi)};
       });
     },
     &Show_Phase_Difference,
     [](const Process_Outcome&) {
       // Curve 12 receives the phase of the first source and curve 13 the first minus the second.
       const Curve_Buffer& first = *mls_process_curves[12];
       const Curve_Buffer& difference = *mls_process_curves[13];
       EXPECT_EQ(first.Visible, 1.0f);
       EXPECT_EQ(difference.Visible, 1.0f);
       EXPECT_EQ(difference.Red, static_cast<float>(pen_table[2].Red));
       EXPECT_LT(first.values[CURVE_BINS - 1], -100000.0f) << "unwrapped";
       for (int i = 0; i < CURVE_BINS; i += 997) EXPECT_EQ(difference.values[i], 0.0f) << i;
     }},
    {"PhaseDifferenceOfTwoBuffers",
     [] {
       // Sources 1 and 2 are what the texts start with. +90 minus 0 must come out positive, which
       // fixes the order of the subtraction; with the factor above it is 89.988.
       Process_Test::Fill(1, [](int) { return std::pair{0.0, 1.0}; });   // +90
       Process_Test::Fill(2, [](int) { return std::pair{1.0, 0.0}; });   // 0
     },
     &Show_Phase_Difference,
     [](const Process_Outcome&) {
       EXPECT_NEAR(mls_process_curves[13]->values[5], kDeg * std::numbers::pi / 2, 1e-3);
     }},
    {"ClearScreen",
     [] {
       Process_Test::Fill(2, [](int) { return std::pair{3.0, 4.0}; });
       Process_Real(2).Red = 7;
       Process_Real(2).Visible = 0;
       mls_process_curves[13]->values[8] = 33;
       mls_process_curves[16]->values[8] = 33;
     },
     &Clear_Process_Screen,
     [](const Process_Outcome& o) {
       EXPECT_FALSE(o.thumbnails);
       // Clearing the screen puts a buffer back to its starting state of 1 + 0j, which is 90 dB.
       // Clear_Process_Buffer sets the real part to 0 instead.
       EXPECT_EQ(Process_Real(2).values[8], 1.0f);
       EXPECT_EQ(Process_Imaginary(2).values[8], 0.0f);
       EXPECT_EQ(Process_Real(2).Red, 255.0f);
       EXPECT_EQ(Process_Real(2).Visible, 0.0f) << "Visible is kept";
       EXPECT_EQ(mls_process_curves[13]->values[8], 0.0f);
       EXPECT_EQ(mls_process_curves[16]->values[8], 0.0f);
     }},
};

// The name becomes part of the test's name, so each row needs its own, made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, Process_Commands, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Refusals: the box's text, and not a byte changed anywhere.
struct Refusal_Case {
  const char* name;
  // A plain pointer, because the operand texts do not all have the same size.
  char* text;
  const char* value;
  Process_Outcome (*command)();
  const char* message;
};
void PrintTo(const Refusal_Case& c, std::ostream* out) { *out << c.name; }

class Process_Refusals : public Process_Test,
                         public ::testing::WithParamInterface<Refusal_Case> {};

TEST_P(Process_Refusals, Change_Nothing) {
  const Refusal_Case& c = GetParam();
  // The two overflow rows need a valid destination to get as far as the arithmetic. The row's own
  // value is written last, so rows that test a bad destination replace the 1.
  std::strcpy(buffer_gain_target_text, "1");
  std::strcpy(buffer_delay_target_text, "1");
  std::strcpy(c.text, c.value);
  const auto before = State();
  const Process_Outcome outcome = c.command();
  EXPECT_EQ(outcome.refusal.text, c.message);
  EXPECT_EQ(outcome.refusal.caption, "TQ Message");
  EXPECT_EQ(outcome.refusal.style, WARNING_BOX);
  EXPECT_TRUE(State() == before) << "a refused command changed the buffers or the driver";
}

// Sources must be 1 to 5 and a copy may go to 0 to 5, so 6 is refused in both. Level and delay
// also accept 6 and refuse 7. 9999 dB is a finite number, unlike "inf", but its factor of about
// 10^500 fits no float, so it is refused and not read as 0.
const Refusal_Case kRefusals[] = {
    {"Merge1Zero", merge_first_text, "0", &Merge_Buffers_Into_Master, "Incorrect MERGE 1 Source"},
    {"Merge1Six", merge_first_text, "6", &Merge_Buffers_Into_Master, "Incorrect MERGE 1 Source"},
    {"Merge2", merge_second_text, "9", &Merge_Buffers_Into_Master, "Incorrect MERGE 2 Source"},
    {"LevelSeven", buffer_gain_target_text, "7", &Add_Level_To_Destination,
     "Incorrect SAVE Destination"},
    {"LevelNegative", buffer_gain_target_text, "-1", &Add_Level_To_Destination,
     "Incorrect SAVE Destination"},
    {"DelaySeven", buffer_delay_target_text, "7", &Add_Delay_To_Destination,
     "Incorrect SAVE Destination"},
    {"CopyToMaster", copy_target_text, "6", &Copy_Master_Buffer, "Incorrect SAVE Destination"},
    {"Phase1", phase_source_1_text, "0", &Show_Phase_Difference, "Incorrect PHASE 1 Source"},
    {"Phase2", phase_source_2_text, "6", &Show_Phase_Difference, "Incorrect PHASE 2 Source"},
    {"LevelOverflows", buffer_gain_text, "9999", &Add_Level_To_Destination,
     "Result Out Of Range"},
    {"DelayOverflows", buffer_delay_text, "1e38", &Add_Delay_To_Destination,
     "Result Out Of Range"},
};

INSTANTIATE_TEST_SUITE_P(Table, Process_Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A buffer's two boxes give three states: +1, -1 or 0. Ticking one clears the other, and clicking
// a ticked box clears it, so both are not set together.
TEST_F(Process_Test, Sign_Boxes_Allow_One_Of_A_Pair) {
  Click_Sign_Box(2);  // plus of buffer 2
  EXPECT_EQ(Buffer_Sign(2), 1);
  Click_Sign_Box(3);  // then its minus
  EXPECT_EQ(buffer_sign_flags[2], 0);
  EXPECT_EQ(Buffer_Sign(2), -1);
  Click_Sign_Box(3);
  EXPECT_EQ(Buffer_Sign(2), 0);
}

TEST_F(Process_Test, Load_And_Clear_A_Buffer) {
  pen_table[3] = {1, 2, 3, 2, 3};
  pen_table[4] = {4, 5, 6, 1, 2};
  Process_Real(2).Visible = 0.0f;
  EXPECT_TRUE(Load_Driver_Into_Buffer(2).thumbnails);
  for (int i : {0, 6000, CURVE_BINS - 1}) {
    // The reverse of the level formula: 90 dB is magnitude 1, so bin 0 with 84 dB and phase 0
    // becomes 10^(-6/20) = 0.501 + 0j.
    const double a = std::pow(10.0, (TQ_Driver_Data->Lin_SPL[i] - 90.0) / 20.0);
    const double phi = TQ_Driver_Data->Lin_Phase[i] / kDeg;
    EXPECT_NEAR(Process_Real(2).values[i], a * std::cos(phi), 1e-6) << i;
    EXPECT_NEAR(Process_Imaginary(2).values[i], a * std::sin(phi), 1e-6) << i;
  }
  // Buffer 2 takes pen 3 for its real curve and pen 4 for its imaginary one, which is 2n - 1 and
  // 2n for buffer n.
  EXPECT_EQ(Process_Real(2).Red, 1.0f);
  EXPECT_EQ(Process_Imaginary(2).Blue, 6.0f);
  EXPECT_EQ(Process_Real(2).Visible, 0.0f) << "Visible as it was";

  EXPECT_TRUE(Clear_Process_Buffer(2).thumbnails);
  EXPECT_EQ(Process_Real(2).values[5], 0.0f);
  EXPECT_EQ(Process_Real(2).Has_Data, 0.0f);
  // A cleared buffer gives up the pens it was loaded with: its real curve turns white and its
  // imaginary one gets red 192.
  EXPECT_EQ(Process_Real(2).Red, 255.0f);
  EXPECT_EQ(Process_Imaginary(2).Red, 192.0f);
  EXPECT_EQ(Process_Imaginary(2).Green, 0.0f);
}

TEST_F(Process_Test, Measured_Slot_Is_The_Last_Written) {
  EXPECT_EQ(Measured_Level_Curve(), mls_curves[2]);
  EXPECT_EQ(Measured_Phase_Curve(), mls_curves[12]);
  // The slot number points one past the last written curve, so 3 means curves 2 and 12. At 0 there
  // is no previous one and curve 0 is used. Only measured_slot changes here while
  // measured_phase_slot stays 3, so the phase curve follows the level's slot.
  Scoped_Global slot(measured_slot, 0);  // none yet, or wrapped
  EXPECT_EQ(Measured_Level_Curve(), mls_curves[0]);
  EXPECT_EQ(Measured_Phase_Curve(), mls_curves[10]);
}

}  // namespace
