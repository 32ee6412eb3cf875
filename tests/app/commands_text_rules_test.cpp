// The frame's own text rules: caption, "Save Driver As" names, profile names, and the
// order in which the auto-start chain presses the channel buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/auto_start_chain.h"
#include "records/frame_names.h"
#include "auto_start_orders.h"

TEST(SaveDriverName, DerivesFromTextBeforeLastDot) {
  struct Case {
    const char* name;
    int size_index;
    int rate_index;
    const char* expected;
  };
  const Case cases[] = {
      {"Woofer.WFR", 2, 1, "Woofer_2048b_48k"},
      {"/data/Drivers/Woofer.WFR", 2, 1, "/data/Drivers/Woofer_2048b_48k"},
      {"", 2, 1, "_2048b_48k"},
      {"Woofer", 0, 0, "_0512b_44k"},         // no '.': only the suffix
      {".WFR", 3, 2, "_4096b_96k"},           // a '.' at position 0 is not looked at
      {"a.b.TWE", 1, 2, "a.b_1024b_96k"},     // the last '.' counts
  };
  for (const Case& c : cases)
    EXPECT_EQ(Derive_Driver_Save_Name(c.name, c.size_index, c.rate_index), c.expected) << c.name;
}

TEST(SaveDriverName, StaysWithinTheFileBuffer) {
  std::string long_name(FILE_NAME_BUFFER_SIZE - 1, 'x');
  long_name[FILE_NAME_BUFFER_SIZE - 5] = '.';
  const std::string derived = Derive_Driver_Save_Name(long_name.c_str(), 2, 1);
  EXPECT_LE(derived.size(), FILE_NAME_BUFFER_SIZE - 1);
  EXPECT_EQ(derived.substr(derived.size() - 10), "_2048b_48k");
}

TEST(FrameTitle, AppendsPathAndIsBounded) {
  EXPECT_EQ(Build_Frame_Title("/p/Stereo.HIF"), "Tessaline V10.0 - Marlex - /p/Stereo.HIF");
  const std::string huge(5000, 'p');
  EXPECT_EQ(Build_Frame_Title(huge.c_str()).size(), FRAME_TITLE_SIZE - 1);
}

TEST(ProfileName, TakesTextAfterLastSeparatorOrKeepsOld) {
  char name[16] = "old";
  EXPECT_FALSE(File_Name_After_Last_Separator("NoSeparator.HIF", name, sizeof name));
  EXPECT_STREQ(name, "old");
  EXPECT_FALSE(File_Name_After_Last_Separator("/Top.HIF", name, sizeof name));  // position 0
  EXPECT_STREQ(name, "old");
  EXPECT_TRUE(File_Name_After_Last_Separator("/a/b/Living.HIF", name, sizeof name));
  EXPECT_STREQ(name, "Living.HIF");
  EXPECT_TRUE(File_Name_After_Last_Separator("/a/A_Very_Long_Profile_Name.HIF", name, sizeof name));
  EXPECT_STREQ(name, "A_Very_Long_Pro");  // cut to the buffer
}

namespace {
// Follows the chain from its first button timer and lists the buttons pressed.
std::vector<int> Buttons_Pressed(int type) {
  std::vector<int> pressed;
  int timer = TIMER_AUTO_START_FIRST_BUTTON;
  while (timer != 0 && timer != TIMER_AUTO_START_PLAY && pressed.size() < 20) {
    pressed.push_back(Auto_Start_Button(timer));
    timer = Auto_Start_Next_Timer(timer, type);
  }
  if (timer == TIMER_AUTO_START_PLAY) pressed.push_back(ID_PLAY);
  return pressed;
}
}  // namespace

TEST(AutoStartTable, PressesChannelsInConfigurationOrderThenPlay) {
  const auto& expected = kAutoStartOrders;
  for (int type = 0; type < 7; ++type) EXPECT_EQ(Buttons_Pressed(type), expected[type]) << type;
}

TEST(AutoStartTable, UnknownTypesAndTimersEndTheChain) {
  EXPECT_EQ(Auto_Start_Next_Timer(10101, 7), 0);
  EXPECT_EQ(Auto_Start_Next_Timer(10101, -1), 0);
  EXPECT_EQ(Auto_Start_Next_Timer(10110, 0), 0);
  EXPECT_EQ(Auto_Start_Button(10100), 0);
  EXPECT_EQ(Auto_Start_Button(10110), 0);
}
