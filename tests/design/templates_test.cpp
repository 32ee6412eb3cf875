// The templates bring exactly the nodes the net-list derives from their wires, and the
// system designs fill the records with their channels, ports and configurations.
#include "design/nets.h"
#include "design/templates.h"
#include "design/validation.h"
#include "design_fixture.h"
#include "resources/main_menu.h"

using Templates = Design_Test;

namespace {
// One row per builder with the size of the diagram it leaves in the work channel. Wires are
// elements minus one in each row (2-way: 12 elements, 11 wires), while nets can be fewer because
// wires that meet share one: those 11 wires make 9 nets. A change to a template's drawing must be
// carried over here.
struct Template_Case {
  const char* name;
  int (*build)();
  int elements, nets, wires;
};
const Template_Case TEMPLATES[] = {
    {"1-way", Build_1_Way_Template, 7, 6, 6},       {"2-way", Build_2_Way_Template, 12, 9, 11},
    {"3-way", Build_3_Way_Template, 16, 12, 15},    {"4-way", Build_4_Way_Template, 20, 15, 19},
    {"sub", Build_Sub_Template, 5, 4, 4},           {"CABS sub", Build_CABS_Sub_Template, 9, 7, 8},
};
}  // namespace

// Takes the node numbers a builder wrote by hand, lets Rebuild_Nets derive them again from the
// wires, and expects the same numbers. A template whose nodes disagree with its wiring would
// otherwise change silently at the user's first edit.
TEST_F(Templates, RebuildingTheNetsReproducesTheTemplateNodes) {
  for (const Template_Case& t : TEMPLATES) {
    Reset_Work_Channel();
    t.build();
    EXPECT_EQ(edit_tool, TOOL_DRAW);
    Channel_Record& r = *work_channel;
    EXPECT_EQ(r.Element_Count, t.elements) << t.name;
    EXPECT_EQ(r.Net_Count, t.nets) << t.name;
    EXPECT_EQ(r.Wire_Count, t.wires) << t.name;
    EXPECT_EQ(r.Nets[0][0].x, 0) << t.name << ": the table stays empty until the next rebuild";
    // The snapshot covers all MAX_ELEMENTS slots, not just Element_Count, so a rebuild that
    // touches an unused slot fails too. It must be taken before Rebuild_Nets, which writes these
    // same fields.
    int node1[MAX_ELEMENTS], node2[MAX_ELEMENTS];
    for (int i = 0; i < MAX_ELEMENTS; ++i) {
      node1[i] = r.Geometry[i].Node1;
      node2[i] = r.Geometry[i].Node2;
    }
    EXPECT_EQ(Shown(Rebuild_Nets()), 0) << t.name;
    EXPECT_EQ(r.Net_Count, t.nets) << t.name;
    for (int i = 0; i < MAX_ELEMENTS; ++i) {
      EXPECT_EQ(r.Geometry[i].Node1, node1[i]) << t.name << " element " << i;
      EXPECT_EQ(r.Geometry[i].Node2, node2[i]) << t.name << " element " << i;
    }
    EXPECT_TRUE(modals.boxes.empty()) << t.name;
  }
}

