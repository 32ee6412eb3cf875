// An idle program stays idle: each kind of window the frame opens paints what it shows and
// then, left alone for two seconds, paints at most once more.
#include <cstdint>
#include <string>
#include <vector>

#include "design/channel_store.h"
#include "design/pane_state.h"
#include "frame_fixture.h"
#include "resources/main_menu.h"

namespace frame_test {
namespace {

struct Idle_Case {
  const char* name;
  std::vector<int> commands;
};

void PrintTo(const Idle_Case& c, std::ostream* os) { *os << c.name; }

class Idle_Windows : public Frame_Fixture, public ::testing::WithParamInterface<Idle_Case> {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    // The panes draw the working copy; without it they only show their background.
    ASSERT_EQ(Allocate_Work_Channel(), 0);
    ASSERT_NO_FATAL_FAILURE(Start_On_Defaults());
  }
  void TearDown() override {
    Frame_Fixture::TearDown();
    for (Window& pane : pane_windows) pane = nullptr;
    Free_Work_Channel();
  }

  std::vector<Window> Open_Windows() const {
    std::vector<Window> open;
    for (Window* handle : kAllHandles)
      if (*handle && Is_Window(*handle)) open.push_back(*handle);
    for (Window pane : pane_windows)
      if (pane && Is_Window(pane)) open.push_back(pane);
    if (frame_window) open.push_back(frame_window);
    return open;
  }

  // Lets the virtual clock run for `ms` with the queue drained every 10 ms, as the idle
  // message loop would.
  static void Idle_For(unsigned ms) {
    for (unsigned t = 0; t < ms; t += 10) Advance_Virtual_Clock(10);
  }
};

TEST_P(Idle_Windows, PaintAtMostOnceInTwoSecondsOnceSettled) {
  for (int command : GetParam().commands) Command(command);
  Pump_Messages();
  const std::vector<Window> open = Open_Windows();
  ASSERT_GT(open.size(), 1u) << "the case opens a window";
  Idle_For(300);  // settles: the windows' first paints and the placement timers run
  std::vector<std::uint64_t> before;
  for (Window w : open) before.push_back(Paint_Messages_Sent(w));
  const std::uint64_t all_before = Paint_Messages_Sent();
  Idle_For(2000);
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (!Is_Window(open[i])) continue;
    EXPECT_LE(Paint_Messages_Sent(open[i]) - before[i], 1u)
        << Get_Class_Name(open[i]) << " \"" << Get_Window_Text(open[i]) << "\" kept painting";
  }
  // Windows without a handle of their own (pages, plots inside dialogs) included.
  EXPECT_LE(Paint_Messages_Sent() - all_before, open.size());
}

INSTANTIATE_TEST_SUITE_P(
    EachWindowKind, Idle_Windows,
    // A design command opens its layout window with the panes, the toolbox and the plot.
    ::testing::Values(Idle_Case{"StereoDesign", {CMD_STEREO_2X2_WAY}},
                      Idle_Case{"StereoThreeWay", {CMD_STEREO_2X3_WAY}},
                      Idle_Case{"StereoFourWay", {CMD_STEREO_2X4_WAY}},
                      Idle_Case{"StereoWithSubs", {CMD_STEREO_2X2_WAY_SUBS}},
                      Idle_Case{"HomeTheatre", {CMD_HOME_THEATRE_6X2_WAY}},
                      Idle_Case{"Quadro", {CMD_BLANK_QUADRO}},
                      Idle_Case{"SevenTwoBbm", {CMD_HOME_THEATRE_7_2_BBM}},
                      Idle_Case{"Preferences", {CMD_PREFERENCES}},
                      Idle_Case{"PenColours", {CMD_PEN_COLOURS}},
                      Idle_Case{"DiffractionModel", {CMD_DIFFRACTION_MODEL}},
                      Idle_Case{"HbtEditor", {CMD_FILE_EDITOR}},
                      Idle_Case{"ImpulseExport", {CMD_EXPORT_IMPULSE}},
                      Idle_Case{"ImpulseWindows", {CMD_POSITION_IR_WINDOWS}},
                      Idle_Case{"Measurement", {CMD_DIGITAL_MLS}},
                      Idle_Case{"Player", {CMD_PLAYER_MODE}},
                      Idle_Case{"WavePlayer", {CMD_WAVE_PLAYER_MODE}}),
    [](const ::testing::TestParamInfo<Idle_Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace frame_test
