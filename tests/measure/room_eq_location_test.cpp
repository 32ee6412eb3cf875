// A location of the room equaliser measured end to end through the simulated card's
// loopback, and the location files: their names, their layout, and the files a load refuses.
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/eventually.h"

#include "measure/mls_deconvolution.h"
#include "measure/mls_excitation.h"
#include "measure/room_eq_location.h"
#include "measure/room_eq_recompute_job.h"
#include "platform/cursors.h"
#include "platform/controls.h"
#include "measure/room_eq_threads.h"
#include "records/frame_handles.h"
#include "room_eq_dialog_fixture.h"
#include "support/test_card.h"

namespace {

// Advances the stepped card period by period while a run is under way.
class Card_Stepper {
 public:
  Card_Stepper() : thread_([this] {
      // The clock starts once both streams run, as a card's both sides start together; a
      // busy machine could otherwise let the capture side run ahead of the render side.
      while (!stop_.load() && !(Sim_Audio_Stats(Audio_Direction::Capture).running &&
                                Sim_Audio_Stats(Audio_Direction::Render).running))
        std::this_thread::yield();
      while (!stop_.load()) {
        Sim_Audio_Step(1);
        Sim_Audio_Wait_Capture_Taken(200);
        Sim_Audio_Wait_Render_Filled(200);
        std::this_thread::yield();
      }
    }) {}
  ~Card_Stepper() {
    stop_.store(true);
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class Room_EQ_Location : public Room_EQ_Dialog_Test {
 protected:
  void SetUp() override {
    Room_EQ_Dialog_Test::SetUp();
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
    active_channel = CHANNEL_FL;
    capture_24_bit = 1;
    use_saved_buffer = 0;
    mls_output_level = 10;
    ASSERT_NE(Open(), nullptr);
    pwszID_Delta_Capture = SIM_AUDIO_ENDPOINT_ID;
    pwszID_Delta_Render = SIM_AUDIO_ENDPOINT_ID;
  }
  static int Peak(int entry) {
    const float* v = room_eq_curves[entry]->values;
    return static_cast<int>(std::max_element(v, v + 3100, [](float a, float b) { return std::fabs(a) < std::fabs(b); }) - v);
  }
  Scoped_Global<Window> keep_frame{frame_window, nullptr};
};

class Measured_Location : public Room_EQ_Location, public ::testing::WithParamInterface<int> {};

TEST_P(Measured_Location, KeepsTheInDelayRelativeToTheRef) {
  constexpr int kExtra = 24;  // the room's delay beyond the reference path
  capture_24_bit = GetParam();
  Sim_Audio_Add_Loopback(0, 0, 100);
  std::vector<double> room(kExtra + 1, 0.0);
  room[kExtra] = 0.5;
  Sim_Audio_Add_Loopback(1, 1, 100, room);
  {
    Card_Stepper stepper;
    Command(ID_RQ_LOCATION_1 + 2);
    ASSERT_TRUE(Wait_For_Location());
  }
  EXPECT_EQ(room_eq_location, 2);
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(mls_render_flag.load(), 0);
  EXPECT_TRUE(modals.boxes.empty()) << (modals.boxes.empty() ? "" : modals.boxes[0].text);
  EXPECT_EQ(Peak(RQ_REF_IMPULSE + 2), 60);
  EXPECT_EQ(Peak(RQ_IN_IMPULSE + 2), 60 + kExtra);
  const float ratio = (*room_eq_curves[RQ_IN_IMPULSE + 2])[60 + kExtra] / (*room_eq_curves[RQ_REF_IMPULSE + 2])[60];
  EXPECT_NEAR(ratio, 0.5f, 0.02f);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL + 2]->Has_Data, 1.0f);
  // A plain delay: the level is flat over the band and the phase falls by 360 f t degrees.
  const int k50 = static_cast<int>(50 / bin_freq_grid[1]), k150 = static_cast<int>(150 / bin_freq_grid[1]);
  EXPECT_NEAR(Curve(RQ_LOCATION_LEVEL + 2)[k50], Curve(RQ_LOCATION_LEVEL + 2)[k150], 0.1f);
  const double delay_phase = -360.0 * bin_freq_grid[k150] * kExtra / 48000.0;
  EXPECT_NEAR(Curve(RQ_LOCATION_PHASE + 2)[k150], delay_phase, 1.0);
  // Bins past the MLS spectrum's reach keep the preset level.
  EXPECT_FLOAT_EQ(Curve(RQ_LOCATION_LEVEL + 2)[CURVE_BINS - 1], -250.0f);
  EXPECT_EQ(std::filesystem::file_size(dir.File("Front_Left_L3.res")), RQ_FILE_BYTES);
  EXPECT_GT(room_eq_in_peak, 0.0f);
  // The correction is recomputed in the background from the new location, the only one.
  for (int i = 0; i < 10000 && Room_EQ_Recompute_Running(); ++i) {
    Pump_Messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(Room_EQ_Recompute_Running());
  EXPECT_NEAR(Curve(RQ_AVERAGE_LEVEL)[k50], Curve(RQ_LOCATION_LEVEL + 2)[k50], 1e-3);
  EXPECT_EQ(room_eq_curves[RQ_GROUP_DELAY]->Visible, 1.0f);
  EXPECT_EQ(Get_Cursor(), Cursor_Kind::Arrow) << "the wait cursor outlived the measurement";
}

// 24 valid bits in 32, and 16-bit samples (whose location file has the same size).
INSTANTIATE_TEST_SUITE_P(Room_EQ, Measured_Location, ::testing::Values(1, 0));

// A device that splits a packet: the capture stays contiguous, so the responses come back
// whole, where an even capture puts them (a gap would split each peak in two).
TEST_F(Room_EQ_Location, AShortCapturePacketLeavesNoGapInTheCapture) {
  constexpr int kExtra = 24;
  Sim_Audio_Add_Loopback(0, 0, 100);
  std::vector<double> room(kExtra + 1, 0.0);
  room[kExtra] = 0.5;
  Sim_Audio_Add_Loopback(1, 1, 100, room);
  Sim_Audio_Fault_Short_Packet(130, 100);  // half-way through the sequence
  {
    Card_Stepper stepper;
    Command(ID_RQ_LOCATION_1);
    ASSERT_TRUE(Wait_For_Location());
  }
  EXPECT_TRUE(modals.boxes.empty()) << (modals.boxes.empty() ? "" : modals.boxes[0].text);
  EXPECT_EQ(Peak(RQ_REF_IMPULSE), 60);
  EXPECT_EQ(Peak(RQ_IN_IMPULSE), 60 + kExtra);
  const float ratio = (*room_eq_curves[RQ_IN_IMPULSE])[60 + kExtra] / (*room_eq_curves[RQ_REF_IMPULSE])[60];
  EXPECT_NEAR(ratio, 0.5f, 0.02f);
  // The excitation at 10 %, in the capture's units, times the curves' 0.01.
  const float amplitude = float((MLS_LEVEL_STEP_24 * 10) >> 8) / MLS_LIVE_DIVISOR * 0.01f;
  EXPECT_NEAR(std::fabs((*room_eq_curves[RQ_REF_IMPULSE])[60]), amplitude, 0.02f * amplitude);
}

// What the dialog handled while a location was measured, and the capture count it showed.
struct Location_Watch {
  static inline int timers = 0;
  static inline int paints = 0;
  static inline std::vector<int> capture_percents;
};

LResult Watched_Room_EQ_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  const LResult result = Room_EQ_Dialog_Proc(dialog, message, wparam, lparam);
  if (message == MSG_PAINT) ++Location_Watch::paints;
  if (message == MSG_TIMER && wparam == ROOM_EQ_LOCATION_TIMER) {
    ++Location_Watch::timers;
    for (const MLS_Run_Text& t : Room_EQ_Run_Texts(false))
      if (t.text[0] == 'C') Location_Watch::capture_percents.push_back(std::atoi(t.text.c_str() + 1));
  }
  return result;
}

class Location_While_Measuring : public Room_EQ_Location {
 protected:
  void SetUp() override {
    Room_EQ_Location::SetUp();
    Location_Watch::timers = Location_Watch::paints = 0;
    Location_Watch::capture_percents.clear();
    Destroy_Window(dialog);
    dialog = Create_Dialog(room_eq_template, nullptr, &Watched_Room_EQ_Proc, 0);
    ASSERT_NE(dialog, nullptr);
    Show_Window(dialog, SHOW_SHOW);  // shown, as the modal dialog is
    Sim_Audio_Add_Loopback(0, 0, 100);
    Sim_Audio_Add_Loopback(1, 1, 124);
  }
  void Start(int location) {
    Command(ID_RQ_LOCATION_1 + location);
    ASSERT_TRUE(Room_EQ_Location_Busy()) << "the command returns while the run goes";
    ASSERT_TRUE(Room_EQ_Run().Active());
    ASSERT_TRUE(Eventually_Holds([] {
      return Sim_Audio_Stats(Audio_Direction::Capture).running &&
             Sim_Audio_Stats(Audio_Direction::Render).running;
    }));
  }
  // Steps the card, asks for a repaint, lets the dialog's timer come due and pumps.
  void Step_And_Pump(int periods) {
    Sim_Audio_Run_Periods(periods, SIM_WAIT_CAPTURE | SIM_WAIT_RENDER);
    Invalidate_Window(dialog, nullptr, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump_Messages();
  }
};

TEST_F(Location_While_Measuring, TheDialogPaintsAndCountsWhileTheRunGoes) {
  Start(3);
  for (int i = 0; i < 12 && !Room_EQ_Run().Ended(); ++i) Step_And_Pump(30);
  ASSERT_TRUE(Wait_For_Location());
  EXPECT_GE(Location_Watch::timers, 3);
  EXPECT_GE(Location_Watch::paints, 3);
  ASSERT_GE(Location_Watch::capture_percents.size(), 3u);
  EXPECT_TRUE(std::is_sorted(Location_Watch::capture_percents.begin(), Location_Watch::capture_percents.end()));
  EXPECT_LT(Location_Watch::capture_percents.front(), Location_Watch::capture_percents.back());
  EXPECT_FALSE(Room_EQ_Run().Active());
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_TRUE(modals.boxes.empty()) << (modals.boxes.empty() ? "" : modals.boxes[0].text);
  EXPECT_EQ(Peak(RQ_REF_IMPULSE + 3), 60);
  EXPECT_EQ(Peak(RQ_IN_IMPULSE + 3), 84);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL + 3]->Has_Data, 1.0f);
}

