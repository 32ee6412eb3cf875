// Mouse gestures in a channel pane, checked against the stored channel record.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "design/nets.h"
#include "design/pane_fixture.h"

namespace {

// A 2-way crossover: input, junction, two filters, two drivers, two grounds.
struct Two_Way_Layout {
  // These are first terminals. A filter ends 40 to the right and a driver 40 below, so the tweeter
  // runs from (200, 60) to (200, 100), and its ground sits further down at (200, 130).
  static constexpr Point input{50, 100}, junction{80, 100}, high_pass{100, 60}, low_pass{100, 140},
      tweeter{200, 60}, woofer{300, 140}, tweeter_ground{200, 130}, woofer_ground{300, 210};
};

class Pane_Gestures : public Pane_Test {
 protected:
  // The order of placement fixes the slot numbers, input 0 to woofer ground 7, and the test below
  // indexes the record by them. All elements come before the wires, because a wire whose end is
  // not on a terminal is dropped.
  void Draw_Two_Way() {
    using L = Two_Way_Layout;
    Place(ELEMENT_INPUT, L::input.x, L::input.y);
    Place(ELEMENT_JUNCTION, L::junction.x, L::junction.y);
    Place(ELEMENT_FILTER, L::high_pass.x, L::high_pass.y);
    Place(ELEMENT_FILTER, L::low_pass.x, L::low_pass.y);
    Place(ELEMENT_DRIVER, L::tweeter.x, L::tweeter.y);
    Place(ELEMENT_DRIVER, L::woofer.x, L::woofer.y);
    Place(ELEMENT_GROUND, L::tweeter_ground.x, L::tweeter_ground.y);
    Place(ELEMENT_GROUND, L::woofer_ground.x, L::woofer_ground.y);
    Draw_Wire(50, 100, 80, 100);
    Draw_Wire(80, 100, 100, 60);
    Draw_Wire(80, 100, 100, 140);
    // From here on the wires start at second terminals, such as the high pass at 100 + 40 = 140,
    // so they depend on the layout above staying in step with these numbers.
    Draw_Wire(140, 60, 200, 60);
    Draw_Wire(140, 140, 300, 140);
    Draw_Wire(200, 100, 200, 130);
    Draw_Wire(300, 180, 300, 210);
  }
};

TEST_F(Pane_Gestures, DrawingATwoWayStoresItsElementsWiresAndNets) {
  Draw_Two_Way();
  const Channel_Record& r = Stored();
  ASSERT_EQ(r.Element_Count, 8);
  ASSERT_EQ(r.Wire_Count, 7);
  const int kinds[8] = {ELEMENT_INPUT, ELEMENT_JUNCTION, ELEMENT_FILTER, ELEMENT_FILTER,
                        ELEMENT_DRIVER, ELEMENT_DRIVER, ELEMENT_GROUND, ELEMENT_GROUND};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.Geometry[i].Element_Kind, kinds[i]) << i;
  // Second terminals follow from the kind.
  EXPECT_EQ(Point(r.Geometry[2].X2, r.Geometry[2].Y2), Point(140, 60));
  EXPECT_EQ(Point(r.Geometry[4].X2, r.Geometry[4].Y2), Point(200, 100));
  // A ground has both terminals at the same point, unlike the filter and driver checked above.
  EXPECT_EQ(Point(r.Geometry[6].X2, r.Geometry[6].Y2), Point(200, 130));
  // Nets joined through the wires.
  EXPECT_GE(r.Geometry[0].Node1, 0);
  EXPECT_EQ(r.Geometry[0].Node1, r.Geometry[2].Node1);
  EXPECT_EQ(r.Geometry[0].Node1, r.Geometry[3].Node1);
  EXPECT_EQ(r.Geometry[2].Node2, r.Geometry[4].Node1);
  EXPECT_EQ(r.Geometry[4].Node2, r.Geometry[6].Node1);
  // The two filters feed separate drivers, so their output nets must stay apart even though their
  // inputs meet at the junction.
  EXPECT_NE(r.Geometry[4].Node1, r.Geometry[5].Node1);
  EXPECT_EQ(drag_state.Armed, 0);
  EXPECT_EQ(drag_state.Wire_Pending, 0);
  EXPECT_TRUE(modals.boxes.empty());
  // The stored record and the working copy agree after every gesture.
  EXPECT_EQ(std::memcmp(r.Geometry, work_channel->Geometry, sizeof r.Geometry), 0);
}

