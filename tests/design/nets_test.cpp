// Wires into nets and node numbers.
#include <cstring>

#include "design/nets.h"
#include "design_fixture.h"

using Nets = Design_Test;

namespace {
// Points run 10 apart on a row of their own: net 0 lies at y 10, net 1 at y 20. Two filled nets
// therefore share no point until a test copies one across.
void Fill_Net(int net, int points, int x0) {
  for (int p = 0; p < points; ++p) work_channel->Nets[net][p] = {x0 + 10 * p, 10 * (net + 1)};
}
int Points_In(int net) {
  // An x of 0 ends a net's points. The slot limit is what stops the count for a completely full
  // net, which has no empty slot left.
  int n = 0;
  while (n < MAX_ELEMENTS && work_channel->Nets[net][n].x != 0) ++n;
  return n;
}
}  // namespace

TEST_F(Nets, NoWiresMeansNoNets) {
  Add_Element(ELEMENT_INPUT, 20, 30);
  // A stale node, count and net point are planted here, so the checks below show that a rebuild
  // clears old results in every slot, not just the one in use.
  work_channel->Geometry[0].Node1 = 3;
  work_channel->Net_Count = 4;
  work_channel->Nets[2][0] = {50, 50};
  EXPECT_EQ(Shown(Rebuild_Nets()), 0);
  EXPECT_EQ(work_channel->Net_Count, 0);
  EXPECT_EQ(work_channel->Nets[2][0].x, 0);
  for (const Element_Geometry& g : work_channel->Geometry) {
    EXPECT_EQ(g.Node1, -1);
    EXPECT_EQ(g.Node2, -1);
  }
}

TEST_F(Nets, WiresOnlyBetweenTerminals) {
  Add_Element(ELEMENT_FILTER, 100, 50);
  Add_Element(ELEMENT_DRIVER, 200, 50);
  // The filter's second terminal is at (140, 50), 40 to the right of its first. The point (200,
  // 60) used below lies on the driver's run but is not one of its ends, so it does not count.
  EXPECT_EQ(Is_Wire_On_Terminals(140, 50, 200, 50), 1);
  EXPECT_EQ(Is_Wire_On_Terminals(100, 50, 140, 50), 1);  // both ends on one element
  EXPECT_EQ(Is_Wire_On_Terminals(140, 50, 200, 60), 0);
  EXPECT_EQ(Is_Wire_On_Terminals(0, 0, 0, 0), 0);         // an empty slot is no terminal
}

TEST_F(Nets, TwoFilterOutputsOnOneNodeAreRefused) {
  for (int kind : {ELEMENT_FILTER, ELEMENT_ROOM_EQ}) {
    Reset_Work_Channel();
    modals.boxes.clear();
    Add_Element(kind, 100, 50);
    Add_Element(kind, 100, 150);
    Add_Element(ELEMENT_JUNCTION, 200, 100);
    Add_Wire(140, 50, 200, 100);
    Add_Wire(140, 150, 200, 100);
    const int result = Shown(Rebuild_Nets());
    // Both outputs must share a node for either kind. Without this check, the room-EQ result of 0
    // could simply mean that the wires never met.
    EXPECT_EQ(work_channel->Geometry[0].Node2, work_channel->Geometry[1].Node2);
    if (kind == ELEMENT_FILTER) {
      EXPECT_EQ(result, 1);
      ASSERT_EQ(modals.boxes.size(), 1u);
      EXPECT_EQ(modals.boxes[0].text, "Parallel Connection of Outputs Is NOT Permitted\nPlease Disconnect This Link");
      EXPECT_EQ(modals.boxes[0].caption, "Splitter Window");
      EXPECT_EQ(modals.boxes[0].style, MB_OK | MB_ICONWARNING);
    } else {
      EXPECT_EQ(result, 0);  // room-EQ blocks may share an output node
      EXPECT_TRUE(modals.boxes.empty());
    }
  }
}

TEST_F(Nets, JoinedNetHoldsAtMostThirtyOnePoints) {
  struct Case {
    int first, second;
    int result, points;
  };
  // 16 + 16 fills all 32 slots and fails, with both copies of the shared point still counted. 15 +
  // 16 makes 31 entries, which fits, and dropping the repeated point leaves 30.
  for (const Case c : {Case{16, 16, 1, 32}, Case{15, 16, 0, 30}}) {
    Reset_Work_Channel();
    Fill_Net(0, c.first, 10);
    Fill_Net(1, c.second, 1000);
    work_channel->Nets[1][c.second - 1] = work_channel->Nets[0][0];  // the shared point
    EXPECT_EQ(Merge_Nets(), c.result) << c.first << "+" << c.second;
    EXPECT_EQ(Points_In(0), c.points) << c.first << "+" << c.second;
    // A failed join leaves the absorbed net where it was.
    EXPECT_EQ(Points_In(1), c.result ? c.second : 0);
    if (!c.result) {
      EXPECT_EQ(work_channel->Net_Count, 1);
    }
  }
}

