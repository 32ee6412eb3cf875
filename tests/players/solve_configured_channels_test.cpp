// Solving every channel of the configuration before the player builds its banks: the
// labels show each channel that passed, and a channel that fails stops the sequence.
#include <gtest/gtest.h>

#include <memory>

#include "design/design_fixture.h"
#include "design/nets.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "players/player_engine_control.h"
#include "records/project_record.h"
#include "support/scoped_global.h"

namespace {

// The first four channel labels: FL, CC, FR, RL.
enum : int {
  // The labels after this one take the next consecutive ids, so their order here must stay the
  // channel order.
  LABEL_FL = PLAYER_FIRST_CHANNEL_LABEL,
  LABEL_CC,
  LABEL_FR,
  LABEL_RL,
};
const Control_Template kLabels[] = {
    {Control_Kind::Static_Text, LABEL_FL, "FL", 0, 0, 20, 8},
    {Control_Kind::Static_Text, LABEL_CC, "CC", 20, 0, 20, 8},
    {Control_Kind::Static_Text, LABEL_FR, "FR", 40, 0, 20, 8},
    {Control_Kind::Static_Text, LABEL_RL, "RL", 60, 0, 20, 8},
};
const Dialog_Template kLabelDialog{"Labels", "Labels", "Sans Serif", 8, 0, 0, 90, 20, STYLE_CAPTION, kLabels};
LResult Quiet(Window, Message_Id, WParam, LParam) { return 0; }

class Solve_Configured : public Design_Test {
 protected:
  // The record is zero-filled by calloc and therefore freed with free, not delete. It is declared
  // before the scoped global so that, in reverse destruction order, the global pointer is restored
  // before the memory goes.
  std::unique_ptr<Project_Record, void (*)(void*)> project{
      static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record))), std::free};
  Scoped_Global<Project_Record*> keep_project{pr_file, project.get()};
  Window labels = nullptr;

  void SetUp() override {
    Design_Test::SetUp();
    Allocate_Solver_Storage();
    Use_Channels({CHANNEL_FL, CHANNEL_FR});
    // The two channels get designs built from different arguments, each stored before the next
    // build.
    Build_Simple(2, 3);
    Store_Channel(CHANNEL_FR);
    Build_Simple(1, 1);
    Store_Channel(CHANNEL_FL);
    project->Configuration_Type = 0;  // Stereo: FL and FR
    labels = Create_Dialog(kLabelDialog, nullptr, &Quiet, 0);
  }
  void TearDown() override {
    // The window goes before the base fixture tears down what lies beneath it.
    Destroy_Window(labels);
    Design_Test::TearDown();
  }
};

TEST_F(Solve_Configured, AStereoDesignSolvesAndLabelsOnlyItsTwoChannels) {
  EXPECT_TRUE(Solve_Configured_Channels(labels));
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(Get_Dialog_Item_Text(labels, LABEL_FL), "FL OK");
  EXPECT_EQ(Get_Dialog_Item_Text(labels, LABEL_CC), "CC");
  EXPECT_EQ(Get_Dialog_Item_Text(labels, LABEL_FR), "FR OK");
  EXPECT_EQ(Get_Dialog_Item_Text(labels, LABEL_RL), "RL");
  // FR is solved last, so it is the channel left active.
  EXPECT_EQ(active_channel, CHANNEL_FR);
}

TEST_F(Solve_Configured, AChannelThatFailsStopsTheSequenceWithItsMessage) {
  // FR is broken by loading it, removing its wires, rebuilding the nets and storing it back. FL
  // stays solvable, so the failure comes second in the sequence.
  Load_Channel(CHANNEL_FR);
  work_channel->Wire_Count = 0;
  Shown(Rebuild_Nets());
  Store_Channel(CHANNEL_FR);
  // Boxes raised while preparing the broken design are dropped, so the count below covers the
  // solving alone.
  modals.boxes.clear();
  EXPECT_FALSE(Solve_Configured_Channels(labels));
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "System Not Recognized");
  EXPECT_EQ(Get_Dialog_Item_Text(labels, LABEL_FL), "FL OK");  // what passed stays shown
  // The failed channel keeps its initial text, without the OK.
  EXPECT_EQ(Get_Dialog_Item_Text(labels, LABEL_FR), "FR");
}

}  // namespace