TEST_F(Pane_Gestures, ClicksOffTheGridSnapToTheNearestPointTiesGoingUp) {
  Place(ELEMENT_FILTER, 104, 55);
  Place(ELEMENT_JUNCTION, 215, 96);
  // 104 goes down to 100, while 55 lies halfway between 50 and 60 and goes up. In the same way 215
  // becomes 220 for the junction.
  EXPECT_EQ(Point(Element(0).X1, Element(0).Y1), Point(100, 60));
  EXPECT_EQ(Point(Element(1).X1, Element(1).Y1), Point(220, 100));
}

struct Refusal_Case {
  const char* name;
  std::vector<std::pair<int, Point>> before;  // kind, first terminal
  int kind;
  Point at;
  const char* text;
};

// Names the case in test output.
void PrintTo(const Refusal_Case& c, std::ostream* os) { *os << c.name; }

class Placement_Refusals : public Pane_Test, public ::testing::WithParamInterface<Refusal_Case> {};

TEST_P(Placement_Refusals, ShowTheirMessageAndPlaceNothing) {
  const Refusal_Case& c = GetParam();
  for (const auto& [kind, p] : c.before) Place(kind, p.x, p.y);
  // The elements placed beforehand go through the same gestures, so a refusal among them would be
  // mistaken for the one under test.
  ASSERT_TRUE(modals.boxes.empty());
  const int count = Stored().Element_Count;
  Place(c.kind, c.at.x, c.at.y);
  EXPECT_EQ(Stored().Element_Count, count);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, c.text);
  EXPECT_EQ(modals.boxes[0].caption, "Splitter W1");
  EXPECT_EQ(drag_state.Armed, 0);  // the palette is disarmed all the same
}

// The two terminal cases collide at the far end: a filter at (100, 60) reaches (140, 60), and a
// driver at (100, 60) reaches (100, 100). The last two hit column 0 after snapping: (2, 3) becomes
// (0, 0) and gets the overlap text, while (3, 120) becomes (0, 120) and gets the drawing-area
// text.
INSTANTIATE_TEST_SUITE_P(
    Pane, Placement_Refusals,
    ::testing::Values(
        Refusal_Case{"second_input", {{ELEMENT_INPUT, {50, 50}}}, ELEMENT_INPUT, {80, 80}, "Input Node Exists"},
        Refusal_Case{"second_room_eq", {{ELEMENT_ROOM_EQ, {50, 50}}}, ELEMENT_ROOM_EQ, {150, 150}, "Room EQ Exists"},
        Refusal_Case{"filter_on_a_terminal", {{ELEMENT_JUNCTION, {140, 60}}}, ELEMENT_FILTER, {100, 60},
                     "Overlapped Terminal Detected"},
        Refusal_Case{"driver_on_a_terminal", {{ELEMENT_FILTER, {100, 100}}}, ELEMENT_DRIVER, {100, 60},
                     "Overlapped Terminal Detected"},
        Refusal_Case{"filter_at_the_origin", {}, ELEMENT_FILTER, {2, 3}, "Overlapped Terminal Detected"},
        Refusal_Case{"junction_on_the_empty_slot_column", {}, ELEMENT_JUNCTION, {3, 120},
                     "Element Outside The Drawing Area"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pane_Gestures, AThirtyThirdElementIsRefusedAndNothingIsWrittenPastTheLastSlot) {
  // Two rows of 16 junctions, from (20, 20) to (170, 30), give each one its own grid point, so no
  // overlap refusal can come before the limit is reached.
  for (int i = 0; i < MAX_ELEMENTS; ++i) Place(ELEMENT_JUNCTION, 20 + 10 * (i % 16), 20 + 10 * (i / 16));
  ASSERT_EQ(Stored().Element_Count, MAX_ELEMENTS);
  ASSERT_TRUE(modals.boxes.empty());
  const Net_Point first_net = Stored().Nets[0][0];
  Place(ELEMENT_JUNCTION, 300, 200);
  EXPECT_EQ(Stored().Element_Count, MAX_ELEMENTS);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Too Many Elements (32 Max)");
  // The record after the element slots is untouched.
  EXPECT_EQ(Stored().Nets[0][0].x, first_net.x);
}

TEST_F(Pane_Gestures, PanesSevenToNineUseTheirOwnCaption) {
  Open_Pane(CHANNEL_SB2);
  // The pane's channel must be active and loaded into the working copy before the clicks, since a
  // pane that is not active ignores them.
  active_channel = CHANNEL_SB2;
  Load_Channel(CHANNEL_SB2);
  Arm(ELEMENT_INPUT);
  Click(50, 50, CHANNEL_SB2);
  // Placing the first input disarmed the palette, so it has to be armed again for the second click
  // to attempt anything.
  Arm(ELEMENT_INPUT);
  Click(90, 90, CHANNEL_SB2);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].caption, "Splitter W7");
  EXPECT_EQ(Stored(CHANNEL_SB2).Element_Count, 1);
}

