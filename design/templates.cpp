/*
 * Fills channels with ready-made circuit diagrams and whole system designs. Constant tables hold
 * each diagram's elements and wires, and Apply_Template copies one into work_channel.
 * Build_System_Design looks up a design by command, then for each channel resets the work channel,
 * builds the diagram, applies a preset if there is one, stores the channel and writes the port
 * numbers into the stored record. Element positions in the tables are a contract: the presets and
 * DRIVER_ELEMENTS address elements by index, so reordering a table means changing both.
 */
#include "design/templates.h"

#include <cstring>

#include "records/engine_globals.h"
#include "design/channel_store.h"
#include "design/edit_tool.h"
#include "resources/main_menu.h"

namespace {

// node1 belongs to the end (x1, y1) and node2 to (x2, y2). Inputs, junctions and grounds are
// single points, so both ends and both nodes are the same.
struct Template_Element {
  int kind, x1, y1, x2, y2, node1, node2;
};
// Wires carry coordinates only. Which element ends are connected is already given by equal node
// numbers in the element table, so the two tables must be kept in step by hand.
struct Template_Wire {
  int x1, y1, x2, y2;
};

constexpr int IN = ELEMENT_INPUT, FI = ELEMENT_FILTER, JU = ELEMENT_JUNCTION, DR = ELEMENT_DRIVER,
              GR = ELEMENT_GROUND;

// A single chain, nodes 0, 1, 2, 3, 5, 4 from input to ground. The driver is element 5, the index
// DRIVER_ELEMENTS uses for it.
constexpr Template_Element ONE_WAY[] = {
    {IN, 20, 70, 20, 70, 0, 0},       {FI, 30, 70, 70, 70, 0, 1},   {FI, 100, 70, 140, 70, 1, 2},
    {FI, 180, 70, 220, 70, 2, 3},     {FI, 250, 70, 290, 70, 3, 5}, {DR, 330, 70, 330, 110, 5, 4},
    {GR, 330, 130, 330, 130, 4, 4}};
constexpr Template_Wire ONE_WAY_WIRES[] = {{20, 70, 30, 70},   {70, 70, 100, 70},   {140, 70, 180, 70},
                                           {220, 70, 250, 70}, {330, 110, 330, 130}, {290, 70, 330, 70}};

// Two filters feed the junction at node 2, where the chain splits. Elements 4 and 6 are the upper
// branch and end in driver 8; elements 5 and 7 are the lower branch and end in driver 9.
// Apply_2_Way_Preset depends on exactly these indices.
constexpr Template_Element TWO_WAY[] = {
    {IN, 20, 90, 20, 90, 0, 0},         {FI, 30, 90, 70, 90, 0, 1},         {FI, 100, 90, 140, 90, 1, 2},
    {JU, 170, 90, 170, 90, 2, 2},       {FI, 180, 30, 220, 30, 2, 3},       {FI, 180, 130, 220, 130, 2, 4},
    {FI, 250, 30, 290, 30, 3, 7},       {FI, 250, 130, 290, 130, 4, 8},     {DR, 330, 30, 330, 70, 7, 5},
    {DR, 330, 130, 330, 170, 8, 6},     {GR, 330, 90, 330, 90, 5, 5},       {GR, 330, 190, 330, 190, 6, 6}};
constexpr Template_Wire TWO_WAY_WIRES[] = {
    {20, 90, 30, 90},     {70, 90, 100, 90},    {140, 90, 170, 90},   {180, 30, 170, 90},
    {180, 130, 170, 90},  {220, 30, 250, 30},   {220, 130, 250, 130}, {330, 70, 330, 90},
    {330, 170, 330, 190}, {290, 30, 330, 30},   {290, 130, 330, 130}};

// The middle branch comes first in the table, then the lower, then the upper, so the drivers from
// top to bottom are elements 12, 6 and 9.
constexpr Template_Element THREE_WAY[] = {
    {IN, 20, 140, 20, 140, 0, 0},     {FI, 30, 140, 70, 140, 0, 1},     {FI, 100, 140, 140, 140, 1, 2},
    {JU, 170, 140, 170, 140, 2, 2},   {FI, 180, 140, 220, 140, 2, 4},   {FI, 250, 140, 290, 140, 4, 10},
    {DR, 330, 140, 330, 180, 10, 7},  {FI, 180, 240, 220, 240, 2, 5},   {FI, 250, 240, 290, 240, 5, 11},
    {DR, 330, 240, 330, 280, 11, 8},  {FI, 180, 40, 220, 40, 2, 3},     {FI, 250, 40, 290, 40, 3, 9},
    {DR, 330, 40, 330, 80, 9, 6},     {GR, 330, 100, 330, 100, 6, 6},   {GR, 330, 200, 330, 200, 7, 7},
    {GR, 330, 300, 330, 300, 8, 8}};
constexpr Template_Wire THREE_WAY_WIRES[] = {
    {20, 140, 30, 140},   {70, 140, 100, 140},  {140, 140, 170, 140}, {170, 140, 180, 140},
    {180, 40, 170, 140},  {180, 240, 170, 140}, {220, 40, 250, 40},   {220, 140, 250, 140},
    {220, 240, 250, 240}, {330, 80, 330, 100},  {330, 180, 330, 200}, {330, 280, 330, 300},
    {290, 40, 330, 40},   {290, 140, 330, 140}, {290, 240, 330, 240}};

// The first 16 elements follow the three-way order and the fourth branch is appended, so its
// driver is element 18 and the other three keep the indices 12, 6 and 9.
constexpr Template_Element FOUR_WAY[] = {
    {IN, 20, 140, 20, 140, 0, 0},     {FI, 30, 140, 70, 140, 0, 1},     {FI, 100, 140, 140, 140, 1, 2},
    {JU, 170, 140, 170, 140, 2, 2},   {FI, 180, 140, 220, 140, 2, 4},   {FI, 250, 140, 290, 140, 4, 13},
    {DR, 330, 140, 330, 180, 13, 8},  {FI, 180, 240, 220, 240, 2, 5},   {FI, 250, 240, 290, 240, 5, 6},
    {DR, 330, 240, 330, 280, 6, 9},   {FI, 180, 40, 220, 40, 2, 3},     {FI, 250, 40, 290, 40, 3, 12},
    {DR, 330, 40, 330, 80, 12, 7},    {GR, 330, 100, 330, 100, 7, 7},   {GR, 330, 200, 330, 200, 8, 8},
    {GR, 330, 300, 330, 300, 9, 9},   {FI, 180, 340, 220, 340, 2, 10},  {FI, 250, 340, 290, 340, 10, 14},
    {DR, 330, 340, 330, 380, 14, 11}, {GR, 330, 400, 330, 400, 11, 11}};
// Node 2 is drawn here as a vertical line at x = 180 that the branches start from, where the
// three-way diagram uses slanted wires from the junction.
constexpr Template_Wire FOUR_WAY_WIRES[] = {
    {20, 140, 30, 140},   {70, 140, 100, 140},  {140, 140, 170, 140}, {170, 140, 180, 140},
    {220, 40, 250, 40},   {220, 140, 250, 140}, {220, 240, 250, 240}, {290, 240, 330, 240},
    {330, 80, 330, 100},  {330, 180, 330, 200}, {330, 280, 330, 300}, {180, 40, 180, 140},
    {180, 140, 180, 340}, {180, 240, 180, 340}, {220, 340, 250, 340}, {330, 380, 330, 400},
    {290, 40, 330, 40},   {290, 140, 330, 140}, {290, 340, 330, 340}};

constexpr Template_Element SUB[] = {{IN, 20, 30, 20, 30, 0, 0},       {FI, 30, 30, 70, 30, 0, 1},
                                    {FI, 90, 30, 130, 30, 1, 2},      {DR, 130, 100, 130, 140, 2, 3},
                                    {GR, 130, 150, 130, 150, 3, 3}};
constexpr Template_Wire SUB_WIRES[] = {{20, 30, 30, 30}, {70, 30, 90, 30}, {130, 30, 130, 100}, {130, 140, 130, 150}};

// Two separate chains that share input node 0: nodes 0, 1, 2, 3 and nodes 0, 4, 5, 6. The wire
// from (30, 270) back to (20, 30) draws that shared input.
constexpr Template_Element CABS_SUB[] = {
    {IN, 20, 30, 20, 30, 0, 0},     {FI, 30, 30, 70, 30, 0, 1},     {FI, 90, 30, 130, 30, 1, 2},
    {DR, 130, 100, 130, 140, 2, 3}, {GR, 130, 150, 130, 150, 3, 3}, {FI, 30, 270, 70, 270, 0, 4},
    {FI, 90, 270, 130, 270, 4, 5},  {DR, 130, 340, 130, 380, 5, 6}, {GR, 130, 390, 130, 390, 6, 6}};
constexpr Template_Wire CABS_SUB_WIRES[] = {{20, 30, 30, 30},     {70, 30, 90, 30},     {130, 30, 130, 100},
                                            {130, 140, 130, 150}, {30, 270, 20, 30},    {70, 270, 90, 270},
                                            {130, 270, 130, 340}, {130, 380, 130, 390}};

template <int E, int W>
int Apply_Template(const Template_Element (&elements)[E], const Template_Wire (&wires)[W], int net_count) {
  static_assert(E <= MAX_ELEMENTS && W <= MAX_ELEMENTS);
  // With no work channel nothing is changed, and the result is 0 just as on success.
  if (!work_channel) return 0;
  Channel_Record& r = *work_channel;
  r.Element_Count = E;
  r.Wire_Count = W;
  r.Net_Count = net_count;
  for (int i = 0; i < E; ++i) {
    Element_Geometry& g = r.Geometry[i];
    const Template_Element& t = elements[i];
    g.Element_Kind = t.kind;
    g.X1 = t.x1;
    g.Y1 = t.y1;
    g.X2 = t.x2;
    g.Y2 = t.y2;
    g.Node1 = t.node1;
    g.Node2 = t.node2;
  }
  for (int i = 0; i < W; ++i) {
    Wire& w = r.Wires[i];
    w.X1 = wires[i].x1;
    w.Y1 = wires[i].y1;
    w.X2 = wires[i].x2;
    w.Y2 = wires[i].y2;
  }
  edit_tool = TOOL_DRAW;
  return 0;
}

// The diagrams a design can name; drivers listed top to bottom (the order ports are given).
enum Template_Id { BLANK, WAY1, WAY2, WAY3, WAY4, SUBW, CABS };
// Indexed by Template_Id. Unfilled places are 0, which is the input element, so a loop must stop
// at DRIVER_COUNT and not run over all four.
constexpr int DRIVER_ELEMENTS[7][4] = {
    {}, {5}, {8, 9}, {12, 6, 9}, {12, 6, 9, 18}, {3}, {3, 7}};
constexpr int DRIVER_COUNT[7] = {0, 1, 2, 3, 4, 1, 2};

// BLANK builds nothing, so the channel stays as the preceding reset left it.
void Build_Template(Template_Id id) {
  switch (id) {
    case WAY1: Build_1_Way_Template(); break;
    case WAY2: Build_2_Way_Template(); break;
    case WAY3: Build_3_Way_Template(); break;
    case WAY4: Build_4_Way_Template(); break;
    case SUBW: Build_Sub_Template(); break;
    case CABS: Build_CABS_Sub_Template(); break;
    case BLANK: break;
  }
}

struct Design_Channel {
  int channel;
  Template_Id diagram;
  int input;       // written into the stored record; 0 for blank and preset channels
  int outputs[4];  // top to bottom
  int preset;      // 1..6, or 0
};

// One menu design. Only the first channel_count entries of channels are used; the rest are zero
// filled and would read as blank diagrams. The configuration is not applied here but handed to the
// caller through the result.
struct System_Design {
  int id;
  int configuration;
  int bass_mode;  // -1 = unchanged
  int channel_count;
  Design_Channel channels[9];
};

constexpr int FL = CHANNEL_FL, CC = CHANNEL_CC, FR = CHANNEL_FR, RL = CHANNEL_RL, SB = CHANNEL_SB,
              RR = CHANNEL_RR, SB2 = CHANNEL_SB2, SL = CHANNEL_SL, SR = CHANNEL_SR;

// Within a design no output port is used twice, while inputs may be shared: in the 2x2-way design
// with subs, FL and SB both take input 1. The 6 x 2-way design lists no ports because its presets
// supply them: preset n gives input n and outputs 2n - 1 and 2n, which fills 1..12 over the six
// channels.
const System_Design DESIGNS[] = {
    {CMD_STEREO_2X2_WAY, CONFIG_STEREO, -1, 2, {{FL, WAY2, 1, {1, 2}, 0}, {FR, WAY2, 2, {3, 4}, 0}}},
    {CMD_STEREO_2X3_WAY, CONFIG_STEREO, -1, 2, {{FL, WAY3, 1, {1, 2, 3}, 0}, {FR, WAY3, 2, {4, 5, 6}, 0}}},
    {CMD_STEREO_2X4_WAY, CONFIG_STEREO, -1, 2, {{FL, WAY4, 1, {1, 2, 3, 4}, 0}, {FR, WAY4, 2, {5, 6, 7, 8}, 0}}},
    {CMD_STEREO_2X2_WAY_SUBS, CONFIG_BBM_2_2, -1, 4,
     {{FL, WAY2, 1, {1, 2}, 0}, {FR, WAY2, 3, {3, 4}, 0}, {SB, SUBW, 1, {7}, 0}, {SB2, SUBW, 3, {8}, 0}}},
    {CMD_HOME_THEATRE_1, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, WAY2, 1, {1, 2}, 0}, {FR, WAY2, 3, {3, 4}, 0}, {CC, WAY1, 2, {5}, 0}, {RL, WAY1, 4, {6}, 0},
      {SB, WAY1, 5, {7}, 0}, {RR, WAY1, 6, {8}, 0}}},
    {CMD_HOME_THEATRE_2, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, WAY2, 1, {1, 2}, 0}, {CC, WAY2, 2, {3, 4}, 0}, {FR, WAY2, 3, {5, 6}, 0}, {RL, WAY2, 4, {7, 8}, 0},
      {SB, WAY1, 5, {9}, 0}, {RR, WAY2, 6, {10, 11}, 0}}},
    {CMD_HOME_THEATRE_3, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, WAY3, 1, {1, 2, 3}, 0}, {CC, WAY3, 2, {4, 5, 6}, 0}, {FR, WAY3, 3, {7, 8, 9}, 0},
      {RL, WAY2, 4, {10, 11}, 0}, {SB, WAY1, 5, {12}, 0}, {RR, WAY2, 6, {13, 14}, 0}}},
    {CMD_HOME_THEATRE_4, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, WAY3, 1, {1, 2, 3}, 0}, {CC, WAY3, 2, {4, 5, 6}, 0}, {FR, WAY3, 3, {7, 8, 9}, 0},
      {RL, WAY3, 4, {10, 11, 12}, 0}, {SB, WAY1, 5, {13}, 0}, {RR, WAY3, 6, {14, 15, 16}, 0}}},
    {CMD_HOME_THEATRE_5, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, WAY4, 1, {1, 2, 3, 4}, 0}, {CC, WAY3, 2, {5, 6, 7}, 0}, {FR, WAY4, 3, {8, 9, 10, 11}, 0},
      {RL, WAY2, 4, {12, 13}, 0}, {SB, WAY1, 5, {14}, 0}, {RR, WAY2, 6, {15, 16}, 0}}},
    {CMD_HOME_THEATRE_6X1_WAY, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, WAY1, 1, {1}, 0}, {CC, WAY1, 2, {2}, 0}, {FR, WAY1, 3, {3}, 0}, {RL, WAY1, 4, {4}, 0},
      {SB, WAY1, 5, {5}, 0}, {RR, WAY1, 6, {6}, 0}}},
    {CMD_HOME_THEATRE_6X2_WAY, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, WAY2, 0, {}, 1}, {CC, WAY2, 0, {}, 2}, {FR, WAY2, 0, {}, 3}, {RL, WAY2, 0, {}, 4},
      {SB, WAY2, 0, {}, 5}, {RR, WAY2, 0, {}, 6}}},
    {CMD_BBM_HOME_THEATRE_2, CONFIG_BBM_5_2, -1, 7,
     {{FL, WAY2, 1, {1, 2}, 0}, {CC, WAY2, 2, {3, 4}, 0}, {FR, WAY2, 3, {5, 6}, 0}, {RL, WAY2, 4, {7, 8}, 0},
      {SB, SUBW, 5, {9}, 0}, {SB2, SUBW, 5, {10}, 0}, {RR, WAY2, 6, {11, 12}, 0}}},
    {CMD_BLANK_STEREO, CONFIG_STEREO, -1, 2, {{FL, BLANK, 0, {}, 0}, {FR, BLANK, 0, {}, 0}}},
    {CMD_BLANK_HOME_THEATRE, CONFIG_HOME_THEATRE, -1, 6,
     {{FL, BLANK, 0, {}, 0}, {CC, BLANK, 0, {}, 0}, {FR, BLANK, 0, {}, 0}, {RL, BLANK, 0, {}, 0},
      {SB, BLANK, 0, {}, 0}, {RR, BLANK, 0, {}, 0}}},
    {CMD_BLANK_QUADRO, CONFIG_QUADRO, -1, 4,
     {{FL, BLANK, 0, {}, 0}, {FR, BLANK, 0, {}, 0}, {RL, BLANK, 0, {}, 0}, {RR, BLANK, 0, {}, 0}}},
    {CMD_BLANK_5_2_BBM, CONFIG_BBM_5_2, -1, 7,
     {{FL, BLANK, 0, {}, 0}, {CC, BLANK, 0, {}, 0}, {FR, BLANK, 0, {}, 0}, {RL, BLANK, 0, {}, 0},
      {SB, BLANK, 0, {}, 0}, {RR, BLANK, 0, {}, 0}, {SB2, BLANK, 0, {}, 0}}},
    {CMD_HOME_THEATRE_7_2_BBM, CONFIG_BBM_7_2, 1, 9,
     {{FL, WAY2, 1, {1, 2}, 0}, {CC, WAY2, 2, {3, 4}, 0}, {FR, WAY2, 3, {5, 6}, 0}, {SL, WAY2, 4, {7, 8}, 0},
      {SR, WAY2, 6, {9, 10}, 0}, {RL, WAY2, 7, {11, 12}, 0}, {RR, WAY2, 8, {13, 14}, 0},
      {SB, SUBW, 5, {15}, 0}, {SB2, SUBW, 5, {16}, 0}}},
    {CMD_HOME_THEATRE_7_2_BBM_CABS, CONFIG_BBM_7_2_CABS, 3, 9,
     {{FL, WAY2, 1, {1, 2}, 0}, {CC, WAY2, 2, {3, 4}, 0}, {FR, WAY2, 3, {5, 6}, 0}, {SL, SUBW, 4, {7}, 0},
      {SR, SUBW, 6, {8}, 0}, {RL, WAY2, 7, {9, 10}, 0}, {RR, WAY2, 8, {11, 12}, 0},
      {SB, CABS, 5, {13, 14}, 0}, {SB2, CABS, 5, {15, 16}, 0}}},
};

}  // namespace

