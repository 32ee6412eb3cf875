// The checks of a channel before it is solved, one small fixture per message, in the order
// the checks run; then the system-wide port checks, the routing table and curve visibility.
#include <cmath>
#include <functional>

#include "design/nets.h"
#include "design/validation.h"
#include "design_fixture.h"

namespace {

// input (20,30) -- driver (60,30)/(60,70) -- ground (60,90)
void Build_Simple(float input_port, float output_port) {
  Reset_Work_Channel();
  // The order of these calls fixes the indexes the tests rely on: 0 is the input, 1 the driver and
  // 2 the ground. Adding an element before them would make the cases below spoil the wrong one.
  const int in = Add_Element(ELEMENT_INPUT, 20, 30);
  const int drv = Add_Element(ELEMENT_DRIVER, 60, 30);
  Add_Element(ELEMENT_GROUND, 60, 90);
  Add_Wire(20, 30, 60, 30);
  Add_Wire(60, 70, 60, 90);
  work_channel->Params[in][P_INPUT_PORT] = input_port;
  work_channel->Params[drv][P_OUTPUT_PORT] = output_port;
  // Nodes come from the wires, so this has to follow the last wire; validation would otherwise see
  // elements with no net.
  Shown(Rebuild_Nets());
}

}  // namespace

// Starts with two valid channels: Front-Left routes input 1 to output 1, Front-Right input 2 to
// output 3. Front-Left is built last because Build_Simple resets the work channel, and the tests
// expect to find Front-Left there when they edit it.
class Validation : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    Use_Channels({CHANNEL_FL, CHANNEL_FR});
    Build_Simple(2, 3);
    Store_Channel(CHANNEL_FR);
    Build_Simple(1, 1);
    Store_Channel(CHANNEL_FL);
    active_channel = CHANNEL_FL;
  }
  // Copies the edited work channel into its record, so that the system-wide checks, which go
  // through the records, see the same values as the checks on the working copy.
  void Store() { Store_Channel(CHANNEL_FL); }
};

TEST_F(Validation, AcceptsAWiredChannelAndRoutesItsInput) {
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), 0);
  EXPECT_TRUE(modals.boxes.empty());
  // Rows are input port minus one and columns output port minus one, so input 2 to output 3 is
  // cell [1][2]. The sum of 2 below shows that no other cell is set.
  EXPECT_EQ(route_matrix[0][0], 1);
  EXPECT_EQ(route_matrix[1][2], 1);
  int routes = 0;
  for (auto& row : route_matrix)
    for (int v : row) routes += v;
  EXPECT_EQ(routes, 2);
}