TEST_F(Location_While_Measuring, InDebugModeThePanelShowsTheFailedStepAtTheCapturesLine) {
  wasapi_debug = 1;
  Sim_Audio_Fault_Device_In_Use(Audio_Direction::Capture);
  Command(ID_RQ_LOCATION_1);
  ASSERT_TRUE(Wait_For_Location());  // the render side gives up after 1,000 ms
  bool found = false;
  for (const MLS_Run_Text& t : Room_EQ_Run_Texts(true))
    if (t.x == 10 && t.y == 150) found = t.text == "Initialize AUDCLNT_E_DEVICE_IN_USE";
  EXPECT_TRUE(found);
  EXPECT_EQ(room_eq_capture_result.load(), AUDCLNT_E_DEVICE_IN_USE);
  EXPECT_EQ(room_eq_render_result.load(), S_OK);
}

TEST_F(Location_While_Measuring, CancelDuringTheRunStopsItAndKeepsEveryCurve) {
  (*room_eq_curves[RQ_REF_IMPULSE + 1])[60] = 7.0f;
  (*room_eq_curves[RQ_LOCATION_LEVEL + 1])[10] = 5.0f;
  Start(1);
  Step_And_Pump(100);
  ASSERT_TRUE(Room_EQ_Run().Active());
  Command(ID_RQ_LOCATION_1 + 4);  // refused while the run goes
  EXPECT_EQ(room_eq_location, 1);
  Command(IDCANCEL);
  EXPECT_FALSE(Room_EQ_Location_Busy());
  EXPECT_FALSE(Room_EQ_Run().Active()) << "Cancel joins the run's threads";
  EXPECT_FALSE(Sim_Audio_Stats(Audio_Direction::Capture).open);
  EXPECT_FALSE(Sim_Audio_Stats(Audio_Direction::Render).open);
  EXPECT_LT(Room_EQ_Run().Status().side[0].packets.load(), MLS_CAPTURE_PACKETS);
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(mls_render_flag.load(), 0);
  Pump_Messages();  // a late end message finds nothing to finish
  EXPECT_EQ((*room_eq_curves[RQ_REF_IMPULSE + 1])[60], 7.0f);
  EXPECT_EQ((*room_eq_curves[RQ_LOCATION_LEVEL + 1])[10], 5.0f);
  EXPECT_FALSE(std::filesystem::exists(dir.File("Front_Left_L2.res")));
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Location_While_Measuring, ClosingTheDialogWhileItDeconvolvesStopsTheWorker) {
  (*room_eq_curves[RQ_LOCATION_LEVEL])[10] = 5.0f;
  Start(0);
  for (int i = 0; i < 40 && Room_EQ_Run().Active(); ++i) {
    Sim_Audio_Run_Periods(30, SIM_WAIT_CAPTURE | SIM_WAIT_RENDER);
    if (Room_EQ_Run().Ended()) Pump_Messages();  // the end message: the worker starts
  }
  ASSERT_TRUE(Room_EQ_Location_Busy());
  Destroy_Window(dialog);
  dialog = nullptr;
  EXPECT_FALSE(Room_EQ_Location_Busy());
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("Front_Left_L1.res")));
}

