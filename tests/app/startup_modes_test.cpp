// Start-up: the missing-preferences warning, the frame in its two geometries, the menu's
// last-file items, and what each of the four start modes opens.
#include <signal.h>
#include <sys/stat.h>

#include <csignal>

#include "app/auto_start_chain.h"
#include "records/frame_names.h"
#include "records/window_placement.h"
#include "frame_fixture.h"
#include "platform/icons.h"
#include "platform/menus.h"
#include "app/frame_commands.h"

namespace frame_test {
namespace {

class Startup_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    Stand_In_Class("SPL_Plotting");
    Stand_In_Class("Splitter1");
  }
  void Expect_Full_Work_Area() {
    const Rect r = Get_Window_Rect(frame_window);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.Width(), screen_width);
    EXPECT_EQ(r.Height(), work_area_bottom);
  }
  void Expect_Player_Geometry() {
    const Rect r = Get_Window_Rect(frame_window);
    EXPECT_EQ(r.left, window_placement[SLOT_PLAYER].X - 5);
    EXPECT_EQ(r.top, window_placement[SLOT_PLAYER].Y - 75);
    EXPECT_EQ(r.Width(), 290);
    EXPECT_EQ(r.Height(), 525);
  }
};

// Records whether the frame existed when each box was shown.
class Frame_At_Box_Modals final : public Modal_Provider {
 public:
  explicit Frame_At_Box_Modals(Scripted_Modals& scripted) : scripted_(scripted) {
    Set_Modal_Provider(this);
  }
  ~Frame_At_Box_Modals() override { Set_Modal_Provider(&scripted_); }
  std::vector<bool> frame_existed;
  int Message_Box(Window owner, const std::string& text, const std::string& caption,
                  std::uint32_t style) override {
    frame_existed.push_back(frame_window != nullptr);
    return scripted_.Message_Box(owner, text, caption, style);
  }
  void Beep() override { scripted_.Beep(); }
  std::optional<std::string> Open_File(const File_Dialog_Request& r) override {
    return scripted_.Open_File(r);
  }
  std::optional<std::string> Save_File(const File_Dialog_Request& r) override {
    return scripted_.Save_File(r);
  }

 private:
  Scripted_Modals& scripted_;
};

TEST_F(Startup_Test, MissingPreferencesWarnsWithoutOwnerThenStartsInDesignMode) {
  Frame_At_Box_Modals observer(modals);
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(observer.frame_existed.size(), 1u);
  EXPECT_FALSE(observer.frame_existed[0]);
  ASSERT_FALSE(modals.boxes.empty());
  EXPECT_EQ(modals.boxes[0].text, "Unable To OPEN Preferences File");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_EQ(modals.boxes[0].owner, nullptr);  // shown before the frame exists
  EXPECT_EQ(modals.boxes[0].style & 0xF0, static_cast<std::uint32_t>(MB_ICONWARNING));

  ASSERT_NE(frame_window, nullptr);
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex");
  Expect_Full_Work_Area();
  EXPECT_EQ(Get_Menu_Item_Text(main_menu, CMD_LAST_DRIVER), "**");
  EXPECT_EQ(Get_Menu_Item_Text(main_menu, CMD_LAST_PROJECT), "**");
  EXPECT_NE(spl_plot_window, nullptr);
  EXPECT_NE(splitter1_window, nullptr);
  EXPECT_FALSE(Timer_Exists(frame_window, TIMER_AUTO_START_LOAD));
}

// A new user's card is taken as "16 Outputs", so designs with more than eight routes validate.
TEST_F(Startup_Test, FirstRunWithoutPreferencesSelectsSixteenOutputs) {
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(output_layout, 1);
  EXPECT_EQ(pref_data->Output_Layout, 1);
}

// The frame and its MDI children show the program's icon in their captions.
TEST_F(Startup_Test, FrameAndChildrenShowTheProgramIcon) {
  ASSERT_EQ(Start(), 0);
  ASSERT_NE(app_icon, nullptr);
  EXPECT_EQ(Get_Window_Icon(frame_window), app_icon);
  Command(CMD_DIGITAL_MLS);
  ASSERT_NE(mls_spl_window, nullptr);
  EXPECT_EQ(Get_Window_Icon(mls_spl_window), app_icon);
  EXPECT_EQ(Get_Window_Icon(mls_imp_window), app_icon);
}

// A FIFO in place of the preferences file is refused like a missing file, without waiting
// for a writer that never comes.
TEST_F(Startup_Test, PreferencesThatAreNoRegularFileAreRefused) {
  ASSERT_EQ(::mkfifo(Preferences_Path().c_str(), 0600), 0);
  ASSERT_EQ(Start(), 0);
  ASSERT_FALSE(modals.boxes.empty());
  EXPECT_EQ(modals.boxes[0].text, "Unable To OPEN Preferences File");
  EXPECT_NE(frame_window, nullptr);
}