TEST_F(Pane_Gestures, ANewElementWritesOnlyItsPlaceAndKeepsWhatItsSlotHeld) {
  // A slot beyond the count still holds what an earlier element left there.
  work_channel->Params[0][P_BYPASS] = 1.0f;
  std::strcpy(work_channel->Driver_Titles[0], "Old Woofer");
  work_channel->Geometry[0].Selected = 1;
  Place(ELEMENT_DRIVER, 100, 50);
  EXPECT_EQ(Stored().Geometry[0].Element_Kind, ELEMENT_DRIVER);
  EXPECT_EQ(Point(Stored().Geometry[0].X2, Stored().Geometry[0].Y2), Point(100, 90));
  // These values were written to the working copy only. Finding them in the stored record shows
  // that the placement saved the slot along with its old contents.
  EXPECT_EQ(Stored().Params[0][P_BYPASS], 1.0f);
  EXPECT_EQ(Stored().Geometry[0].Selected, 1);
  EXPECT_STREQ(Stored().Driver_Titles[0], "Old Woofer");
}

TEST_F(Pane_Gestures, ElementsPlacedInADesignCommandsChannelStartFromTheWorkingDefaults) {
  Reset_Work_Channel();  // as every system-design command leaves the working copy
  edit_tool = TOOL_DRAW;
  Place(ELEMENT_DRIVER, 100, 50);
  Place(ELEMENT_FILTER, 200, 100);
  // Placing an element leaves its slot's parameters alone, so the numbers here are the ones the
  // reset put into slots 0 and 1.
  EXPECT_EQ(Stored().Params[0][P_F1], 20.0f);
  EXPECT_EQ(Stored().Params[0][P_F2], 200.0f);
  EXPECT_EQ(Stored().Params[1][P_FILTER_GAIN_DB], 10.0f);
  EXPECT_EQ(Stored().Params[1][P_FILTER_FREQUENCY], 1000.0f);
}