// The preset addresses elements by their index in the 2-way template, so the template has to be
// built first: 0 is the input, 8 and 9 are the drivers, and 4 to 7 are the filters that share the
// 5000 crossover frequency.
TEST_F(Templates, TwoWayPresetWritesPortsAndCrossover) {
  Build_2_Way_Template();
  Apply_2_Way_Preset_4();
  const Element_Params* p = work_channel->Params;
  EXPECT_EQ(p[0][P_INPUT_PORT], 4.0f);
  EXPECT_EQ(p[8][P_OUTPUT_PORT], 7.0f);
  EXPECT_EQ(p[9][P_OUTPUT_PORT], 8.0f);
  EXPECT_EQ(p[8][P_F1], 500.0f);
  EXPECT_EQ(p[8][P_F2], 15000.0f);
  EXPECT_EQ(p[9][P_F1], 100.0f);
  EXPECT_EQ(p[9][P_F2], 5000.0f);
  for (int i : {1, 2}) {
    EXPECT_EQ(p[i][P_FILTER_CONFIGURATION], 3.0f);
    EXPECT_EQ(p[i][P_Q_R], 0.0f);
    EXPECT_EQ(p[i][P_FILTER_GAIN_DB], 0.0f);
  }
  for (int i : {4, 6}) EXPECT_EQ(p[i][P_FILTER_TYPE], 5.0f);
  for (int i : {5, 7}) EXPECT_EQ(p[i][P_FILTER_TYPE], 0.0f);
  for (int i : {4, 5, 6, 7}) {
    EXPECT_EQ(p[i][P_FILTER_CONFIGURATION], 1.0f);
    EXPECT_EQ(p[i][P_FILTER_FREQUENCY], 5000.0f);
    EXPECT_EQ(p[i][P_FILTER_GAIN_DB], 10.0f);  // the working default stays
  }
}

// Records are indexed by channel number minus one. The two designed channels land in records 0 and
// 2, and record 1 between them must stay empty.
TEST_F(Templates, StartupDesignIsTwoTwoWayChannels) {
  Use_All_Channels();
  Build_Startup_Design();
  const Channel_Record& fl = *channel_records[0];
  const Channel_Record& fr = *channel_records[2];
  EXPECT_EQ(fl.Element_Count, 12);
  EXPECT_EQ(fl.Params[0][P_INPUT_PORT], 1.0f);
  EXPECT_EQ(fl.Params[8][P_OUTPUT_PORT], 1.0f);
  EXPECT_EQ(fl.Params[9][P_OUTPUT_PORT], 2.0f);
  EXPECT_EQ(fr.Params[0][P_INPUT_PORT], 3.0f);
  EXPECT_EQ(fr.Params[8][P_OUTPUT_PORT], 5.0f);
  EXPECT_EQ(fr.Params[9][P_OUTPUT_PORT], 6.0f);
  EXPECT_EQ(fr.Params[4][P_FILTER_FREQUENCY], 1000.0f);
  EXPECT_EQ(fl.Edit_Tool, TOOL_DRAW);
  EXPECT_EQ(channel_records[1]->Element_Count, 0);
}