// From start-up on, a save beyond a file-size limit fails with a box: the signal the kernel
// sends for it would otherwise end the program and lose the user's unsaved work.
TEST_F(Startup_Test, TheFileSizeSignalIsIgnoredFromTheStart) {
  std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(Start(), 0);
  struct sigaction action {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_IGN);
}

TEST_F(Startup_Test, StartDirectoryEndsInSeparator) {
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(std::string(start_dir), dir.string() + "/");
}

TEST_F(Startup_Test, AutostartOpensNothingAndArmsTheLoadTimer) {
  Write_Preferences(/*autostart=*/1, /*player_mode=*/0, (dir / "Missing.HIF").string());
  ASSERT_EQ(Start(), 0);
  EXPECT_TRUE(modals.boxes.empty());
  Expect_Full_Work_Area();
  EXPECT_EQ(spl_plot_window, nullptr);
  EXPECT_EQ(splitter1_window, nullptr);
  EXPECT_TRUE(Timer_Exists(frame_window, TIMER_AUTO_START_LOAD));

  Advance_Virtual_Clock(99);
  EXPECT_TRUE(modals.boxes.empty());
  Advance_Virtual_Clock(1);
  // The chain's load step: the missing file is named, and the chain ends.
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, (dir / "Missing.HIF").string());
  EXPECT_EQ(modals.boxes[0].owner, frame_window);
  EXPECT_FALSE(Timer_Exists(frame_window, TIMER_AUTO_START_LOAD));
  EXPECT_FALSE(Timer_Exists(frame_window, TIMER_AUTO_START_FIRST_BUTTON));
}

TEST_F(Startup_Test, AutostartInPlayerModeUsesThePlayerGeometry) {
  Write_Preferences(1, 1);
  ASSERT_EQ(Start(), 0);
  Expect_Player_Geometry();
  EXPECT_EQ(spl_plot_window, nullptr);
  EXPECT_TRUE(Timer_Exists(frame_window, TIMER_AUTO_START_LOAD));
}

TEST_F(Startup_Test, PlayerModeOpensNoDesignWindow) {
  Write_Preferences(0, 2);  // any non-zero value is player mode
  ASSERT_EQ(Start(), 0);
  Expect_Player_Geometry();
  EXPECT_EQ(spl_plot_window, nullptr);
  EXPECT_EQ(splitter1_window, nullptr);
  EXPECT_FALSE(Timer_Exists(frame_window, TIMER_AUTO_START_LOAD));
}

TEST_F(Startup_Test, DesignModeOpensPlotAndStereoLayoutAtTheirSlots) {
  Write_Preferences(0, 0);
  ASSERT_EQ(Start(), 0);
  EXPECT_TRUE(modals.boxes.empty());
  ASSERT_NE(spl_plot_window, nullptr);
  ASSERT_NE(splitter1_window, nullptr);
  const Rect plot = Get_Window_Rect(spl_plot_window);
  EXPECT_EQ(plot.left, window_placement[SLOT_SPL_PLOTTING].X);
  EXPECT_EQ(plot.top, window_placement[SLOT_SPL_PLOTTING].Y);
  EXPECT_EQ(Get_Parent(splitter1_window), mdi_client);
}

TEST_F(Startup_Test, FileMenuListsTheOpenChildren) {
  Write_Preferences(0, 0);
  ASSERT_EQ(Start(), 0);
  ASSERT_NE(spl_plot_window, nullptr);
  // After the 13 items of the resource, one entry per open child from id 40 up.
  std::vector<int> child_ids;
  for (int position = 13; position < Get_Menu_Item_Count(file_menu); ++position)
    if (Get_Menu_Item_Id(file_menu, position) >= 40)
      child_ids.push_back(Get_Menu_Item_Id(file_menu, position));
  ASSERT_FALSE(child_ids.empty());
  EXPECT_EQ(child_ids[0], 40);
}

TEST_F(Startup_Test, LastFileItemsShowTheStoredPaths) {
  Write_Preferences(0, 0, "/music/Living Room.HIF");
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(Get_Menu_Item_Text(file_menu, CMD_LAST_PROJECT), "/music/Living Room.HIF");
}

TEST_F(Startup_Test, StartDirectoryTooLongIsRefusedWithAMessage) {
  Startup_Options options;
  options.start_directory = std::string(START_DIR_SIZE - 10, 'd');
  options.allocate_shared_buffers = false;
  EXPECT_NE(Start_Tessaline(options), 0);
  EXPECT_EQ(frame_window, nullptr);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_NE(modals.boxes[0].text.find("too long"), std::string::npos);
}

TEST_F(Startup_Test, ShortPreferencesFileKeepsDefaultsBehindIt) {
  // Only the plot range arrives; the start fields behind it keep their defaults (design mode).
  FILE* file = std::fopen(Preferences_Path().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const std::int32_t range[2] = {4, 6};
  std::fwrite(range, sizeof range, 1, file);
  std::fclose(file);
  ASSERT_EQ(Start(), 0);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(Preferences_Autostart(), 0);
  EXPECT_NE(spl_plot_window, nullptr);
  Expect_Full_Work_Area();
}

}  // namespace
}  // namespace frame_test
