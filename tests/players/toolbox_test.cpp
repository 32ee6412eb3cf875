// The design half of the toolbox: tool copies into the nine records, the guarded commands,
// the palette, Clear Plots and the channel buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "design/design_fixture.h"
#include "design/element_dialogs.h"
#include "design/nets.h"
#include "design/pane_state.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "players/toolbox_dialog.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "resources/toolbox_template.h"
#include "support/scoped_global.h"

namespace {

// Opens the toolbox dialog anew for each test and drives it with the messages a user's clicks
// would send. The guard members are built before SetUp runs, so show_nodes and show_raster are
// already 1 when the dialog opens and ticks its boxes.
class Toolbox : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    Create_Frame_GDI_Objects();
    // Zeroed records without their defaults: the tool copies touch one word of each.
    for (Channel_Record*& r : channel_records)
      r = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
    dialog = Create_Dialog(toolbox_template, nullptr, &ComponentCADSelection_Dialog_Proc, 0);
    ASSERT_NE(dialog, nullptr);
    // TearDown destroys the window through cad_dialog while the helpers send to dialog, so a test
    // that reopens the toolbox has to assign both.
    cad_dialog = dialog;
  }
  void TearDown() override {
    if (cad_dialog) Destroy_Window(cad_dialog);
    cad_dialog = nullptr;
    // playing_flag has no guard member here, so it is put back by hand for the next test.
    playing_flag = 0;
    Design_Test::TearDown();
  }

  void Command(int id) { Send_Message(dialog, MSG_COMMAND, static_cast<WParam>(id), 0); }
  // The point is in the dialog's client coordinates. The palette sits at (0, 0), so the same
  // numbers also serve as palette coordinates.
  void Release_At(int x, int y) { Send_Message(dialog, MSG_LBUTTONUP, 0, Make_LParam(x, y)); }
  int Checked(int id) { return Is_Dialog_Button_Checked(dialog, id); }

  Window dialog = nullptr;
  Scoped_Global<int> keep_tool{edit_tool};
  Scoped_Global<int> keep_nodes{show_nodes, 1};
  Scoped_Global<int> keep_raster{show_raster, 1};
  Scoped_Global<Drag_State> keep_drag{drag_state};
  Scoped_Global<int> keep_active{active_channel};
};

// The commands run one after another on the same dialog, so each pass also proves that the box
// ticked by the pass before has been cleared.
TEST_F(Toolbox, EveryToolCommandCopiesTheToolIntoAllNineRecordsAndTicksOnlyItsBox) {
  const struct {
    int id;
    int tool;
  } cases[] = {{ID_TOOL_MOVE, TOOL_MOVE}, {ID_TOOL_WIPE_COMPONENT, TOOL_WIPE_COMPONENT},
               {ID_TOOL_WIPE_WIRE, TOOL_WIPE_WIRE}, {ID_TOOL_DRAW, TOOL_DRAW}};
  const int boxes[] = {ID_TOOL_DRAW, ID_TOOL_MOVE, ID_TOOL_WIPE_COMPONENT, ID_TOOL_WIPE_WIRE};
  for (const auto& c : cases) {
    Command(c.id);
    EXPECT_EQ(edit_tool, c.tool);
    // Channels count from 1 and channel_records from 0, so channel 9 is found at index 8.
    for (int channel = 1; channel <= 9; ++channel)
      EXPECT_EQ(channel_records[channel - 1]->Edit_Tool, c.tool) << c.id << " channel " << channel;
    for (int box : boxes) EXPECT_EQ(Checked(box), box == c.id ? 1 : 0) << c.id << " box " << box;
  }
}

// The marks are set between two Move commands. Since the tool does not change the second time, a
// handler that returned early on an unchanged tool would leave them standing.
TEST_F(Toolbox, MoveClearsTheMarksEvenWhenMoveIsAlreadyTheTool) {
  Command(ID_TOOL_MOVE);
  work_channel->Geometry[3].Selected = 1;
  work_channel->Wires[31].Move_Tag = 4;
  Command(ID_TOOL_MOVE);
  EXPECT_EQ(work_channel->Geometry[3].Selected, 0);
  EXPECT_EQ(work_channel->Wires[31].Move_Tag, 0);
}

