// Defaults, store and load of the channel records and the working copy.
#include <cstring>

#include "design_fixture.h"

using Channel_Store = Design_Test;

// Two reset paths are compared: the record was filled by Reset_Channel inside Use_Channels, the
// working copy by Reset_Work_Channel in SetUp. They must agree except in the three slots checked
// first.
TEST_F(Channel_Store, ChannelAndWorkingDefaultsDifferInThreeSlots) {
  Use_Channels({CHANNEL_FL});
  const Element_Params& stored = channel_records[0]->Params[7];
  const Element_Params& work = work_channel->Params[7];
  EXPECT_EQ(stored[P_F1], 100.0f);
  EXPECT_EQ(stored[P_F2], 10000.0f);
  EXPECT_EQ(stored[P_FILTER_GAIN_DB], 0.0f);
  EXPECT_EQ(work[P_F1], 20.0f);
  EXPECT_EQ(work[P_F2], 200.0f);
  EXPECT_EQ(work[P_FILTER_GAIN_DB], 10.0f);
  for (const Element_Params* p : {&stored, &work}) {
    EXPECT_EQ((*p)[P_FILTER_FREQUENCY], 1000.0f);
    EXPECT_EQ((*p)[P_PLOT_FLAG], 1.0f);
    EXPECT_EQ((*p)[P_PHASE_SIGN], 1.0f);
    EXPECT_EQ((*p)[P_OUTPUT_PORT], 0.0f);
  }
  const Element_Geometry& g = channel_records[0]->Geometry[31];
  EXPECT_EQ(g.Node1, -1);
  EXPECT_EQ(g.Node2, -1);
  EXPECT_EQ(g.Node3, -1);
  EXPECT_EQ(g.Element_Kind, 0);
  // Spectra hold real and imaginary parts in turn, so index 2 * 65535 = 131070 is the real part of
  // the last bin: the default correction is 1 + 0j up to its very end.
  EXPECT_EQ(channel_records[0]->Correction_Spectra[31][2 * 65535], 1.0f);
  EXPECT_EQ(channel_records[0]->Responses[31].im[65535], 0.0f);
  EXPECT_EQ(channel_records[0]->Responses[0].Driver_Efficiency, 90.0f);
}

TEST_F(Channel_Store, RearLeftKeepsItsOwnDefaultTitle) {
  Use_Channels({CHANNEL_CC, CHANNEL_RL});
  // This literal has two blanks between "No" and "File", where the CC record and the working copy
  // have one. Making the strings alike would break the check.
  EXPECT_STREQ(channel_records[3]->Driver_Titles[0], "No  File Loaded");
  EXPECT_STREQ(channel_records[3]->Driver_Titles[31], "No  File Loaded");
  EXPECT_STREQ(channel_records[1]->Driver_Titles[5], "No File Loaded");
  EXPECT_STREQ(work_channel->Driver_Titles[5], "No File Loaded");
  EXPECT_EQ(channel_records[3]->Driver_Paths[0][0], '\0');
  // The rest of the text field is zero, so the record image is reproducible.
  EXPECT_EQ(channel_records[3]->Driver_Titles[0][2047], '\0');
}

TEST_F(Channel_Store, StoreAndLoadCopyEveryByteAndTheTool) {
  Use_Channels({CHANNEL_FR, CHANNEL_SR});
  // The marks sit in the last slots of their tables, so that a copy that stops short is noticed.
  work_channel->Reserved_Block[31][31] = 77;
  work_channel->Correction_Spectra[31][2 * 65535 + 1] = 0.25f;
  work_channel->Responses[30].Driver_Efficiency = 87.0f;
  std::strcpy(work_channel->Driver_Paths[31], "/data/tweeter.TWE");
  work_channel->Element_Count = 99;  // copied as it stands, never normalised
  edit_tool = TOOL_MOVE;
  Store_Channel_FR();
  EXPECT_EQ(channel_records[2]->Edit_Tool, TOOL_MOVE);
  // Storing writes the tool to the record but leaves the working copy's own field as it was; it is
  // set by hand here so that the whole records can be compared byte for byte.
  work_channel->Edit_Tool = TOOL_MOVE;
  EXPECT_EQ(std::memcmp(channel_records[2], work_channel, sizeof(Channel_Record)), 0);

  Reset_Work_Channel();
  EXPECT_EQ(edit_tool, TOOL_NONE);
  Store_Channel_SR();  // a blank design remembers no tool
  EXPECT_EQ(channel_records[8]->Edit_Tool, 0);

  Load_Channel_FR();
  EXPECT_EQ(edit_tool, TOOL_MOVE);
  EXPECT_EQ(work_channel->Reserved_Block[31][31], 77);
  EXPECT_EQ(work_channel->Correction_Spectra[31][2 * 65535 + 1], 0.25f);
  EXPECT_STREQ(work_channel->Driver_Paths[31], "/data/tweeter.TWE");
  EXPECT_EQ(active_channel, 0);  // loading does not select the channel
  Load_Channel_SR();
  EXPECT_EQ(edit_tool, TOOL_NONE);
}

TEST_F(Channel_Store, OutOfRangeChannelsAndMissingRecordsAreIgnored) {
  Use_Channels({CHANNEL_FL});
  work_channel->Net_Count = 5;
  // -1, 0 and 10 lie outside the channel numbers 1 to 9; CHANNEL_CC is a valid number whose record
  // was not allocated. Both cases return 0 and leave the working copy alone, as Net_Count shows
  // afterwards.
  for (int c : {-1, 0, 10, CHANNEL_CC}) {
    EXPECT_EQ(Store_Channel(c), 0);
    EXPECT_EQ(Load_Channel(c), 0);
    EXPECT_EQ(Reset_Channel(c), 0);
  }
  EXPECT_EQ(work_channel->Net_Count, 5);
  EXPECT_EQ(Channel_Record_Of(0), nullptr);
  EXPECT_EQ(Channel_Record_Of(1), channel_records[0]);
}

TEST_F(Channel_Store, BoundedViewsOfProjectValues) {
  EXPECT_EQ(Bounded_Count(-4), 0);
  EXPECT_EQ(Bounded_Count(40), MAX_ELEMENTS);
  EXPECT_EQ(Bounded_Count(7), 7);
  // Every slot in use: the walk stops at the table's end, not past it.
  for (Element_Geometry& g : work_channel->Geometry) g.Element_Kind = ELEMENT_JUNCTION;
  EXPECT_EQ(Element_List_Length(*work_channel), MAX_ELEMENTS);
  // A negative kind ends the walk just as an empty slot does: slots 0 to 2 are counted, slot 3 is
  // not, which gives 3.
  work_channel->Geometry[3].Element_Kind = -2;
  EXPECT_EQ(Element_List_Length(*work_channel), 3);
  // A title that fills its field without an end is cut at 2,047 characters.
  std::memset(work_channel->Driver_Titles[2], 'A', DRIVER_TEXT_BYTES);
  EXPECT_EQ(Driver_Title_Text(*work_channel, 2).size(), 2047u);
  EXPECT_EQ(Driver_Title_Text(*work_channel, 0), "No File Loaded");
  // An index past the last title gives an empty text, not the default title.
  EXPECT_EQ(Driver_Title_Text(*work_channel, 32), "");
}