TEST_F(Templates, SystemDesignsFillTheRecords) {
  Use_All_Channels();
  struct Case {
    // The channel is the one-based number, while the element index in driver_ports counts from
    // zero in drawing order. Only one channel of a design is looked at per row, so a design may
    // appear twice.
    int id, configuration, channel, elements, input;
    std::vector<std::pair<int, int>> driver_ports;  // element, port
  };
  const Case cases[] = {
      {CMD_STEREO_2X2_WAY, CONFIG_STEREO, CHANNEL_FR, 12, 2, {{8, 3}, {9, 4}}},
      {CMD_STEREO_2X4_WAY, CONFIG_STEREO, CHANNEL_FL, 20, 1, {{12, 1}, {6, 2}, {9, 3}, {18, 4}}},
      {CMD_HOME_THEATRE_3, CONFIG_HOME_THEATRE, CHANNEL_CC, 16, 2, {{12, 4}, {6, 5}, {9, 6}}},
      {CMD_STEREO_2X2_WAY_SUBS, CONFIG_BBM_2_2, CHANNEL_SB2, 5, 3, {{3, 8}}},
      {CMD_HOME_THEATRE_7_2_BBM_CABS, CONFIG_BBM_7_2_CABS, CHANNEL_SB, 9, 5, {{3, 13}, {7, 14}}},
      {CMD_HOME_THEATRE_7_2_BBM_CABS, CONFIG_BBM_7_2_CABS, CHANNEL_SL, 5, 4, {{3, 7}}},
      {CMD_HOME_THEATRE_6X2_WAY, CONFIG_HOME_THEATRE, CHANNEL_SB, 12, 5, {{8, 9}, {9, 10}}},
      {CMD_BLANK_QUADRO, CONFIG_QUADRO, CHANNEL_RR, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // Set again for each case because the BBM CABS design leaves 3 behind; without this the next
    // design would start from 3 and the check for 2 below would fail.
    bass_mode = 2;
    System_Design_Result result;
    ASSERT_EQ(Build_System_Design(c.id, &result), 0);
    EXPECT_EQ(result.configuration, c.configuration) << c.id;
    EXPECT_EQ(result.clears_node_display, c.id == CMD_HOME_THEATRE_6X2_WAY);
    EXPECT_EQ(edit_tool, TOOL_DRAW);
    EXPECT_EQ(active_channel, 0);
    EXPECT_EQ(bass_mode, c.id == CMD_HOME_THEATRE_7_2_BBM_CABS ? 3 : 2);
    const Channel_Record& r = *channel_records[c.channel - 1];
    EXPECT_EQ(r.Element_Count, c.elements) << c.id;
    // A blank design has no input element, so there is no port to compare; its empty driver list
    // skips the loop below in the same way.
    if (c.elements) {
      EXPECT_EQ(r.Params[0][P_INPUT_PORT], static_cast<float>(c.input)) << c.id;
    }
    for (auto [element, port] : c.driver_ports)
      EXPECT_EQ(r.Params[element][P_OUTPUT_PORT], static_cast<float>(port)) << c.id << " element " << element;
    // Designed channels carry the working defaults, the others the channel defaults.
    EXPECT_EQ(r.Params[31][P_F1], 20.0f) << c.id;
    // Slot 31 lies beyond the largest template (20 elements), so it shows which defaults filled
    // the record rather than anything drawn.
    EXPECT_EQ(channel_records[CHANNEL_SR - 1]->Params[31][P_F1],
              c.id == CMD_HOME_THEATRE_7_2_BBM_CABS ? 20.0f : 100.0f)
        << c.id;
  }
  // The working copy keeps the last bare diagram, without the ports.
  Build_System_Design(CMD_STEREO_2X2_WAY, nullptr);
  EXPECT_EQ(work_channel->Params[0][P_INPUT_PORT], 0.0f);
  // An id that names no design to build is refused with 1.
  EXPECT_EQ(Build_System_Design(CMD_CURRENT_SYSTEM, nullptr), 1);
}

// Validates channels straight from the stored records, with no Rebuild_Nets in between, so the
// nodes and ports the designs write must already be consistent.
TEST_F(Templates, DesignedChannelsValidateWithoutAnEdit) {
  Use_All_Channels();
  for (int id : {CMD_STEREO_2X2_WAY, CMD_STEREO_2X3_WAY, CMD_STEREO_2X4_WAY,
                 CMD_STEREO_2X2_WAY_SUBS, CMD_HOME_THEATRE_1, CMD_HOME_THEATRE_6X1_WAY}) {
    output_layout = 0;  // "8 Outputs": these designs use at most eight routes
    Build_System_Design(id, nullptr);
    for (int c = CHANNEL_FL; c <= CHANNEL_SR; ++c) {
      // A blank channel fails validation with VALIDATION_NETWORK, as the end of this test shows,
      // so it is passed over here.
      if (channel_records[c - 1]->Element_Count == 0) continue;
      active_channel = c;
      Load_Channel(c);
      EXPECT_EQ(Shown(Validate_Network_And_Routing()), 0) << id << " channel " << c;
    }
  }
  // The same design is refused with layout 0 and accepted with layout 1, so the refusal comes from
  // the number of routes and not from the diagram.
  output_layout = 0;
  Build_System_Design(CMD_HOME_THEATRE_4, nullptr);
  Load_Channel(CHANNEL_FL);
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), VALIDATION_TOO_MANY_ROUTES);
  output_layout = 1;
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), 0);
  Load_Channel(CHANNEL_SB2);  // blank in this design
  EXPECT_EQ(Shown(Validate_Network_And_Routing()), VALIDATION_NETWORK);
  EXPECT_EQ(Box_Texts().back(), "System Not Recognized");
}
