// The hot keys of the three player dialogs: volume steps and limits, trims with their
// bounds and titles, bass level, reset, phase letters, profile digits, keypad digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player_fixture.h"
#include "players/player_volume.h"

namespace {

using K = Player_Dialog_Kind;
using Key = std::pair<Message_Id, WParam>;
Key Down(WParam code) { return {MSG_KEYDOWN, code}; }
// Going through unsigned char keeps a negative char from being sign-extended into a huge WParam.
Key Char(char c) { return {MSG_CHAR, static_cast<WParam>(static_cast<unsigned char>(c))}; }
std::vector<Key> Times(int n, Key key) { return std::vector<Key>(static_cast<std::size_t>(n), key); }

// One row of the table: the starting volume, the keys pressed in order, and the complete state
// expected afterwards. Fields a key should not touch are filled in too, so side effects show up as
// failures.
struct Hot_Key_Case {
  const char* name;
  K kind;
  int volume;                       // Master_Volume before the keys
  std::vector<Key> keys;
  int volume_after;
  const char* title;                // nullptr: the title the dialog opened with
  // Ports are numbered from 1 as on the dialog, and the test subtracts 1 to index output_gains.
  std::vector<std::pair<int, float>> trims;  // (output port, expected trim)
  float bbm_after;
  int phase_after;
  // A value of 0 or more also means that the recall timer is running and playing_flag has dropped
  // to 0.
  int profile_key_after;            // -1: no recall armed
};

// Volume moves in steps of 3, up to 66 in the toolbox and 63 in the players, so 62 goes up to 63
// and 64 comes down to it. A rear or sub step of -2 dB is a factor of 10^(-2/20) = 0.7943. Ten
// rear steps reach the floor of -20 dB, or 0.1, and the eleventh press shows that it holds. The
// bass level goes 0.5, 0.629, 0.792, 0.998, and the fourth press would pass 1.0, so it stops
// there. Reset restores the bass level as well as the trims.
const Hot_Key_Case kCases[] = {
    {"up at the top stays", K::toolbox, 66, {Down(KEY_UP)}, 66, nullptr, {}, 0.5f, 0, -1},
    {"up stops at the players' limit", K::player, 62, {Down(KEY_UP)}, 63, nullptr, {}, 0.5f, 0, -1},
    {"up from 64 comes down to the player's limit", K::player, 64, {Down(KEY_UP)}, 63, nullptr, {}, 0.5f, 0, -1},
    {"up from 66 comes down to the WAV player's limit", K::wav_player, 66, {Down(KEY_UP)}, 63, nullptr, {}, 0.5f, 0, -1},
    {"down the WAV player's limit", K::wav_player, 66, {Down(KEY_DOWN)}, 63, nullptr, {}, 0.5f, 0, -1},
    {"down to silence", K::toolbox, 2, {Down(KEY_DOWN)}, 0, nullptr, {}, 0.5f, 0, -1},
    {"rear down, toolbox caption", K::toolbox, 51, {Down(KEY_LEFT)}, 51, "REA 3,4,5,6 -2 DOWN",
     {{3, 0.794328234f}, {6, 0.794328234f}, {7, 1.0f}}, 0.5f, 0, -1},
    {"rear down, player caption", K::player, 51, {Down(KEY_LEFT)}, 51, "REAR 3,4,5,6 -2 DOWN",
     {{4, 0.794328234f}}, 0.5f, 0, -1},
    {"rear floor", K::toolbox, 51, Times(11, Down(KEY_LEFT)), 51, "REA 3,4,5,6 -20 DOWN",
     {{3, 0.1f}, {6, 0.1f}}, 0.5f, 0, -1},
    {"tweeter ceiling", K::player, 51, Times(11, Down(KEY_END)), 51, "TWE 7,8,9  10 UP",
     {{7, 3.1622777f}, {9, 3.1622777f}}, 0.5f, 0, -1},
    {"tweeter floor", K::player, 51, Times(10, Down(KEY_HOME)), 51, "TWE 7,8,9 -10 DOWN",
     {{8, 0.31622776f}}, 0.5f, 0, -1},
    {"sub down", K::toolbox, 51, {Down(KEY_INSERT)}, 51, "SUB 11, 12, -2.0 DOWN",
     {{11, 0.794328234f}, {12, 0.794328234f}}, 0.5f, 0, -1},
    {"bass level up", K::toolbox, 51, {Down(KEY_PRIOR)}, 51, "BBM -4.0dB UP", {}, 0.5f * 1.25892541f, 0, -1},
    {"bass level down", K::player, 51, {Down(KEY_NEXT)}, 51, "BBM -8.0dB DOWN", {}, 0.5f * 0.794328234f, 0, -1},
    {"bass level ceiling", K::player, 51, Times(5, Down(KEY_PRIOR)), 51, "BBM 0.0dB UP", {}, 1.0f, 0, -1},
    {"reset", K::toolbox, 51, {Down(KEY_LEFT), Down(KEY_PRIOR), Down(KEY_ESCAPE)}, 51,
     "SUB 11, 12, 0.0 RESET", {{3, 1.0f}, {16, 1.0f}}, 0.5f, 0, -1},
    {"m and l", K::toolbox, 51, {Char('m')}, 51, "Minimum Phase", {}, 0.5f, 1, -1},
    {"upper-case letters do nothing", K::player, 51, {Char('M'), Char('L')}, 51, nullptr, {}, 0.5f, 0, -1},
    {"l after m", K::wav_player, 51, {Char('m'), Char('l')}, 51, "Linear Phase", {}, 0.5f, 0, -1},
    {"digit recalls", K::toolbox, 51, {Down('3')}, 51, nullptr, {}, 0.5f, 0, 3},
    {"digit 0 is profile 10", K::player, 51, {Down('0')}, 51, nullptr, {}, 0.5f, 0, 0},
    {"keypad digits do nothing", K::player, 51, {Down(KEY_NUMPAD0 + 3), Down(KEY_NUMPAD0)}, 51, nullptr,
     {}, 0.5f, 0, -1},
};

class Hot_Keys : public Player_Test {};

// Every row runs on the same fixture object, so each pass sets its own starting values and opens a
// fresh dialog. The loop does not reset the trims, yet two rows in succession expect one rear step
// to give 0.794, so they must be back at 1.0 before the next row's keys.
TEST_F(Hot_Keys, SequencesChangeTheSettingsAndTitlesOfTheirDialog) {
  for (const Hot_Key_Case& c : kCases) {
    SCOPED_TRACE(c.name);
    project->Master_Volume = c.volume;
    project->BBM_Gain = 0.5f;
    project->Phase_Mode = 0;
    profile_key = -1;
    Open(c.kind);
    playing_flag.store(1);  // the keys act while audio runs (nothing really plays here)
    // Read after Open, because rows with no expected title compare against whatever the dialog
    // shows once it is prepared.
    const std::string opening_title = Title();
    for (const Key& k : c.keys) {
      // The message goes only through the filters and is never dispatched to the window, so any
      // change comes from the dialog's keyboard hook.
      Message m{dialog, k.first, k.second, 0};
      Run_Message_Filters(&m);
    }
    EXPECT_EQ(project->Master_Volume, c.volume_after);
    EXPECT_EQ(Volume_Thumb(), c.volume_after);
    // Exact equality is right here, since both sides should come from the same Master_Gain_For
    // calculation.
    EXPECT_EQ(engine_controls.master_gain.load(), Master_Gain_For(c.volume_after));
    EXPECT_EQ(Title(), c.title ? std::string(c.title) : opening_title);
    for (const auto& [port, trim] : c.trims) EXPECT_FLOAT_EQ(engine_controls.output_gains[port - 1].load(), trim) << port;
    EXPECT_FLOAT_EQ(project->BBM_Gain, c.bbm_after);
    EXPECT_EQ(project->Phase_Mode, c.phase_after);
    EXPECT_EQ(Is_Dialog_Button_Checked(dialog, PLAYER_MIN_PH), c.phase_after);
    EXPECT_EQ(profile_key, c.profile_key_after);
    EXPECT_EQ(Timer_Exists(dialog, Player_Traits(c.kind).recall_timer), c.profile_key_after >= 0);
    // An armed recall stops playback at once, before its timer runs out. All other rows leave the
    // flag at the 1 set above.
    EXPECT_EQ(playing_flag.load(), c.profile_key_after >= 0 ? 0 : 1);
    Destroy_Window(dialog);
    // Clearing the handle keeps TearDown away from a dead window when this was the last row.
    dialog = nullptr;
  }
}

std::vector<WParam> g_older_hook_keys;
Hook g_older_hook = nullptr;
// Notes the key and then passes it down the chain. The key list and the hook handle are globals
// because a hook is a plain function with no object behind it.
LResult Older_Hook(int code, WParam wparam, Message* message) {
  g_older_hook_keys.push_back(message->wparam);
  return Call_Next_Hook(g_older_hook, code, wparam, message);
}

TEST_F(Hot_Keys, NothingActsWhileAModalBoxIsUpAndEveryKeyIsPassedOn) {
  // Installed before the dialog opens, so that the dialog's hook is the newer one and this hook
  // sees a key only if the dialog's hook passes it on.
  g_older_hook = Install_Message_Filter(Older_Hook);
  g_older_hook_keys.clear();
  Open(K::toolbox);
  modal_dialog_open = 1;
  Message up{dialog, MSG_KEYDOWN, KEY_UP, 0};
  Run_Message_Filters(&up);
  EXPECT_EQ(project->Master_Volume, 51);
  modal_dialog_open = 0;
  Run_Message_Filters(&up);
  // One volume step of 3 from 51. The press made under the modal box left no trace.
  EXPECT_EQ(project->Master_Volume, 54);
  // Both presses arrived, the ignored one as well as the one that acted.
  EXPECT_EQ(g_older_hook_keys, (std::vector<WParam>{KEY_UP, KEY_UP}));
  Destroy_Window(dialog);
  dialog = nullptr;
  // The dialog's hook is gone with it: keys change nothing any more.
  Run_Message_Filters(&up);
  EXPECT_EQ(project->Master_Volume, 54);
  // The filter belongs to this test, not to the dialog, so destroying the dialog does not take it
  // away.
  Remove_Message_Filter(g_older_hook);
}

// A trim key walks the four rear entries rather than the distinct ports, so a port named in two
// entries is multiplied twice.
TEST_F(Hot_Keys, APortListedTwiceMovesTwiceAsFar) {
  std::strcpy(project->Port_Texts[1], "3");
  Open(K::player);
  Message left{dialog, MSG_KEYDOWN, KEY_LEFT, 0};
  Run_Message_Filters(&left);
  // Index 2 is port 3, and 0.7943 * 0.7943 = 0.631, or -4 dB.
  EXPECT_FLOAT_EQ(engine_controls.output_gains[2].load(), 0.794328234f * 0.794328234f);
  EXPECT_EQ(Title(), "REAR 3,3,5,6 -2 DOWN");  // the last member's trim
}

// The result is held between 1 and 16. Text without a leading number counts as 0 and becomes 1,
// "25" becomes 16, and reading stops at the first non-digit, so "12abc" gives 12. A number too
// large for an int must still end at 16.
TEST(Port_Texts, LeadingNumberBroughtIntoThePortRange) {
  const std::pair<const char*, int> cases[] = {
      {"0", 1}, {"", 1}, {"x7", 1}, {"7", 7}, {"16", 16}, {"25", 16}, {"12abc", 12},
      {"99999999999999999999", 16},
  };
  for (const auto& [text, port] : cases) {
    char field[20] = {};
    // The copy leaves out the terminator, and the zeroed field supplies one for shorter texts. A
    // text as long as the field has none, which is why the field size is passed along.
    std::memcpy(field, text, std::min(sizeof field, std::strlen(text)));
    EXPECT_EQ(Port_Number_From_Text(field, sizeof field), port) << text;
  }
}

}  // namespace