// A location measured through the ALSA test card in real time: its loopback pcm hears
// each channel 480 frames after it played, so In and Ref come back as the same tap.
TEST_F(Room_EQ_Location, MeasuredThroughTheAlsaTestCardsLoopback) {
  if (!Use_Test_Card()) GTEST_SKIP() << "no test card configuration";
  Test_Card_State capture("tq_loop", true), render("tq_loop", false);
  pwszID_Delta_Capture = "tq_loop";
  pwszID_Delta_Render = "tq_loop";
  Command(ID_RQ_LOCATION_1);
  ASSERT_TRUE(Wait_For_Location());
  EXPECT_EQ(room_eq_location, 0);
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_TRUE(modals.boxes.empty()) << (modals.boxes.empty() ? "" : modals.boxes[0].text);
  EXPECT_GE(render.Status().starts.load(), 1);
  EXPECT_EQ(Peak(RQ_REF_IMPULSE), 60);
  EXPECT_EQ(Peak(RQ_IN_IMPULSE), 60);
  const float ratio = (*room_eq_curves[RQ_IN_IMPULSE])[60] / (*room_eq_curves[RQ_REF_IMPULSE])[60];
  EXPECT_NEAR(ratio, 1.0f, 0.02f);
  // Equal paths: the level is flat over the band.
  const int k50 = static_cast<int>(50 / bin_freq_grid[1]), k150 = static_cast<int>(150 / bin_freq_grid[1]);
  EXPECT_NEAR(Curve(RQ_LOCATION_LEVEL)[k50], Curve(RQ_LOCATION_LEVEL)[k150], 0.1f);
}