// Each case breaks one thing in the valid channel and expects exactly one box, so validation must
// stop at its first failure. Code 1 covers the network faults and also an output port out of
// range; 2 is the input port and 4 a duplicate.
TEST_F(Validation, EachCheckInItsOrder) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    int code;
    const char* text;
  };
  // Port 3 is a duplicate because Front-Right already uses it, and port 0 gets the duplicate
  // message rather than the range one. Inputs 0.5 and 9.5 lie just outside 1 to 9. NaN makes every
  // ordered comparison false, so a test written as "below 1 or above 9" would let it through.
  const Case cases[] = {
      {"no wires", [] { work_channel->Wire_Count = 0; Shown(Rebuild_Nets()); }, 1, "System Not Recognized"},
      {"corrupt net count", [] { work_channel->Net_Count = 33; }, 1, "System Not Recognized"},
      {"unwired element", [] { Add_Element(ELEMENT_JUNCTION, 300, 300); }, 1, "Network Disjoined"},
      {"node beyond the nets", [] { work_channel->Geometry[1].Node2 = 7; }, 1, "Network Disjoined"},
      {"no input", [] { work_channel->Geometry[0].Element_Kind = ELEMENT_JUNCTION; }, 1,
       "Input Terminal Not Connected"},
      {"two inputs",
       [] {
         // Placed on the driver's wired upper terminal, so the second input has a net and the
         // earlier check for unwired elements passes.
         Add_Element(ELEMENT_INPUT, 60, 30);
         Shown(Rebuild_Nets());
       },
       1, "Too Many Input Terminals"},
      {"no ground", [] { work_channel->Geometry[2].Element_Kind = ELEMENT_JUNCTION; }, 1,
       "There must be at least one GROUND node"},
      {"driver grounded at both ends",
       [] {
         // The driver's lower terminal is grounded already; a ground on its upper terminal grounds
         // both.
         Add_Element(ELEMENT_GROUND, 60, 30);
         Shown(Rebuild_Nets());
       },
       1, "Driver Must Have Exactly One Terminal Connected To GROUND"},
      {"driver grounded nowhere",
       [] {
         // A separate grounded pair keeps one ground in the diagram after the driver's own becomes
         // a junction. Without it the earlier check for a missing ground would answer first.
         Add_Element(ELEMENT_GROUND, 200, 200);
         Add_Element(ELEMENT_JUNCTION, 200, 250);
         Add_Wire(200, 200, 200, 250);
         work_channel->Geometry[2].Element_Kind = ELEMENT_JUNCTION;
         Shown(Rebuild_Nets());
       },
       1, "Driver Must Have Exactly One Terminal Connected To GROUND"},
      {"floating block",
       [] {
         // The filter spans (200,200) to (240,200) and both ends are wired to junctions. No
         // element is unwired, yet nothing links the block to the input or ground.
         Add_Element(ELEMENT_FILTER, 200, 200);
         Add_Element(ELEMENT_JUNCTION, 190, 200);
         Add_Element(ELEMENT_JUNCTION, 250, 200);
         Add_Wire(190, 200, 200, 200);
         Add_Wire(240, 200, 250, 200);
         Shown(Rebuild_Nets());
       },
       1, "Part Of The Network Reaches Neither The INPUT Nor GROUND"},
      {"duplicate port", [] { work_channel->Params[1][P_OUTPUT_PORT] = 3; }, 4, "Duplicate OUTPUT Ports Found"},
      {"port never entered", [] { work_channel->Params[1][P_OUTPUT_PORT] = 0; }, 4, "Duplicate OUTPUT Ports Found"},
      {"input 0.5", [] { work_channel->Params[0][P_INPUT_PORT] = 0.5f; }, 2,
       "INPUT Port Is Out Of Range (1....9)\n\nPort 9 is a Phantom Port used for BBM"},
      {"input 9.5", [] { work_channel->Params[0][P_INPUT_PORT] = 9.5f; }, 2,
       "INPUT Port Is Out Of Range (1....9)\n\nPort 9 is a Phantom Port used for BBM"},
      {"input NaN", [] { work_channel->Params[0][P_INPUT_PORT] = std::nanf(""); }, 2,
       "INPUT Port Is Out Of Range (1....9)\n\nPort 9 is a Phantom Port used for BBM"},
      {"output 17", [] { work_channel->Params[1][P_OUTPUT_PORT] = 17; }, 1,
       "Sound Card OUTPUT Port Is Out Of Range (1.....16)"},
  };
  for (const Case& c : cases) {
    // Run by hand so each case starts from the valid channels. The framework also calls SetUp
    // before the body and TearDown after it, so both must stand being called twice in a row.
    SetUp();
    modals.boxes.clear();
    c.spoil();
    Store();
    EXPECT_EQ(Shown(Validate_Network_And_Routing()), c.code) << c.name;
    ASSERT_EQ(modals.boxes.size(), 1u) << c.name;
    EXPECT_EQ(modals.boxes[0].text, c.text) << c.name;
    EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
    EXPECT_EQ(modals.boxes[0].style, MB_OK | MB_ICONWARNING);
    TearDown();
  }
}

TEST_F(Validation, PhantomInputNineIsAccepted) {
  work_channel->Params[0][P_INPUT_PORT] = 9.0f;
  Store();
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), 0);
  EXPECT_EQ(route_matrix[8][0], 1);
}

// Front-Right now claims output 1 as well. The clash must be reported from either side, not only
// for the channel stored later.
TEST_F(Validation, DuplicatePortsAcrossChannelsFailWhicheverIsValidated) {
  Build_Simple(2, 1);
  Store_Channel(CHANNEL_FR);
  for (int c : {CHANNEL_FL, CHANNEL_FR}) {
    Load_Channel(c);
    EXPECT_EQ(Shown(Validate_Network_And_Routing()), VALIDATION_DUPLICATE_PORTS) << c;
  }
}

TEST_F(Validation, OtherChannelsPortsAreCheckedBeforeRouting) {
  // An input port never entered in another channel would address row -1.
  Build_Simple(0, 5);
  Store_Channel(CHANNEL_FR);
  Load_Channel(CHANNEL_FL);
  // A mark in a cell neither channel routes; finding it cleared shows the matrix is emptied even
  // when validation then fails.
  route_matrix[3][3] = 1;
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), VALIDATION_INPUT_PORT);
  EXPECT_EQ(modals.boxes.back().text,
            "Channel Front-Right: INPUT Port Is Out Of Range (1....9)\n\nPort 9 is a Phantom Port used for BBM");
  EXPECT_EQ(route_matrix[3][3], 0);  // cleared, nothing written
  Build_Simple(2, 40);
  Store_Channel(CHANNEL_FR);
  Load_Channel(CHANNEL_FL);
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), VALIDATION_NETWORK);
  EXPECT_EQ(modals.boxes.back().text, "Channel Front-Right: Sound Card OUTPUT Port Is Out Of Range (1.....16)");
}

