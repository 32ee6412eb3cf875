// The dialog's recompute on a worker: the same bits as the synchronous routine, nothing
// written when it is cancelled or its dialog goes, its inputs held while it runs.
#include "measure/room_eq_recompute_job.h"

#include <chrono>
#include <ostream>
#include <cmath>
#include <cstring>
#include <thread>

#include "measure/room_eq_computation.h"
#include "room_eq_dialog_fixture.h"
#include "tests/measure/room_eq_recompute_reference.h"

namespace {

// Everything a recompute may write: room_eq_curves 12..34 whole, the shaped levels, the
// work spectrum and the element's correction.
struct Snapshot {
  std::vector<float> curves, levels, spectrum, correction;
  // The vectors compare element by element as floats, so a NaN anywhere makes a snapshot unequal
  // even to its own copy.
  bool operator==(const Snapshot&) const = default;
};

class Room_EQ_Recompute_Job : public Room_EQ_Dialog_Test {
 protected:
  void SetUp() override {
    Room_EQ_Dialog_Test::SetUp();
    room_eq_curves_block_index = TQ_Buffer_Size;  // the dialog keeps the locations
    // Two locations with different levels and phases are measured, so vector and scalar averaging
    // have something to combine.
    Measure_Location(0, [](int k) { return static_cast<float>(-3.0 + 6.0 * std::sin(k * 0.004)); },
                     [](int k) { return static_cast<float>(40.0 * std::cos(k * 0.0007)); });
    Measure_Location(3, [](int k) { return static_cast<float>(2.0 - 4.0 * std::cos(k * 0.0031)); },
                     [](int k) { return static_cast<float>(-25.0 * std::sin(k * 0.0013)); });
    // The spectrum of driver 1 has a constant gain of 0.8 and a slowly turning phase. The cases
    // that correct with output 2 pick this driver.
    float* d = work_channel->Correction_Spectra[1];
    for (int k = 0; k < SPECTRUM_BINS; ++k) {
      d[2 * k] = static_cast<float>(0.8 * std::cos(k * 0.0002));
      d[2 * k + 1] = static_cast<float>(0.8 * std::sin(k * 0.0002));
    }
    Fill_Work_Spectrum(0.25f, -0.5f);
  }

  void TearDown() override {
    Room_EQ_Dialog_Test::TearDown();
    // Checked after the base teardown, because the worker has to be gone once the dialog is.
    EXPECT_FALSE(Room_EQ_Recompute_Running()) << "a worker outlived its dialog";
  }

  static Snapshot Take_Snapshot() {
    Snapshot s;
    for (int e = FIRST_CURVE; e <= LAST_CURVE; ++e)
      s.curves.insert(s.curves.end(), &(*room_eq_curves[e])[0], &(*room_eq_curves[e])[0] + CURVE_LENGTH);
    s.levels.assign(room_eq_levels, room_eq_levels + ROOM_EQ_LEVEL_COUNT);
    // Takes one pair beyond CURVE_BINS, so a write just past the last bin shows as a difference.
    s.spectrum.assign(work_spectrum, work_spectrum + 2 * CURVE_BINS + 2);
    const float* c = work_channel->Correction_Spectra[ELEMENT];
    s.correction.assign(c, c + 2 * SPECTRUM_BINS);
    return s;
  }

  // Puts back what Take_Snapshot read, in the same curve order. The copy needs a Curve_Buffer to
  // be exactly CURVE_LENGTH floats, so the fields that follow the values are restored too.
  static void Restore(const Snapshot& s) {
    for (int e = FIRST_CURVE; e <= LAST_CURVE; ++e)
      std::memcpy(room_eq_curves[e], s.curves.data() + std::size_t(e - FIRST_CURVE) * CURVE_LENGTH,
                  sizeof(Curve_Buffer));
    std::copy(s.levels.begin(), s.levels.end(), room_eq_levels);
    std::copy(s.spectrum.begin(), s.spectrum.end(), work_spectrum);
    std::copy(s.correction.begin(), s.correction.end(), work_channel->Correction_Spectra[ELEMENT]);
  }