TEST_F(Pane_Gestures, WiresThatWouldBeZeroLongDuplicatedOrLooseAreDroppedSilently) {
  Place(ELEMENT_JUNCTION, 50, 50);
  Place(ELEMENT_JUNCTION, 150, 100);
  Draw_Wire(50, 50, 150, 100);
  ASSERT_EQ(Stored().Wire_Count, 1);
  Draw_Wire(50, 50, 150, 100);   // the same wire again
  // (52, 48) snaps back to (50, 50), which makes the wire zero long. Lengths are therefore judged
  // on the grid and not on the raw mouse points.
  Draw_Wire(50, 50, 52, 48);     // its ends coincide once snapped
  Draw_Wire(50, 50, 250, 200);   // released on empty grid
  Draw_Wire(250, 200, 50, 50);   // started on empty grid
  EXPECT_EQ(Stored().Wire_Count, 1);
  Draw_Wire(150, 100, 50, 50);   // the reverse direction is another wire
  EXPECT_EQ(Stored().Wire_Count, 2);
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Pane_Gestures, AThirtyThirdWireIsRefusedWithAMessage) {
  // Nine junctions give 9 * 8 = 72 ordered pairs, more than the 33 needed. They also put only nine
  // distinct points into the net, so the limit on joints does not interfere.
  for (int i = 0; i < 9; ++i) Place(ELEMENT_JUNCTION, 30 + 30 * i, 150);
  std::vector<std::pair<int, int>> pairs;  // every ordered pair of junctions is its own wire
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 9; ++b)
      if (a != b) pairs.push_back({a, b});
  for (int k = 0; k < MAX_ELEMENTS; ++k)
    Draw_Wire(30 + 30 * pairs[k].first, 150, 30 + 30 * pairs[k].second, 150);
  ASSERT_EQ(Stored().Wire_Count, MAX_ELEMENTS);
  ASSERT_TRUE(modals.boxes.empty());
  // With eight pairs for each first junction, pair 32 is junction 4 to junction 0, that is x 150
  // to x 30. It has not been drawn yet, so the full table is the only ground for refusing it.
  Draw_Wire(30 + 30 * pairs[32].first, 150, 30 + 30 * pairs[32].second, 150);
  EXPECT_EQ(Stored().Wire_Count, MAX_ELEMENTS);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Too Many Wires (32 Max)");
  EXPECT_EQ(modals.boxes[0].caption, "Splitter W1");
}

TEST_F(Pane_Gestures, AMovedElementTakesItsWireEndsAndLandsOnTheGrid) {
  Place(ELEMENT_JUNCTION, 50, 100);
  Place(ELEMENT_FILTER, 100, 100);
  Place(ELEMENT_JUNCTION, 250, 100);
  Draw_Wire(50, 100, 100, 100);
  Draw_Wire(140, 100, 250, 100);
  edit_tool = TOOL_MOVE;
  Down(120, 100);  // on the filter's run
  // The stored record shows no selection even while the element is held.
  EXPECT_EQ(Stored().Geometry[1].Selected, 0);
  Move(131, 147);
  Move(163, 182);
  Up(163, 182);
  const Channel_Record& r = Stored();
  // The first terminal goes to the snapped pointer: (163, 182) becomes (160, 180). The 20 units
  // between the grab point and the terminal are not kept, as that would have given x 140. The
  // second terminal follows 40 to the right.
  EXPECT_EQ(Point(r.Geometry[1].X1, r.Geometry[1].Y1), Point(160, 180));
  EXPECT_EQ(Point(r.Geometry[1].X2, r.Geometry[1].Y2), Point(200, 180));
  EXPECT_EQ(Point(r.Wires[0].X2, r.Wires[0].Y2), Point(160, 180));  // its end moved with T1
  EXPECT_EQ(Point(r.Wires[0].X1, r.Wires[0].Y1), Point(50, 100));   // the other end stays
  EXPECT_EQ(Point(r.Wires[1].X1, r.Wires[1].Y1), Point(200, 180));  // its start moved with T2
  for (const Element_Geometry& g : r.Geometry) EXPECT_EQ(g.Selected, 0);
  for (const Wire& w : r.Wires) EXPECT_EQ(w.Move_Tag, 0);
  EXPECT_EQ(r.Geometry[0].Node1, r.Geometry[1].Node1);  // still connected
  // Armed also covers a move in progress, not just a palette choice, so it has to drop back to 0
  // on release.
  EXPECT_EQ(drag_state.Armed, 0);
}

TEST_F(Pane_Gestures, AReleaseOutsideThePaneDropsOntoTheGridInsideIt) {
  Place(ELEMENT_JUNCTION, 100, 100);
  edit_tool = TOOL_MOVE;
  Down(100, 100);
  Move(-40, 5000);
  Up(-40, 5000);  // the capture delivers it although it lies outside
  const Element_Geometry& g = Element(0);
  // Column 0 marks an empty slot, so the smallest x an element may land on is 10. The largest y is
  // 299 / 10 * 10 = 290 for a pane 300 high.
  EXPECT_EQ(g.X1, 10);
  EXPECT_EQ(g.Y1, (kHeight - 1) / 10 * 10);
  EXPECT_EQ(g.X1 % 10, 0);
}

