// "Test Tones": the edit and the list take effect at once while idle and are ignored while
// audio runs; Cancel keeps what was taken; the toolbox opens it only while idle.
#include <gtest/gtest.h>

#include "player_fixture.h"
#include "players/test_tones_dialog.h"

namespace {

// Drives the dialog procedure through scripted modal dialogs and checks the global tone settings
// it changes. Each script is queued before the dialog opens and runs while it is up, typing a
// frequency, choosing a port and pressing a button. The fixture starts from port 0 and 1,000 Hz
// and puts back the port, frequency and typed text, since these outlive a dialog.
class Test_Tones : public Player_Test {
 protected:
  Scoped_Global<std::atomic<int>> keep_port{engine_controls.tone_port, 0};
  Scoped_Global<std::atomic<float>> keep_frequency{engine_controls.tone_frequency, 1000.0f};
  char saved_text[TONE_FREQUENCY_TEXT_SIZE] = {};
  void SetUp() override {
    Player_Test::SetUp();
    std::memcpy(saved_text, tone_frequency_text, sizeof saved_text);
  }
  void TearDown() override {
    std::memcpy(tone_frequency_text, saved_text, sizeof saved_text);
    Player_Test::TearDown();
  }
};

TEST_F(Test_Tones, TypedTextAndChosenPortTakeEffectAtOnceAndCancelKeepsThem) {
  struct Case { const char* typed; float frequency; };
  // A leading number is taken and the rest ignored, so 44.5Hz gives 44.5. Empty text, text without
  // a number and 1e99, which is beyond the range of a float, all give 0.
  const Case cases[] = {{"250", 250.0f}, {"", 0.0f},      {"abc", 0.0f},
                        {"44.5Hz", 44.5f}, {"+12", 12.0f}, {"1e99", 0.0f}};
  for (const Case& c : cases) {
    std::vector<std::string> names;
    // Capturing by reference works because the script runs inside the Dialog_Box call of the same
    // loop pass.
    modals.dialog_scripts.push_back([&](Window d) {
      Window list = Get_Dialog_Item(d, TEST_TONES_PORT_LIST);
      for (int i = 0; i < List_Get_Count(list); ++i) names.push_back(List_Get_Text(list, i));
      Set_Dialog_Item_Text(d, TEST_TONES_FREQUENCY, c.typed);
      List_Set_Selection(list, 17);
      // The test sends the selection notification itself, after setting the selection that the
      // handler is to read.
      Send_Message(d, MSG_COMMAND, Make_WParam(TEST_TONES_PORT_LIST, LIST_SELCHANGE),
                   reinterpret_cast<LParam>(list));
      Click_Button(Get_Dialog_Item(d, IDCANCEL));
    });
    EXPECT_EQ(Dialog_Box(test_tones_template, nullptr, &Test_Tones_Dialog_Proc, 0), 0);
    EXPECT_EQ(engine_controls.tone_frequency.load(), c.frequency) << c.typed;
    EXPECT_STREQ(tone_frequency_text, c.typed);
    EXPECT_EQ(engine_controls.tone_port.load(), 17);
    // Index 0 is no port, 1 to 16 are the ports and 17 is all of them, hence 18 entries; the
    // assertion also guards the index 16 used below.
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names.front(), "NONE");
    EXPECT_EQ(names[16], "Port 16");
    EXPECT_EQ(names.back(), "ALL");
  }
}

TEST_F(Test_Tones, WhilePlayingNothingIsTaken) {
  playing_flag.store(1);
  modals.dialog_scripts.push_back([](Window d) {
    Set_Dialog_Item_Text(d, TEST_TONES_FREQUENCY, "300");
    Window list = Get_Dialog_Item(d, TEST_TONES_PORT_LIST);
    List_Set_Selection(list, 3);
    Send_Message(d, MSG_COMMAND, Make_WParam(TEST_TONES_PORT_LIST, LIST_SELCHANGE),
                 reinterpret_cast<LParam>(list));
    Click_Button(Get_Dialog_Item(d, IDOK));
  });
  // OK still closes the dialog with 1 while audio runs; only the values are refused and stay at
  // the fixture's start values.
  EXPECT_EQ(Dialog_Box(test_tones_template, nullptr, &Test_Tones_Dialog_Proc, 0), 1);
  EXPECT_EQ(engine_controls.tone_frequency.load(), 1000.0f);
  EXPECT_EQ(engine_controls.tone_port.load(), 0);
  playing_flag.store(0);
}

TEST_F(Test_Tones, TheToolboxOpensItOnlyWhileIdle) {
  Open(Player_Dialog_Kind::toolbox);
  playing_flag.store(1);
  Command(PLAYER_TEST_TONES);
  // No script is queued yet, because the command must not open a dialog while the flag is set.
  EXPECT_TRUE(modals.dialogs_shown.empty());
  playing_flag.store(0);
  modals.dialog_scripts.push_back([](Window d) {
    EXPECT_EQ(modal_dialog_open, 1);  // the hot keys rest while it is up
    Click_Button(Get_Dialog_Item(d, IDOK));
  });
  Command(PLAYER_TEST_TONES);
  EXPECT_EQ(modals.dialogs_shown, (std::vector<std::string>{"Quillon_Test_Tones"}));
  EXPECT_EQ(modal_dialog_open, 0);
}

}  // namespace