// The last argument is the net count and has to follow the highest node number in the table.
int Build_1_Way_Template() { return Apply_Template(ONE_WAY, ONE_WAY_WIRES, 6); }
int Build_2_Way_Template() { return Apply_Template(TWO_WAY, TWO_WAY_WIRES, 9); }
int Build_3_Way_Template() { return Apply_Template(THREE_WAY, THREE_WAY_WIRES, 12); }
int Build_4_Way_Template() { return Apply_Template(FOUR_WAY, FOUR_WAY_WIRES, 15); }
int Build_Sub_Template() { return Apply_Template(SUB, SUB_WIRES, 4); }
int Build_CABS_Sub_Template() { return Apply_Template(CABS_SUB, CABS_SUB_WIRES, 7); }

// Writes parameters only and takes the two-way diagram for granted, so Build_2_Way_Template goes
// with it. For n = 3 the crossover is 1000, the input port 3 and the output ports 5 and 6. An n
// outside 1..6 or a missing work channel changes nothing and still returns 0.
int Apply_2_Way_Preset(int n) {
  static const float crossover[6] = {1000, 2000, 1000, 5000, 500, 6000};
  if (n < 1 || n > 6 || !work_channel) return 0;
  const float fc = crossover[n - 1];
  Element_Params* p = work_channel->Params;
  p[0][P_INPUT_PORT] = static_cast<float>(n);
  // Elements 1 and 2 are the filters ahead of the junction, so they act on both branches.
  for (int i : {1, 2}) {
    p[i][P_FILTER_CONFIGURATION] = 3;
    p[i][P_Q_R] = 0.0f;
    p[i][P_FILTER_GAIN_DB] = 0.0f;
  }
  // All four branch filters share the one frequency; the type alone tells the upper branch (4 and
  // 6) from the lower (5 and 7).
  for (int i : {4, 6, 5, 7}) {
    p[i][P_FILTER_CONFIGURATION] = 1;
    p[i][P_FILTER_TYPE] = (i == 4 || i == 6) ? 5.0f : 0.0f;
    p[i][P_FILTER_FREQUENCY] = fc;
  }
  const struct {
    int element, port;
    // Driver 8 is the upper one and takes the odd port, driver 9 the lower one with the even port.
    float f1, f2;
  } drivers[2] = {{8, 2 * n - 1, 500.0f, 15000.0f}, {9, 2 * n, 100.0f, 5000.0f}};
  for (const auto& d : drivers) {
    p[d.element][P_OUTPUT_PORT] = static_cast<float>(d.port);
    p[d.element][P_F1] = d.f1;
    p[d.element][P_F2] = d.f2;
    p[d.element][P_PLOT_FLAG] = 1.0f;
    p[d.element][P_PHASE_SIGN] = 1.0f;
  }
  return 0;
}