// SetUp has already opened the toolbox once, so the starting state is changed first and the dialog
// is then opened again to see what the opening does with it.
TEST_F(Toolbox, TheOpeningTicksTheDisplayBoxesAndFillsAnEmptyGrid) {
  // With the grid zeroed here, a positive bin 1 after the reopening can only have been filled by
  // the opening itself.
  std::fill(std::begin(bin_freq_grid), std::end(bin_freq_grid), 0.0f);
  show_nodes = 0;
  Destroy_Window(dialog);
  dialog = cad_dialog = Create_Dialog(toolbox_template, nullptr, &ComponentCADSelection_Dialog_Proc, 0);
  EXPECT_EQ(Checked(ID_SHOW_NODES), 0);
  EXPECT_EQ(Checked(ID_SHOW_RASTER), 1);
  EXPECT_GT(bin_freq_grid[1], 0.0f);  // a channel button never solves on a zero grid
  const Rect palette = Get_Window_Rect(Get_Dialog_Item(dialog, ID_PALETTE));
  // Six rows share a height of 240, so each row is 40 high: y = 100 falls in the third row and y =
  // 230 in the sixth.
  EXPECT_EQ(palette, (Rect{0, 0, 40, 240}));
  // No other control lies over the palette's six rows.
  for (const Control_Template& c : toolbox_template.controls) {
    // The palette would overlap itself, so it is left out of the comparison.
    if (c.id == ID_PALETTE || c.id < 0) continue;
    const Rect r = Get_Window_Rect(Get_Dialog_Item(dialog, c.id));
    // The comparisons are strict, so controls that merely touch do not count as overlapping: one
    // whose left edge is at 40 passes beside a palette whose right edge is at 40.
    const bool overlaps = r.left < palette.right && palette.left < r.right && r.top < palette.bottom &&
                          palette.top < r.bottom;
    EXPECT_FALSE(overlaps) << c.id;
  }
}

// The flag array holds the source rows first and the target rows from COPY_SPEAKER_ROWS on. Entry
// 0 is therefore front left as source, and entry COPY_SPEAKER_ROWS is front left as target.
TEST_F(Toolbox, TheOpeningPresetsCopySpeakerFrontLeftOntoFrontLeftAndKeepsTheRest) {
  Scoped_Global<decltype(copy_speaker_flags)> keep_flags{copy_speaker_flags};
  std::fill(std::begin(copy_speaker_flags), std::end(copy_speaker_flags), 0);
  copy_speaker_flags[COPY_SPEAKER_ROWS + 4] = 1;  // a target the user ticked before
  Destroy_Window(dialog);
  dialog = cad_dialog = Create_Dialog(toolbox_template, nullptr, &ComponentCADSelection_Dialog_Proc, 0);
  for (int f = 0; f < COPY_SPEAKER_FLAG_COUNT; ++f) {
    // Two entries come from the opening and the third is the target ticked beforehand. Any other
    // nonzero entry means that the opening set too much.
    const bool set = f == 0 || f == COPY_SPEAKER_ROWS || f == COPY_SPEAKER_ROWS + 4;
    EXPECT_EQ(copy_speaker_flags[f], set ? 1 : 0) << "entry " << f;
  }
}

// The fixture starts both flags at 1, so the first command on a box takes it to 0 and a second one
// brings it back to 1.
TEST_F(Toolbox, DisplayBoxesToggleTheirFlag) {
  Command(ID_SHOW_NODES);
  EXPECT_EQ(show_nodes, 0);
  EXPECT_EQ(Checked(ID_SHOW_NODES), 0);
  Command(ID_SHOW_NODES);
  EXPECT_EQ(show_nodes, 1);
  Command(ID_SHOW_RASTER);
  EXPECT_EQ(show_raster, 0);
  EXPECT_EQ(Checked(ID_SHOW_RASTER), 0);
}