TEST_F(Validation, ManyDriversInTheSystemDoNotOverrunTheList) {
  Use_All_Channels();
  // Nine channels of four drivers each on ports 1..36: no two equal, most out of range.
  for (int c = CHANNEL_FL; c <= CHANNEL_SR; ++c) {
    Reset_Work_Channel();
    Add_Element(ELEMENT_INPUT, 20, 30);
    // The wire may come before the driver it ends on, since connections are worked out only in
    // Rebuild_Nets below.
    Add_Wire(20, 30, 60, 30);
    for (int d = 0; d < 4; ++d) {
      const int x = 60 + 40 * d;
      const int drv = Add_Element(ELEMENT_DRIVER, x, 30);
      Add_Element(ELEMENT_GROUND, x, 90);
      Add_Wire(x, 70, x, 90);
      // Chains the upper terminals of neighbouring drivers, 40 apart; the first driver is already
      // wired to the input.
      if (d) Add_Wire(x - 40, 30, x, 30);
      // Channel 1 gets ports 1 to 4 and channel 9 gets 33 to 36. Port 17 first appears in channel
      // 5 (4 * 4 + 0 + 1), the one named in the expected message.
      work_channel->Params[drv][P_OUTPUT_PORT] = static_cast<float>(4 * (c - 1) + d + 1);
    }
    work_channel->Params[0][P_INPUT_PORT] = 1;
    Shown(Rebuild_Nets());
    Store_Channel(c);
  }
  Load_Channel(CHANNEL_FL);
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), VALIDATION_NETWORK);
  EXPECT_EQ(modals.boxes.back().text, "Channel Subwoofer 1: Sound Card OUTPUT Port Is Out Of Range (1.....16)");
  // All 36 ports are listed, more than twice the 16 valid ones, and the entry after them is still
  // zero.
  EXPECT_EQ(used_output_ports[35], 36);
  EXPECT_EQ(used_output_ports[36], 0);
}

// Nine channels share input 1 and use outputs 1 to 9, one route more than layout 0 allows.
TEST_F(Validation, EightOutputLayoutRefusesNineRoutes) {
  Use_All_Channels();
  for (int c = CHANNEL_FL; c <= CHANNEL_SR; ++c) {
    Build_Simple(1, static_cast<float>(c));
    Store_Channel(c);
  }
  Load_Channel(CHANNEL_FL);
  output_layout = 0;
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), VALIDATION_TOO_MANY_ROUTES);
  EXPECT_EQ(modals.boxes.back().text, "Sound Card Is Selected For 8 Outputs");
  EXPECT_EQ(route_matrix[0][8], 1);  // rebuilt before the count
  output_layout = 2;
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), 0);
}

// Per-output curves are indexed by output port minus one, so the driver on port 4 owns offset 3.
// The curve storage must be allocated before any Visible flag is touched.
TEST_F(Validation, CurveVisibilityFollowsFamiliesAndPlotFlags) {
  Allocate_Solver_Storage();
  Build_Simple(1, 4);
  Store();
  spl_curves[CURVE_FINAL_SPL + 0]->Visible = 1.0f;  // hidden by every validation
  plot_families[0] = 1;   // filter SPL
  plot_families[7] = 1;   // final phase
  plot_families[8] = 1;   // system SPL
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), 0);
  EXPECT_EQ(spl_curves[CURVE_FILTER_SPL + 3]->Visible, 1.0f);
  EXPECT_EQ(spl_curves[CURVE_FINAL_PHASE + 3]->Visible, 1.0f);
  EXPECT_EQ(spl_curves[CURVE_SYSTEM_SPL]->Visible, 1.0f);
  EXPECT_EQ(spl_curves[CURVE_SYSTEM_PHASE]->Visible, 0.0f);
  EXPECT_EQ(spl_curves[CURVE_FINAL_SPL + 0]->Visible, 0.0f);
  EXPECT_EQ(spl_curves[CURVE_DRIVER_SPL + 3]->Visible, 0.0f);

  // Clearing the driver's flag hides its own curves although their family is still on; the system
  // curve depends on the family alone.
  work_channel->Params[1][P_PLOT_FLAG] = 0.0f;
  Store();
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), 0);
  EXPECT_EQ(spl_curves[CURVE_FILTER_SPL + 3]->Visible, 0.0f);
  EXPECT_EQ(spl_curves[CURVE_SYSTEM_SPL]->Visible, 1.0f);
}