TEST_F(Room_EQ_Location, AWindowLongerThanTheSequenceIsRefusedAfterTheResponsesAreShown) {
  Sim_Audio_Add_Loopback(0, 0, 100);
  Sim_Audio_Add_Loopback(1, 1, 120);
  List_Set_Selection(Get_Dialog_Item(dialog, ID_RQ_MLS_LENGTH), 0);
  Command(ID_RQ_MLS_LENGTH);
  ASSERT_EQ(mls_order, 13);
  std::snprintf(window_width_text, MLS_TEXT_SIZE, "30000");
  {
    Card_Stepper stepper;
    Command(ID_RQ_LOCATION_1);
    ASSERT_TRUE(Wait_For_Location());
  }
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Please reduce Timw Window Length");
  EXPECT_EQ(Peak(RQ_REF_IMPULSE), 60);
  EXPECT_EQ((*room_eq_curves[RQ_IN_IMPULSE])[3100], 1.0f);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL]->Has_Data, 0.0f);
  EXPECT_EQ(playing_flag.load(), 0);
}

TEST_F(Room_EQ_Location, ABusyCaptureDeviceEndsTheRunWithTheCapturingErrorTitle) {
  Sim_Audio_Fault_Device_In_Use(Audio_Direction::Capture);
  {
    Card_Stepper stepper;
    Command(ID_RQ_LOCATION_1);
    ASSERT_TRUE(Wait_For_Location());
  }
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(mls_render_flag.load(), 0);
  EXPECT_EQ(room_eq_capture_result.load(), AUDCLNT_E_DEVICE_IN_USE);
  ASSERT_EQ(modals.boxes.size(), 1u);  // the capture buffer holds zeros: no impulse response
  EXPECT_EQ(modals.boxes[0].text, "Please Generate Impulse Response First");
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL]->Has_Data, 0.0f);
}