  // What a synchronous recompute leaves (then the state is put back as it was).
  static Snapshot Synchronous(bool transfer = false, int (*recompute)(bool) = &Recompute_Room_EQ) {
    // Saving and restoring around the run lets a test work out the expected result first and then
    // start the background recompute from the identical state.
    const Snapshot before = Take_Snapshot();
    EXPECT_EQ(recompute(true), 0);
    if (transfer) Transfer_Room_EQ_Correction();
    const Snapshot after = Take_Snapshot();
    Restore(before);
    return after;
  }

  // The message loop until the recompute has ended (bounded).
  static void Wait_Until_Idle() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    // Messages are pumped between short sleeps, so the dialog's own handling goes on in this
    // thread while the worker runs. After 300 seconds the loop gives up, and the assertion below
    // reports it instead of hanging.
    while (Room_EQ_Recompute_Running() && std::chrono::steady_clock::now() < give_up) {
      Pump_Messages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(Room_EQ_Recompute_Running());
  }

  bool Enabled(int id) { return Is_Window_Enabled(Get_Dialog_Item(dialog, id)); }
};

struct Recompute_Case {
  const char* name;
  float scalar_average;
  float correct_with;  // 2 picks driver 1 (output port 3)
  float f1, f2;
  int block_index = 0;
};
// GoogleTest prints a parameter through this function; without it a failure would show the
// struct's raw bytes.
void PrintTo(const Recompute_Case& c, std::ostream* out) { *out << c.name; }

class Same_Bits : public Room_EQ_Recompute_Job, public ::testing::WithParamInterface<Recompute_Case> {};

TEST_P(Same_Bits, AsTheRecomputeOnTheGlobalsInBothSteppedAndBackgroundRuns) {
  Params()[P_SCALAR_AVERAGE] = GetParam().scalar_average;
  Params()[P_CORRECT_WITH_OUTPUT] = GetParam().correct_with;
  Params()[P_F1] = GetParam().f1;
  Params()[P_F2] = GetParam().f2;
  Use_Block(GetParam().block_index, 48000);
  // Set again after Use_Block, so that opening the dialog keeps the locations SetUp measured.
  room_eq_curves_block_index = TQ_Buffer_Size;
  ASSERT_NE(Open(), nullptr);
  // Three runs start from the same state: the reference, the synchronous routine and the worker.
  // The first two put the state back, so only the worker's result is left in the globals.
  const Snapshot expected = Synchronous(false, &room_eq_reference::Recompute);
  ASSERT_NE(expected, Take_Snapshot()) << "the fixture must give the recompute something to change";
  EXPECT_TRUE(Synchronous() == expected);

  Command(ID_RQ_RECALCULATE);
  ASSERT_TRUE(Room_EQ_Recompute_Running());
  Wait_Until_Idle();
  EXPECT_TRUE(Take_Snapshot() == expected);
  // The progress text must be gone from the title once the recompute has ended.
  EXPECT_EQ(Get_Window_Text(dialog), "Minimum-Phase Room Equalizer");
}

// EmptyBand runs from 200 to 200 Hz, a band the minimum-phase step refuses, yet the recompute must
// still return 0 and change something. Block4096 uses block index 3, which is 512 doubled three
// times.
INSTANTIATE_TEST_SUITE_P(Room_EQ, Same_Bits,
                         ::testing::Values(Recompute_Case{"VectorAverage", 0.0f, RQ_NO_DRIVER_CORRECTION, 20.0f, 200.0f},
                                           Recompute_Case{"ScalarAverage", 1.0f, RQ_NO_DRIVER_CORRECTION, 20.0f, 200.0f},
                                           Recompute_Case{"ThroughADriver", 0.0f, 2.0f, 30.0f, 150.0f},
                                           Recompute_Case{"EmptyBand", 0.0f, RQ_NO_DRIVER_CORRECTION, 200.0f, 200.0f},
                                           Recompute_Case{"Block4096", 0.0f, 2.0f, 20.0f, 200.0f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Room_EQ_Recompute_Job, ShowsItsProgressAndHoldsItsInputsWhileItRuns) {
  ASSERT_NE(Open(), nullptr);
  const Snapshot expected = Synchronous();
  Command(ID_RQ_RECALCULATE);
  ASSERT_TRUE(Room_EQ_Recompute_Running());
  EXPECT_EQ(Get_Window_Text(dialog).rfind("Minimum-Phase Room Equalizer: calculating the correction ", 0), 0u);
  for (int id : {ID_RQ_THRESHOLD_BAR, ID_RQ_FROM_HZ, ID_RQ_TO_HZ, ID_RQ_SLOPE, ID_RQ_SCALAR_AVERAGE,
                 ID_RQ_CORRECT_WITH})
    EXPECT_FALSE(Enabled(id)) << id;
  // Recalculate stays available because a second press replaces the running recompute.
  EXPECT_TRUE(Enabled(ID_RQ_RECALCULATE));

  // Messages that would change what it started from are refused.
  const int threshold = eq_threshold_position;
  // Disabling a control stops the user but not a message sent straight to the dialog, so the
  // handlers have to refuse these themselves.
  Send_Message(dialog, MSG_VSCROLL, Make_LParam(SCROLL_PAGEDOWN, 0),
               reinterpret_cast<LParam>(Get_Dialog_Item(dialog, ID_RQ_THRESHOLD_BAR)));
  Command(ID_RQ_SCALAR_AVERAGE);
  Set_Dialog_Item_Text(dialog, ID_RQ_FROM_HZ, "55.0");
  EXPECT_EQ(eq_threshold_position, threshold);
  EXPECT_EQ(Params()[P_SCALAR_AVERAGE], 0.0f);
  // The edit box may show 55.0, but the parameter must keep the 20 Hz the run started from.
  EXPECT_EQ(Params()[P_F1], 20.0f);

  Wait_Until_Idle();
  EXPECT_TRUE(Take_Snapshot() == expected);
  EXPECT_TRUE(Enabled(ID_RQ_FROM_HZ));
  EXPECT_TRUE(Enabled(ID_RQ_THRESHOLD_BAR));
}

// A band click sets an edge and recomputes: the recompute running is dropped and the new
// one, on inputs taken at the click, starts once the old one has stopped.
TEST_F(Room_EQ_Recompute_Job, ASecondRecomputeReplacesTheFirst) {
  eq_threshold_position = 80;  // -10 dB: the whole band is cut
  ASSERT_NE(Open(), nullptr);
  Params()[P_F1] = 45.0f;
  const Snapshot expected = Synchronous();
  Params()[P_F1] = 20.0f;
  // If both edges gave the same result, the final comparison could not tell which recompute had
  // landed.
  ASSERT_FALSE(Synchronous() == expected) << "the edge must change the result";

  // The first run starts with 20 Hz and the second with 45 Hz. Putting 20 back afterwards shows
  // that the inputs are copied when the command arrives, even though the second worker may have to
  // wait for the first.
  Command(ID_RQ_RECALCULATE);
  Params()[P_F1] = 45.0f;
  Command(ID_RQ_RECALCULATE);
  Params()[P_F1] = 20.0f;  // after its start: not seen by the second recompute
  EXPECT_TRUE(Room_EQ_Recompute_Running());
  EXPECT_FALSE(Enabled(ID_RQ_FROM_HZ));
  Wait_Until_Idle();
  EXPECT_TRUE(Take_Snapshot() == expected);
  EXPECT_TRUE(Enabled(ID_RQ_FROM_HZ));
}

// Cancel, the close box, a new location or Clear All while it runs: its result never lands.
struct Stop_Case {
  const char* name;
  int command;  // 0: the close box
  // Clear All stops the worker but leaves the dialog open, so only the other two cases check for
  // an end result.
  bool ends_dialog;
};
void PrintTo(const Stop_Case& c, std::ostream* out) { *out << c.name; }

class Stopped : public Room_EQ_Recompute_Job, public ::testing::WithParamInterface<Stop_Case> {};

TEST_P(Stopped, ChangesNothing) {
  ASSERT_NE(Open(), nullptr);
  const Snapshot before = Take_Snapshot();
  Command(ID_RQ_RECALCULATE);
  ASSERT_TRUE(Room_EQ_Recompute_Running());
  if (GetParam().command == 0)
    Send_Message(dialog, MSG_CLOSE, 0, 0);
  else
    Command(GetParam().command);
  LResult result = 0;
  // Ending at once would let the dialog go while its worker still runs, so the end is put off
  // until the message loop sees the worker stop.
  EXPECT_FALSE(Dialog_Ended(dialog, &result)) << "the dialog ends only once the worker has stopped";
  Wait_Until_Idle();
  if (GetParam().ends_dialog) {
    ASSERT_TRUE(Dialog_Ended(dialog, &result));
    // A cancelled dialog returns 2, while Done returns 1.
    EXPECT_EQ(result, 2);
  }
  // Clear All changes the curves by itself, so the old snapshot cannot be expected. Zeros at bin
  // 100 show that neither the old curves nor the late result remain.
  if (GetParam().command != ID_RQ_CLEAR_ALL) EXPECT_TRUE(Take_Snapshot() == before);
  else
    for (int e = RQ_EQ_LEVEL; e <= RQ_AVERAGE_PHASE; ++e) EXPECT_EQ(Curve(e)[100], 0.0f) << e;
}

INSTANTIATE_TEST_SUITE_P(Room_EQ, Stopped,
                         ::testing::Values(Stop_Case{"Cancel", IDCANCEL, true}, Stop_Case{"CloseBox", 0, true},
                                           Stop_Case{"ClearAll", ID_RQ_CLEAR_ALL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Room_EQ_Recompute_Job, DoneWaitsForTheResultAndTransfersIt) {
  ASSERT_NE(Open(), nullptr);
  // The expected state includes the transfer, since Done must hand over the correction of the
  // recompute still running, not the one from before it.
  const Snapshot expected = Synchronous(true);
  Command(ID_RQ_RECALCULATE);
  Command(IDOK);
  EXPECT_FALSE(Dialog_Ended(dialog));
  Command(ID_RQ_RECALCULATE);  // the dialog is ending: nothing more is taken
  Wait_Until_Idle();
  LResult result = 0;
  ASSERT_TRUE(Dialog_Ended(dialog, &result));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(Room_EQ_Recompute_Running());
  // Equality also shows that the Recalculate sent after Done left no trace.
  EXPECT_TRUE(Take_Snapshot() == expected);
}

TEST_F(Room_EQ_Recompute_Job, DestroyingTheDialogJoinsTheWorkerAndWritesNothing) {
  ASSERT_NE(Open(), nullptr);
  const Snapshot before = Take_Snapshot();
  Command(ID_RQ_RECALCULATE);
  ASSERT_TRUE(Room_EQ_Recompute_Running());
  Destroy_Window(dialog);
  // No messages are pumped between the destruction and this check, so destroying the window must
  // itself wait for the worker.
  EXPECT_FALSE(Room_EQ_Recompute_Running());
  EXPECT_EQ(mls_capture_buffer, nullptr) << "the capture buffers go with the dialog";
  // Anything the worker posted before it stopped is delivered now, and must not write its result
  // into the globals.
  Pump_Messages();
  EXPECT_TRUE(Take_Snapshot() == before);
}

}  // namespace