TEST_F(Pane_Gestures, AWireReleasedOutsideThePaneEndsOnTheGridInside) {
  Place(ELEMENT_JUNCTION, 100, 100);
  // This junction stands where the release will be clamped to, (10, 100). Without it the wire
  // would end on empty grid and be dropped.
  Place(ELEMENT_JUNCTION, 10, 100);
  Draw_Wire(100, 100, -25, 98);
  ASSERT_EQ(Stored().Wire_Count, 1);
  EXPECT_EQ(Point(Stored().Wires[0].X2, Stored().Wires[0].Y2), Point(10, 100));
}

TEST_F(Pane_Gestures, AnInterruptedMoveEndsAndLeavesNoPhantomForTheNextClick) {
  Place(ELEMENT_JUNCTION, 100, 100);
  edit_tool = TOOL_MOVE;
  Down(100, 100);
  Move(147, 152);
  // Something else takes the mouse before the release.
  Set_Capture(host);
  Release_Capture();
  EXPECT_EQ(drag_state.Armed, 0);
  // The element stays at the last move position, with (147, 152) snapped to (150, 150).
  EXPECT_EQ(Point(Element(0).X1, Element(0).Y1), Point(150, 150));
  EXPECT_EQ(Element(0).Selected, 0);
  // A new gesture on empty space changes nothing.
  Down(300, 250);
  Move(320, 260);
  Up(320, 260);
  EXPECT_EQ(Stored().Element_Count, 1);
  // A pick that was still alive would have followed the pointer towards (320, 260).
  EXPECT_EQ(Point(Element(0).X1, Element(0).Y1), Point(150, 150));
}

TEST_F(Pane_Gestures, ARightPressOrAToolChangeEndsAMovePick) {
  Place(ELEMENT_JUNCTION, 100, 100);
  for (int via_tool_change = 0; via_tool_change < 2; ++via_tool_change) {
    edit_tool = TOOL_MOVE;
    // The place is read from the record because the first round leaves the junction somewhere
    // other than (100, 100).
    Down(Element(0).X1, Element(0).Y1);
    Move(Element(0).X1 + 21, Element(0).Y1 + 19);
    if (via_tool_change)
      End_Pane_Gesture();
    else
      Right(400, 250);
    EXPECT_EQ(drag_state.Armed, 0) << via_tool_change;
    EXPECT_EQ(Element(0).Selected, 0) << via_tool_change;
    EXPECT_EQ(Element(0).X1 % 10, 0) << via_tool_change;
    // The element has to be dropped in both copies. If they differed, the next gesture would start
    // from another position than the stored one.
    EXPECT_EQ(work_channel->Geometry[0].X1, Element(0).X1) << via_tool_change;
  }
}

TEST_F(Pane_Gestures, APaletteArmingSurvivesARightPress) {
  Arm(ELEMENT_FILTER);
  Right(400, 250);
  // A move pick ends on a right press, but an armed palette element waits for its click, although
  // both are held in the same Armed flag.
  EXPECT_EQ(drag_state.Armed, 1);
  EXPECT_EQ(edit_tool, TOOL_DRAW);
  Click(100, 100);
  EXPECT_EQ(Stored().Element_Count, 1);
  EXPECT_EQ(Element(0).Element_Kind, ELEMENT_FILTER);
}

