// The room equaliser's dialog: what its edits, bars, checks and clicks do to the element and
// the settings, and what Done and Cancel leave behind.
#include <cstring>
#include <string>

#include "room_eq_dialog_fixture.h"

namespace {

TEST_F(Room_EQ_Dialog_Test, OpeningShowsTheElementAndAppliesTheEditRulesAtOnce) {
  Params()[P_F1] = 5.0f;
  Params()[P_F2] = 1000.0f;
  Params()[P_ADD_DELAY_MS] = 1.5f;
  mls_sampling_index = 0;
  ASSERT_NE(Open(), nullptr);
  // The edit keeps the text it was filled with, and only the stored parameter is limited: To comes
  // down from 1000 to 250 Hz, and From goes up from 5 to 10.1 Hz.
  EXPECT_EQ(Text(ID_RQ_TO_HZ), "1000.0");
  EXPECT_FLOAT_EQ(Params()[P_F2], 250.0f);
  EXPECT_FLOAT_EQ(Params()[P_F1], 10.1f);
  EXPECT_EQ(Text(ID_RQ_ADD_DELAY), "1.5000");
  EXPECT_EQ(mls_sampling_index, 1);  // every opening measures at 48 kHz with order 18
  EXPECT_EQ(mls_order, 18);
  EXPECT_EQ(Text(ID_RQ_WINDOW_MS), "100.000");  // 4,800 samples at 48 kHz
  EXPECT_EQ(Text(ID_RQ_THRESHOLD_LABEL), "EQ Threshold = 0 dB");
  EXPECT_NE(mls_capture_buffer, nullptr);
  EXPECT_NE(mls_saved_capture, nullptr);
}

TEST_F(Room_EQ_Dialog_Test, CancelKeepsParameterEditsButNotTheCorrection) {
  // A marker value that the transfer of the correction would overwrite. Parameter edits reach the
  // element at once, but the correction is written only by Done.
  work_channel->Correction_Spectra[ELEMENT][0] = 0.25f;
  ASSERT_NE(Open(), nullptr);
  Command(ID_RQ_BYPASS);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog, ID_RQ_BYPASS), 1);
  Command(IDCANCEL);
  LResult result = 0;
  ASSERT_TRUE(Dialog_Ended(dialog, &result));
  // Cancel ends the dialog with 2 and Done with 1, which is how a caller tells them apart.
  EXPECT_EQ(result, 2);
  EXPECT_FLOAT_EQ(Params()[P_BYPASS], 1.0f);
  EXPECT_FLOAT_EQ(work_channel->Correction_Spectra[ELEMENT][0], 0.25f);
}

TEST_F(Room_EQ_Dialog_Test, DoneWritesTheCorrectionAndEndsWithOne) {
  work_channel->Correction_Spectra[ELEMENT][0] = 0.25f;
  ASSERT_NE(Open(), nullptr);
  Command(IDOK);
  LResult result = 0;
  ASSERT_TRUE(Dialog_Ended(dialog, &result));
  EXPECT_EQ(result, 1);
  // With nothing measured and the threshold at 0 dB the level correction is 0 dB, which transfers
  // as a magnitude of 10^(0 / 20) = 1 and replaces the 0.25.
  EXPECT_NE(work_channel->Correction_Spectra[ELEMENT][0], 0.25f);
}

struct Scroll_Case {
  std::uint32_t code;
  // Matters only for SCROLL_THUMBTRACK, where it is the new position. The other cases pass 0.
  int thumb;
  int start;
  int expected;
};

// Names the case in test output.
void PrintTo(const Scroll_Case& c, std::ostream* os) { *os << "scroll code " << c.code << " from " << c.start << " (thumb " << c.thumb << ")"; }

class Threshold_Bar : public Room_EQ_Dialog_Test, public ::testing::WithParamInterface<Scroll_Case> {};

TEST_P(Threshold_Bar, MovesWithinItsRangeAndRelabels) {
  // Set before opening, so that the dialog starts from this position.
  eq_threshold_position = GetParam().start;
  ASSERT_NE(Open(), nullptr);
  Window bar = Get_Dialog_Item(dialog, ID_RQ_THRESHOLD_BAR);
  // The scroll code goes in the low half of the first argument and the thumb position in the high
  // half. The bar's handle follows as the second.
  Send_Message(dialog, MSG_VSCROLL, Make_LParam(GetParam().code, GetParam().thumb), reinterpret_cast<LParam>(bar));
  EXPECT_EQ(eq_threshold_position, GetParam().expected);
  // The label runs against the position: 90 reads as 70 - 90 = -20 dB.
  EXPECT_EQ(Text(ID_RQ_THRESHOLD_LABEL), "EQ Threshold = " + std::to_string(70 - GetParam().expected) + " dB");
}

// A line step moves the bar by 1 and a page step by 10, within 35 to 125. From 120 a page down
// would reach 130 and is held at 125, and a line up from 35 stays there. The label thus covers +35
// to -55 dB.
INSTANTIATE_TEST_SUITE_P(Room_EQ, Threshold_Bar,
                         ::testing::Values(Scroll_Case{SCROLL_LINEUP, 0, 70, 69},
                                           Scroll_Case{SCROLL_PAGEDOWN, 0, 70, 80},
                                           Scroll_Case{SCROLL_LINEUP, 0, 35, 35},
                                           Scroll_Case{SCROLL_PAGEDOWN, 0, 120, 125},
                                           Scroll_Case{SCROLL_THUMBTRACK, 90, 70, 90},
                                           Scroll_Case{SCROLL_TOP, 0, 70, 35},
                                           Scroll_Case{SCROLL_BOTTOM, 0, 70, 125},
                                           Scroll_Case{SCROLL_ENDSCROLL, 0, 70, 70}));