// The starting values differ from what each command would leave behind, so a command that slipped
// through would show: Draw would change edit_tool from Move, and the channel button would change
// active_channel from 0.
TEST_F(Toolbox, GuardedCommandsAreIgnoredWhilePlayingTheOthersStillAct) {
  edit_tool = TOOL_MOVE;
  active_channel = 0;
  Scoped_Global<int> keep_wide{wide_window, 0};
  playing_flag = 1;
  for (int id : {int{ID_TOOL_DRAW}, int{ID_SHOW_NODES}, int{ID_SHOW_RASTER}, int{ID_CHANNEL_FRONT_LEFT},
                 int{ID_CLEAR_PLOTS}, int{ID_COPY_SPEAKER}, int{ID_CURVE_SELECTION}})
    Command(id);
  // When nothing is playing, a release at this point arms the filter element, so Armed staying 0
  // shows that the palette is guarded too.
  Release_At(20, 100);
  Command(ID_WIDE_WINDOW);
  playing_flag = 0;
  EXPECT_EQ(edit_tool, TOOL_MOVE);
  EXPECT_EQ(show_nodes, 1);
  EXPECT_EQ(show_raster, 1);
  EXPECT_EQ(active_channel, 0);
  EXPECT_EQ(drag_state.Armed, 0);
  // Copy Speaker and Curve Selection change no flag that is checked here. They would show up as a
  // dialog recorded by the scripted modals.
  EXPECT_TRUE(modals.dialogs_shown.empty());
  EXPECT_EQ(wide_window, 1);
  EXPECT_EQ(Checked(ID_WIDE_WINDOW), 1);
}

TEST_F(Toolbox, APaletteReleaseArmsTheKindOfItsRow) {
  // Starting from another tool shows that the release itself switches to Draw and moves the tick.
  edit_tool = TOOL_WIPE_WIRE;
  Release_At(20, 100);
  EXPECT_EQ(drag_state.Armed, 1);
  EXPECT_EQ(drag_state.Armed_Kind, ELEMENT_FILTER);
  EXPECT_EQ(edit_tool, TOOL_DRAW);
  EXPECT_EQ(Checked(ID_TOOL_DRAW), 1);
  // Only Armed is cleared. Armed_Kind keeps the filter, which is what the boundary release below
  // relies on.
  drag_state.Armed = 0;
  Release_At(20, 80);  // on a row boundary: the kind armed before stays
  EXPECT_EQ(drag_state.Armed, 1);
  EXPECT_EQ(drag_state.Armed_Kind, ELEMENT_FILTER);
  Release_At(20, 230);
  EXPECT_EQ(drag_state.Armed_Kind, ELEMENT_ROOM_EQ);
  drag_state.Armed = 0;
  // Each point lies exactly on one edge of the 40 by 240 palette: left, bottom, right and top.
  // None of the four edges belongs to the palette.
  for (Point outside : {Point{0, 100}, Point{20, 240}, Point{40, 100}, Point{20, 0}}) {
    Release_At(outside.x, outside.y);
    EXPECT_EQ(drag_state.Armed, 0) << outside.x << "," << outside.y;
  }
}