TEST_F(Pane_Gestures, WipeWireRemovesEveryWireUnderTheClick) {
  Place(ELEMENT_JUNCTION, 50, 100);
  Place(ELEMENT_JUNCTION, 150, 100);
  Place(ELEMENT_JUNCTION, 100, 50);
  Place(ELEMENT_JUNCTION, 100, 150);
  Place(ELEMENT_JUNCTION, 200, 200);
  Place(ELEMENT_JUNCTION, 250, 200);
  Draw_Wire(50, 100, 150, 100);   // horizontal through (100, 100)
  Draw_Wire(200, 200, 250, 200);  // elsewhere
  Draw_Wire(100, 50, 100, 150);   // vertical through (100, 100)
  ASSERT_EQ(Stored().Wire_Count, 3);
  edit_tool = TOOL_WIPE_WIRE;
  // The two wires cross here and neither ends here, so a hit anywhere along a wire's run counts.
  // The double click also sends an ordinary click first, which must not disturb the result.
  Double_Click(100, 100);
  ASSERT_EQ(Stored().Wire_Count, 1);
  // The surviving wire was in slot 1 between the two removed ones, so it must have moved down to
  // slot 0.
  EXPECT_EQ(Point(Stored().Wires[0].X1, Stored().Wires[0].Y1), Point(200, 200));
  EXPECT_EQ(Point(Stored().Wires[0].X2, Stored().Wires[0].Y2), Point(250, 200));
  EXPECT_EQ(Stored().Wires[1].X1, 0);  // the freed slots are cleared
}

TEST_F(Pane_Gestures, WipeCompRemovesTheElementItsWiresAndShiftsTheLaterSlots) {
  Place(ELEMENT_JUNCTION, 50, 100);
  Place(ELEMENT_FILTER, 100, 100);
  Place(ELEMENT_DRIVER, 250, 100);
  Draw_Wire(50, 100, 100, 100);
  Draw_Wire(140, 100, 250, 100);
  // The driver in slot 2 gets recognisable values in three separate arrays, so the checks can tell
  // whether each array was shifted together with the geometry. Storing the channel brings the
  // record in line before the gesture.
  work_channel->Params[2][P_OUTPUT_PORT] = 7.0f;
  std::strcpy(work_channel->Driver_Titles[2], "Woofer");
  work_channel->Responses[2].re[5] = 0.25f;
  Store_Channel(CHANNEL_FL);
  edit_tool = TOOL_WIPE_COMPONENT;
  Double_Click(120, 100);
  const Channel_Record& r = Stored();
  ASSERT_EQ(r.Element_Count, 2);
  // Both wires ended on the filter, one at each terminal, so none is left.
  EXPECT_EQ(r.Wire_Count, 0);
  EXPECT_EQ(r.Geometry[1].Element_Kind, ELEMENT_DRIVER);  // moved down with its data
  EXPECT_EQ(r.Params[1][P_OUTPUT_PORT], 7.0f);
  EXPECT_STREQ(r.Driver_Titles[1], "Woofer");
  EXPECT_EQ(r.Responses[1].re[5], 0.25f);
  // Only the geometry of the freed last slot is cleared; its other data stay as they were.
  EXPECT_EQ(r.Geometry[2].Element_Kind, 0);
  EXPECT_EQ(r.Geometry[2].X1, 0);
  EXPECT_EQ(r.Geometry[2].X2, 0);
  EXPECT_EQ(r.Params[2][P_OUTPUT_PORT], 7.0f);
  EXPECT_STREQ(r.Driver_Titles[2], "Woofer");
  EXPECT_EQ(r.Responses[2].re[5], 0.25f);
}

TEST_F(Pane_Gestures, ADrawDoubleClickTogglesBypassAndPlotFlags) {
  Place(ELEMENT_FILTER, 100, 100);
  Place(ELEMENT_DRIVER, 250, 100);
  work_channel->Params[1][P_PLOT_FLAG] = 0.5f;  // anything but 1.0 becomes 1.0
  Store_Channel(CHANNEL_FL);
  // (120, 100) lies on the filter's run and toggles its bypass. (250, 120) lies on the driver's
  // run, from y 100 to 140, and toggles its plot flag.
  Double_Click(120, 100);
  Double_Click(250, 120);
  EXPECT_EQ(Stored().Params[0][P_BYPASS], 1.0f);
  EXPECT_EQ(Stored().Params[1][P_PLOT_FLAG], 1.0f);
  EXPECT_EQ(selected_element, 1);
  // A second double click brings the bypass back from 1.0 to 0.0, so the flag is switched and not
  // just set.
  Double_Click(120, 100);
  EXPECT_EQ(Stored().Params[0][P_BYPASS], 0.0f);
  EXPECT_EQ(Stored().Element_Count, 2);  // the clicks before the double clicks made nothing
  EXPECT_EQ(Stored().Wire_Count, 0);
}