TEST_F(Room_EQ_Dialog_Test, TheThresholdIgnoresOtherBarsAndRecomputesNothing) {
  ASSERT_NE(Open(), nullptr);
  const float before = Curve(RQ_EQ_LEVEL)[100];
  Window volume = Get_Dialog_Item(dialog, ID_RQ_VOLUME_BAR);
  // The code is the same as for the threshold bar below, and only the handle differs. The dialog
  // has to compare handles, or the volume bar would move the threshold too.
  Send_Message(dialog, MSG_VSCROLL, SCROLL_PAGEDOWN, reinterpret_cast<LParam>(volume));
  EXPECT_EQ(eq_threshold_position, 70);
  Send_Message(dialog, MSG_VSCROLL, SCROLL_PAGEDOWN,
               reinterpret_cast<LParam>(Get_Dialog_Item(dialog, ID_RQ_THRESHOLD_BAR)));
  EXPECT_EQ(eq_threshold_position, 80);
  EXPECT_EQ(Curve(RQ_EQ_LEVEL)[100], before);
}

TEST_F(Room_EQ_Dialog_Test, ABandClickThatWouldCrossTheOtherEdgeIsRefused) {
  ASSERT_NE(Open(), nullptr);
  Params()[P_F1] = 20.0f;
  Params()[P_F2] = 30.0f;
  // x = 700 lies near 190 Hz on the SPL panel's axis: above To_Hz for a left click.
  Send_Message(dialog, MSG_LBUTTONDOWN, 0, Make_LParam(700, 300));
  // A left click sets From_Hz. About 190 Hz would lie above the To_Hz of 30, so the click brings
  // up one box and leaves From_Hz at 20.
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Frequency Selection Error");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_FLOAT_EQ(Params()[P_F1], 20.0f);
  // A right click there moves To_Hz up to the bin under the pointer.
  Send_Message(dialog, MSG_RBUTTONDOWN, 0, Make_LParam(700, 300));
  // The count is still 1, so the right click was accepted without a second box.
  EXPECT_EQ(modals.boxes.size(), 1u);
  // The limits are loose because the pixel maps to a bin near 190 Hz rather than to an exact
  // frequency. The upper one, 250 Hz, is also the limit applied on opening.
  EXPECT_GT(Params()[P_F2], 150.0f);
  EXPECT_LE(Params()[P_F2], 250.0f);
}

TEST_F(Room_EQ_Dialog_Test, ThePointerReadOutNamesTheBandUnderIt) {
  ASSERT_NE(Open(), nullptr);
  Send_Message(dialog, MSG_MOUSEMOVE, 0, Make_LParam(300, 600));
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the value after the equals sign open.
  EXPECT_EQ(Get_Window_Text(dialog).rfind("Minimum-Phase Room Equalizer: Excess Group Delay = ", 0), 0u);
  Send_Message(dialog, MSG_MOUSEMOVE, 0, Make_LParam(30, 300));  // left of the axis: unchanged
  // Depends on the move before it: the title must still show that reading, since a point left of
  // the axis neither updates nor clears it.
  EXPECT_EQ(Get_Window_Text(dialog).rfind("Minimum-Phase Room Equalizer: Excess", 0), 0u);
  Send_Message(dialog, MSG_MOUSEMOVE, 0, Make_LParam(300, 100));
  // A point above the panels puts the plain title back.
  EXPECT_EQ(Get_Window_Text(dialog), "Minimum-Phase Room Equalizer");
}

TEST_F(Room_EQ_Dialog_Test, ClearAllDataEmptiesEveryCurveAndGoesBackToLocationOne) {
  ASSERT_NE(Open(), nullptr);
  Measure_Location(2, [](int) { return 0.0f; }, [](int) { return 0.0f; });
  // Locations count from 0, so 2 is the third location, and the 0 expected after the command is
  // location one.
  room_eq_location = 2;
  Command(ID_RQ_CLEAR_ALL);
  EXPECT_EQ(room_eq_location, 0);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL + 2]->Has_Data, 0.0f);
}

TEST_F(Room_EQ_Dialog_Test, ReopeningKeepsTheLocationsUnlessTheBlockSizeChanged) {
  ASSERT_NE(Open(), nullptr);
  Measure_Location(1, [](int) { return -3.0f; }, [](int) { return 0.0f; });
  // The curves are globals and outlive the window, so what was measured is still there at the next
  // opening.
  Destroy_Window(dialog);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL + 1]->Has_Data, 1.0f);
  Destroy_Window(dialog);
  // Only the block size index changes before the third opening, so the cleared mark can be put
  // down to that alone.
  TQ_Buffer_Size = 1;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(room_eq_curves[RQ_LOCATION_LEVEL + 1]->Has_Data, 0.0f);
}

TEST_F(Room_EQ_Dialog_Test, ClosingFreesTheCaptureBuffers) {
  ASSERT_NE(Open(), nullptr);
  // The window is destroyed without Done or Cancel, so the freeing has to hang on its destruction
  // and not on a button. The pointers must also become null, so that nothing can reach the freed
  // memory through them.
  Destroy_Window(dialog);
  EXPECT_EQ(mls_capture_buffer, nullptr);
  EXPECT_EQ(mls_saved_capture, nullptr);
}

}  // namespace