struct Path_Case {
  int channel;
  int location;
  const char* name;
};

// Names the case in test output.
void PrintTo(const Path_Case& c, std::ostream* os) { *os << c.name; }
class Location_Paths : public Room_EQ_Dialog_Test, public ::testing::WithParamInterface<Path_Case> {};

TEST_P(Location_Paths, NameTheChannelAndLocation) {
  active_channel = GetParam().channel;
  room_eq_location = GetParam().location;
  EXPECT_EQ(Room_EQ_Location_Path(), std::string(start_dir) + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Room_EQ, Location_Paths,
                         ::testing::Values(Path_Case{CHANNEL_FL, 0, "Front_Left_L1.res"},
                                           Path_Case{CHANNEL_CC, 5, "Centre_L6.res"},
                                           Path_Case{CHANNEL_FR, 1, "Front_Right_L2.res"},
                                           Path_Case{CHANNEL_RL, 2, "Rear_Left_L3.res"},
                                           Path_Case{CHANNEL_SB, 3, "Subwoofer_L4.res"},
                                           Path_Case{CHANNEL_RR, 4, "Rear_Right_L5.res"},
                                           Path_Case{CHANNEL_SB2, 0, ""}));

TEST(Room_EQ_Location_File, HoldsTheRawCaptureThenTheRateAndLengthFields) {
  std::vector<std::uint8_t> saved(MLS_CAPTURE_BYTES, 0x5A), file(RQ_FILE_BYTES, 0xFF);
  Build_Room_EQ_Location_File(saved.data(), 1, 5, file.data());
  EXPECT_EQ(file[RQ_FILE_RAW_BYTES - 1], 0x5A);
  const std::uint8_t trailer[8] = {'1', 0, 0, 0, '5', 0, 0, 0};
  EXPECT_EQ(std::memcmp(file.data() + RQ_FILE_RAW_BYTES, trailer, 8), 0);
}

struct Load_Case {
  std::size_t size;
  int capture_24;
  const char* rate_field;
  const char* message;  // nullptr: accepted
};

// Names the case in test output.
void PrintTo(const Load_Case& c, std::ostream* os) { *os << c.size << " bytes, " << (c.capture_24 ? "24" : "16") << "-bit capture, rate field \"" << c.rate_field << "\""; }
class Saved_Loads : public Room_EQ_Dialog_Test, public ::testing::WithParamInterface<Load_Case> {};

TEST_P(Saved_Loads, RefuseFilesOfTheWrongSizeWidthOrIndexAndChangeNothing) {
  capture_24_bit = GetParam().capture_24;
  ASSERT_NE(Open(), nullptr);
  use_saved_buffer = 1;
  const std::string path = dir.File("capture.res");
  std::vector<std::uint8_t> bytes(GetParam().size, 0);
  const std::size_t raw = GetParam().size < 2000000 ? 1053999 : 2107999;
  if (bytes.size() >= raw + 8) {
    std::memcpy(bytes.data() + raw, GetParam().rate_field, 1);
    bytes[raw + 4] = '5';
  }
  records_test::Write_Bytes(path, bytes.data(), bytes.size());
  modals.open_answers.push_back(path);
  Command(ID_RQ_LOCATION_1);
  ASSERT_TRUE(Wait_For_Location());
  ASSERT_FALSE(modals.boxes.empty());
  EXPECT_EQ(modals.boxes[0].text, GetParam().message ? GetParam().message : "Please Generate Impulse Response First");
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL]->Has_Data, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Room_EQ, Saved_Loads,
    ::testing::Values(Load_Case{1000, 1, "1", "This IR File is NOT Recognized"},
                      Load_Case{2108007, 1, "7", "This IR File is NOT Recognized"},
                      Load_Case{2108007, 0, "1", "MLS  Is Set To 16bit"},
                      Load_Case{1054007, 1, "1", "MLS  Is Set To 24bit"},
                      Load_Case{1054027, 1, "1", "MLS Is Set To 24bit"},
                      // An accepted file of zeros holds no impulse response.
                      Load_Case{2108007, 1, "5", nullptr}));

}  // namespace