TEST_F(Toolbox, ClearPlotsZeroesTheCurvesAndResetsTheTargets) {
  Curve_Buffer* curve = static_cast<Curve_Buffer*>(std::calloc(1, sizeof(Curve_Buffer)));
  spl_curves[CURVE_FILTER_SPL + 2] = curve;
  // The buffer is filled as a flat run of floats with a nonzero value, so that the zeros found
  // later must have been written by the command.
  std::fill(reinterpret_cast<float*>(curve), reinterpret_cast<float*>(curve + 1), 3.0f);
  float* target = static_cast<float*>(std::calloc(2 * SPECTRUM_POINTS, sizeof(float)));
  float* reference = static_cast<float*>(std::calloc(2 * SPECTRUM_POINTS, sizeof(float)));
  fir_target_spectra[15] = target;
  final_reference_spectra[15] = reference;
  std::fill(target, target + 2 * SPECTRUM_POINTS, 2.0f);
  std::fill(reference, reference + 2 * SPECTRUM_POINTS, 2.0f);
  Command(ID_CLEAR_PLOTS);
  const float* values = reinterpret_cast<const float*>(curve);
  EXPECT_TRUE(std::all_of(values, values + CURVE_LENGTH, [](float v) { return v == 0.0f; }));
  EXPECT_EQ(target[0], 0.0f);
  EXPECT_EQ(target[2 * 65536 - 1], 0.0f);
  // A bin takes two floats, so bin 65,536 starts at float 131,072, the first one that must keep
  // its 2.0.
  EXPECT_EQ(target[2 * 65536], 2.0f);  // only the first 65,536 bins
  // The reference is not zeroed like the target: the first float of a bin becomes 1e-7 and the
  // second 0, checked here on bin 100.
  EXPECT_EQ(reference[2 * 100], 1e-7f);
  EXPECT_EQ(reference[2 * 100 + 1], 0.0f);
  EXPECT_EQ(reference[2 * 65536], 2.0f);
  EXPECT_EQ(spl_plot_window, nullptr);  // never opened
}

// The design is stored in the front right record and the work channel is then emptied, so the
// three elements counted at the end must have been loaded by the button.
TEST_F(Toolbox, AChannelButtonLoadsValidatesAndSolvesItsChannel) {
  Allocate_Solver_Storage();
  // input -- driver -- ground on front right, as a pane would have stored it.
  Reset_Work_Channel();
  const int in = Add_Element(ELEMENT_INPUT, 20, 30);
  work_channel->Params[in][P_INPUT_PORT] = 1;
  const int drv = Add_Element(ELEMENT_DRIVER, 100, 30);
  // Ports count from 1 and the curves from 0, so port 3 is read back below at CURVE_FILTER_SPL +
  // 2.
  work_channel->Params[drv][P_OUTPUT_PORT] = 3;
  work_channel->Params[drv][P_CHANNEL_GAIN_DB] = 6.0f;
  Add_Element(ELEMENT_GROUND, 100, 90);
  Add_Wire(20, 30, 100, 30);
  Add_Wire(100, 70, 100, 90);
  Rebuild_Nets();
  Store_Channel(CHANNEL_FR);
  Reset_Work_Channel();
  Command(ID_CHANNEL_FRONT_RIGHT);
  EXPECT_EQ(active_channel, CHANNEL_FR);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(work_channel->Element_Count, 3);
  // Nothing between input and driver changes the level, so the curve shows the driver's 6 dB
  // channel gain alone.
  EXPECT_NEAR(spl_curves[CURVE_FILTER_SPL + 2]->values[100], 6.0f, 1e-3f);  // solved
}

// The button still makes the channel active and reports the failure in a message box; just the
// solving is left out.
TEST_F(Toolbox, AChannelThatFailsValidationIsNotSolved) {
  Allocate_Solver_Storage();
  Command(ID_CHANNEL_SIDE_LEFT);  // an empty record
  EXPECT_EQ(active_channel, CHANNEL_SL);
  EXPECT_FALSE(modals.boxes.empty());
  // An empty channel has no driver to name a port, so the curves of all 16 ports are checked.
  for (int port = 0; port < 16; ++port) EXPECT_EQ(spl_curves[CURVE_FILTER_SPL + port]->values[100], 0.0f);
}

TEST(Toolbox_Buttons, EachChannelButtonNamesItsChannel) {
  // The ids stand in channel order, which is not numeric order: channel 2 has 20003 and channel 3
  // has 20002, and channels 5 and 6 are swapped in the same way.
  const int ids[9] = {20001, 20003, 20002, 20004, 20006, 20005, 20007, 20008, 20009};
  for (int channel = 1; channel <= 9; ++channel) EXPECT_EQ(Channel_Of_Button(ids[channel - 1]), channel);
  // The ids just outside the range at either end give 0, which is no channel number.
  EXPECT_EQ(Channel_Of_Button(20010), 0);
  EXPECT_EQ(Channel_Of_Button(20000), 0);
}

}  // namespace