// Returns 1 for a command that names no design, before anything is reset, so the current channels
// survive. Otherwise all channels are replaced and the result is 0. The result pointer may be
// null.
int Build_System_Design(int command_id, System_Design_Result* result) {
  const System_Design* design = nullptr;
  for (const System_Design& d : DESIGNS)
    if (d.id == command_id) design = &d;
  if (!design) return 1;

  Reset_All_Channels();
  Reset_Work_Channel();
  for (int c = 0; c < design->channel_count; ++c) {
    const Design_Channel& ch = design->channels[c];
    // Needed because building a diagram does not clear parameters: without it a channel would
    // inherit values from the one before. The first channel is covered by the reset above the
    // loop.
    if (c > 0) Reset_Work_Channel();
    Build_Template(ch.diagram);
    if (ch.preset) Apply_2_Way_Preset(ch.preset);
    Store_Channel(ch.channel);
    Channel_Record* record = Channel_Record_Of(ch.channel);
    // Preset channels already had their ports written before the store, and blank ones have no
    // elements to carry a port.
    if (ch.preset || ch.diagram == BLANK || !record) continue;
    // The ports go into the stored record only; the working copy keeps the bare diagram.
    record->Params[0][P_INPUT_PORT] = static_cast<float>(ch.input);
    // Pairs the drivers from top to bottom with the listed ports. For FR in the 2 x 3-way stereo
    // design, elements 12, 6 and 9 get ports 4, 5 and 6.
    for (int d = 0; d < DRIVER_COUNT[ch.diagram]; ++d)
      record->Params[DRIVER_ELEMENTS[ch.diagram][d]][P_OUTPUT_PORT] = static_cast<float>(ch.outputs[d]);
  }
  edit_tool = TOOL_DRAW;
  // No channel is selected afterwards, although the work channel still holds the last diagram
  // built.
  active_channel = 0;
  // A design with -1 keeps the bass mode that was in force; in the table only the two 7.2 designs
  // set one.
  if (design->bass_mode >= 0) bass_mode = design->bass_mode;
  if (result) {
    result->configuration = design->configuration;
    result->clears_node_display = command_id == CMD_HOME_THEATRE_6X2_WAY;
  }
  return 0;
}

// Replaces all channels with a two-way FL and a two-way FR. Each preset must follow its diagram
// and come before the store, since the store takes what the work channel holds at that moment.
int Build_Startup_Design() {
  Reset_All_Channels();
  Reset_Work_Channel();
  Build_2_Way_Template();
  Apply_2_Way_Preset_1();
  Store_Channel_FL();
  // Clears what the FL preset wrote before FR is built in the same work channel.
  Reset_Work_Channel();
  Build_2_Way_Template();
  Apply_2_Way_Preset_3();
  Store_Channel_FR();
  return 0;
}