TEST_F(Nets, FullTableMergesDownAndCounts) {
  for (int n = 0; n < MAX_ELEMENTS; ++n) Fill_Net(n, 2, 10);
  for (int n = 0; n < MAX_ELEMENTS; ++n) work_channel->Nets[n][1].x = 5000 + n;  // all distinct
  EXPECT_EQ(Merge_Nets(), 0);
  EXPECT_EQ(work_channel->Net_Count, MAX_ELEMENTS);
  // Net 31 now shares (5030, 310) with net 30 and is absorbed into the lower one, so the count
  // falls from 32 to 31 and the last row is empty.
  work_channel->Nets[31][1] = work_channel->Nets[30][1];
  EXPECT_EQ(Merge_Nets(), 0);
  EXPECT_EQ(work_channel->Net_Count, 31);
  EXPECT_EQ(work_channel->Nets[31][0].x, 0);
}

TEST_F(Nets, RepeatedPointsGoAtTheNextMerge) {
  Add_Element(ELEMENT_INPUT, 20, 30);
  Add_Element(ELEMENT_FILTER, 30, 30);
  Add_Wire(20, 30, 30, 30);
  Add_Wire(20, 30, 30, 30);  // drawn twice
  Shown(Rebuild_Nets());
  // Four wire ends name two distinct points, yet one repeat is still stored after the rebuild.
  EXPECT_EQ(Points_In(0), 3);
  EXPECT_EQ(work_channel->Net_Count, 1);
  Remove_Duplicate_Net_Points();
  EXPECT_EQ(Points_In(0), 2);
  // Three equal points in a row leave two.
  work_channel->Nets[0][2] = work_channel->Nets[0][1];
  // The net now reads A, B, B, B, and a single pass turns it into A, B, B.
  work_channel->Nets[0][3] = work_channel->Nets[0][1];
  Remove_Duplicate_Net_Points();
  EXPECT_EQ(Points_In(0), 3);
}

TEST_F(Nets, NodesAndDerivedPortNodesFollowTheWires) {
  const int input = Add_Element(ELEMENT_INPUT, 20, 30);
  const int upper = Add_Element(ELEMENT_DRIVER, 60, 30);   // grounded below
  const int lower = Add_Element(ELEMENT_DRIVER, 100, 130); // grounded above
  Add_Element(ELEMENT_GROUND, 60, 90);
  Add_Element(ELEMENT_GROUND, 100, 110);
  // The first and last wires meet at (60, 30) and form net 0. The two ground wires form nets 1 and
  // 2, in the order they were added.
  Add_Wire(20, 30, 60, 30);
  Add_Wire(60, 70, 60, 90);
  Add_Wire(100, 130, 100, 110);
  Add_Wire(60, 30, 100, 170);
  EXPECT_EQ(Shown(Rebuild_Nets()), 0);
  const Channel_Record& r = *work_channel;
  EXPECT_EQ(r.Net_Count, 3);
  EXPECT_EQ(r.Geometry[input].Node1, 0);
  EXPECT_EQ(r.Params[input][P_INPUT_NODE], 0.0f);
  EXPECT_EQ(r.Geometry[upper].Node1, 0);
  EXPECT_EQ(r.Params[upper][P_OUTPUT_NODE], 0.0f);
  // This driver is grounded at its first terminal, so its output node comes from the second one,
  // while the upper driver's comes from the first.
  EXPECT_EQ(r.Geometry[lower].Node2, 0);
  EXPECT_EQ(r.Params[lower][P_OUTPUT_NODE], 0.0f);
  EXPECT_EQ(r.Geometry[lower].Node1, 2);
}

TEST_F(Nets, ATooFullJoinIsReportedAndTheOtherWiresStillEntered) {
  for (int i = 0; i < 15; ++i) Add_Wire(10, 10, 20 + 10 * i, 10);      // 16 points
  for (int i = 0; i < 15; ++i) Add_Wire(10, 500, 20 + 10 * i, 500);    // 16 points
  // Two nets of 16 points would need 32 slots, one more than a join may use.
  Add_Wire(10, 10, 10, 500);                                           // joins them
  Add_Wire(900, 900, 910, 900);                                        // entered after the failure
  Shown(Rebuild_Nets());
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Unable to proceed, too many joints !");
  EXPECT_EQ(modals.boxes[0].caption, "Splitter Window");
  EXPECT_EQ(work_channel->Nets[2][0].x, 900);
  EXPECT_EQ(work_channel->Net_Count, 3);
}