TEST_F(Pane_Gestures, AnInactivePaneIgnoresLeftClicksAndDoubleClicks) {
  // The clicks still go to the FL pane while FR is the active channel.
  active_channel = CHANNEL_FR;
  Place(ELEMENT_JUNCTION, 100, 100);
  Double_Click(100, 100);
  EXPECT_EQ(Stored().Element_Count, 0);
  EXPECT_EQ(drag_state.Armed, 1);  // still armed for the active pane
}

TEST_F(Pane_Gestures, WhilePlayingThePaneNeitherEditsNorAnswersRightPresses) {
  playing_flag = 1;
  Place(ELEMENT_JUNCTION, 100, 100);
  // A right press normally makes the pane's channel active. Starting from 0 makes it visible that
  // this one did not.
  active_channel = 0;
  Right(100, 100);
  // The flag is put back before the checks, so that nothing after this point runs as if playback
  // were on.
  playing_flag = 0;
  EXPECT_EQ(Stored().Element_Count, 0);
  EXPECT_EQ(active_channel, 0);
}

struct Right_Press_Case {
  int kind;
  const char* dialog;  // nullptr: none opens
};

// Names the case in test output.
void PrintTo(const Right_Press_Case& c, std::ostream* os) { *os << "element kind " << c.kind << " opens " << (c.dialog ? c.dialog : "nothing"); }

class Right_Presses : public Pane_Test, public ::testing::WithParamInterface<Right_Press_Case> {};

TEST_P(Right_Presses, ActivateTheChannelAndOpenTheElementsDialog) {
  Place(GetParam().kind, 100, 100);
  // Another channel and a wipe tool are set first, so that the expected FL and draw tool can only
  // come from the right press itself.
  Open_Pane(CHANNEL_FR);
  active_channel = CHANNEL_FR;
  edit_tool = TOOL_WIPE_WIRE;
  Right(100, 100);
  EXPECT_EQ(active_channel, CHANNEL_FL);
  EXPECT_EQ(edit_tool, TOOL_DRAW);
  EXPECT_EQ(selected_element, 0);
  // The flag must be back at 0 once the press has been handled, whether a dialog was shown or not.
  EXPECT_EQ(modal_dialog_open, 0);
  if (GetParam().dialog) {
    ASSERT_EQ(modals.dialogs_shown.size(), 1u);
    EXPECT_EQ(modals.dialogs_shown[0], GetParam().dialog);
  } else {
    EXPECT_TRUE(modals.dialogs_shown.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Pane, Right_Presses,
                         ::testing::Values(Right_Press_Case{ELEMENT_INPUT, "EnterInputPort"},
                                           Right_Press_Case{ELEMENT_FILTER, "EnterBehringer"},
                                           Right_Press_Case{ELEMENT_DRIVER, "EnterOutputPort"},
                                           Right_Press_Case{ELEMENT_JUNCTION, nullptr},
                                           Right_Press_Case{ELEMENT_ROOM_EQ, "Room_EQ"}));

TEST_F(Pane_Gestures, ARightPressOnEmptySpaceOnlyActivatesTheChannel) {
  Open_Pane(CHANNEL_FR);
  Channel_Record& fr = Stored(CHANNEL_FR);
  // This record is filled in directly, without gestures. Both terminals get the same point, as a
  // junction has no second one of its own.
  fr.Element_Count = 1;
  fr.Geometry[0].Element_Kind = ELEMENT_JUNCTION;
  fr.Geometry[0].X1 = fr.Geometry[0].X2 = 70;
  fr.Geometry[0].Y1 = fr.Geometry[0].Y2 = 70;
  Right(300, 200, CHANNEL_FR);
  EXPECT_EQ(active_channel, CHANNEL_FR);
  // No element was placed in FL, so a count of 1 can only have come from loading FR.
  EXPECT_EQ(work_channel->Element_Count, 1);  // the working copy is now the FR record
  EXPECT_TRUE(modals.dialogs_shown.empty());
}

}  // namespace
