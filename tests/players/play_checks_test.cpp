// The Play checks: which settings each dialog refuses, with which text, in which order.
#include <gtest/gtest.h>

#include <string>

#include "player_fixture.h"
#include "players/play_checks.h"

namespace {

using K = Player_Dialog_Kind;
constexpr K T = K::toolbox, P = K::player, W = K::wav_player;

struct Check_Case {
  K kind;
  int configuration, layout, bass, rate, buffer;
  int check;          // 0: passes
  const char* text;   // nullptr with check 0
};

const char* const kStereoTwo = "Unable To Process More Than 2 Inputs In Stereo Mode";
const char* const k96 = "For 96kHz Sampling Rate, Please select 1024 OR 2048 OR 4096 buffer Size\n";
const char* const k48 = "For 48kHz Sampling Rate, Please select 512 OR 1024 OR 2048 buffer Size\n";
const char* const k44 = "For 44.1kHz Sampling Rate, Please select 512 OR 1024 OR 2048 buffer Size\n";
const char* const kRate =
    "Sampling Rate In This Release Must Be Set To\n44100 / 48000 / 96000 Samples/Second";

const Check_Case kCases[] = {
    // Stereo: BBM or summed bass with two inputs, then more than two inputs.
    {T, 0, 0, 1, 48000, 1, 1, "Unable To Run BBM/Summed In Stereo Mode"},
    {W, 0, 0, 2, 48000, 1, 1, "Unable To Run BBM/Summed In Stereo Mode"},
    {T, 0, 2, 0, 48000, 1, 1, kStereoTwo},
    {P, 0, 3, 0, 48000, 1, 1, kStereoTwo},
    {W, 0, 2, 0, 48000, 1, 0, nullptr},  // the WAV player refuses only the 12-input layout
    {W, 0, 1, 0, 48000, 1, 1, "Unable To Process 8 Inputs In Stereo Mode"},
    {T, 0, 0, 3, 48000, 1, 0, nullptr},
    // 2.2 BBM.
    {P, 6, 1, 0, 48000, 1, 2, kStereoTwo},
    {W, 6, 2, 0, 48000, 1, 2, kStereoTwo},
    // Home theatre: BBM input refused by the live players only.
    {T, 1, 1, 1, 48000, 1, 3, "Unable To Run BBM In 5.1HT Mode"},
    {W, 1, 1, 1, 48000, 1, 0, nullptr},
    // Quadro: each dialog with its own text for the 12-input layout.
    {T, 2, 0, 2, 48000, 1, 4, "Unable To Run BBM/Summed In QUADRO Mode"},
    {T, 2, 1, 0, 48000, 1, 4, "Unable To Process 6 Inputs In QUADRO Mode"},
    {P, 2, 1, 0, 48000, 1, 4, "Unable To Process 8 Inputs In QUADRO Mode"},
    {W, 2, 1, 0, 48000, 1, 4, "Unable To Process 8 Inputs In QUADRO Mode"},
    {P, 2, 2, 0, 48000, 1, 0, nullptr},
    // 5.2 BBM.
    {T, 3, 1, 0, 48000, 1, 5, "Unable To Run Standard Bass In BBM Mode"},
    {W, 3, 1, 0, 48000, 1, 5, "Unable To Run Standard Bass In BBM Mode"},
    {P, 3, 0, 1, 48000, 1, 5, "Unable To Run BBM With Stereo Inputs"},
    {W, 3, 0, 1, 48000, 1, 0, nullptr},
    // 7.2 BBM (and with CABS): never refused for bass or inputs.
    {T, 4, 1, 0, 48000, 1, 0, nullptr},
    {P, 5, 0, 1, 48000, 1, 0, nullptr},
    // Rates and block sizes, after the configuration checks.
    {T, 4, 0, 0, 0, 1, 6, kRate},
    {T, 4, 0, 0, 96000, 0, 7, k96},
    {P, 4, 0, 0, 96000, 3, 0, nullptr},
    {W, 4, 0, 0, 48000, 3, 8, k48},
    {T, 4, 0, 0, 44100, 3, 9, k44},
    {P, 4, 0, 0, 44100, 0, 0, nullptr},
    // The configuration check comes first.
    {T, 0, 2, 0, 96000, 0, 1, kStereoTwo},
};

TEST(Play_Checks, EachDialogRefusesItsSettingsWithItsTextInOrder) {
  for (const Check_Case& c : kCases) {
    const Play_Check_Failure f =
        First_Failed_Play_Check(c.kind, {c.configuration, c.layout, c.bass, c.rate, c.buffer});
    const std::string where = "kind " + std::to_string(static_cast<int>(c.kind)) + " config " +
                              std::to_string(c.configuration) + " layout " + std::to_string(c.layout) +
                              " bass " + std::to_string(c.bass) + " rate " + std::to_string(c.rate) +
                              " buffer " + std::to_string(c.buffer);
    EXPECT_EQ(f.check, c.check) << where;
    EXPECT_EQ(std::string(f.text ? f.text : ""), std::string(c.text ? c.text : "")) << where;
  }
}

class Play_Check_Box : public Player_Test {};

TEST_F(Play_Check_Box, AFailedCheckShowsItsBoxAndPlayArmsNothing) {
  project->Configuration_Type = 0;
  input_layout = 2;
  Open(Player_Dialog_Kind::player);
  Command(PLAYER_PLAY);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, kStereoTwo);
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_START));
  EXPECT_EQ(playing_flag.load(), 0);
}

}  // namespace

namespace {

TEST_F(Play_Check_Box, ASongIsCheckedInItsOwnLayoutNotTheOneTheLastSongLeft) {
  project->Configuration_Type = 6;  // 2.2 BBM: two inputs only
  input_layout = 3;                 // as a six-channel song left it
  EXPECT_EQ(Check_Song_Play_Settings(1, 0), 0) << "a stereo song plays";
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(Check_Song_Play_Settings(1, 3), 2) << "a six-channel song does not";
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, kStereoTwo);
  EXPECT_EQ(input_layout, 3) << "the check changes nothing";
}

}  // namespace
