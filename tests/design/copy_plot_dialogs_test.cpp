// The copy-speaker and plot-control dialogs, and the openers of every design dialog.
#include <algorithm>
#include <iterator>

#include "design/templates.h"
#include "design/validation.h"
#include "element_dialogs_fixture.h"
#include "platform/windows.h"
#include "records/design_curves.h"
#include "records/frame_handles.h"

namespace {

// Records are told apart by their element count.
class Copy_Speaker_Dialog : public Element_Dialog_Test {
 protected:
  void SetUp() override {
    Element_Dialog_Test::SetUp();
    // Must follow the base SetUp, which goes through the design fixture.
    active_channel = CHANNEL_FL;
    Use_Channels({CHANNEL_FL, CHANNEL_RR, CHANNEL_SB2});
    // The counts act as name tags: after a copy, a record that holds 10 + CHANNEL_RR has RR's
    // contents, whichever channel it belongs to.
    for (int c : {CHANNEL_FL, CHANNEL_RR, CHANNEL_SB2}) channel_records[c - 1]->Element_Count = 10 + c;
    std::fill(std::begin(copy_speaker_flags), std::end(copy_speaker_flags), 0);
  }
  // As members, the guards are constructed before SetUp runs, so they take hold of the two globals
  // before it changes them.
  Scoped_Global<int> active_guard_{active_channel};
  Scoped_Global<decltype(copy_speaker_flags)> flags_guard_{copy_speaker_flags};
  LResult Run_Copy(std::function<void(Window)> script) {
    return Run(copy_speaker_template, Copy_Speaker_Dialog_Proc, std::move(script));
  }
};

TEST_F(Copy_Speaker_Dialog, BoxesAreExclusiveWithinEachGroup) {
  // The flags are one array in two halves: 0 to 8 are the source rows, 9 onwards the target rows.
  // Flag 9 is therefore target row 0.
  copy_speaker_flags[0] = copy_speaker_flags[2] = 1;  // two sources set from outside
  copy_speaker_flags[9] = 1;
  Run_Copy([](Window d) {
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_COPY_SOURCE + 0), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_COPY_SOURCE + 2), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_COPY_TARGET + 0), 1);
    // One press has to clear both source boxes that were ticked from outside, 0 and 2, and must
    // leave the target group as it is.
    Press(d, ID_COPY_SOURCE + 6);
    Press(d, ID_COPY_SOURCE + 6);  // a ticked box stays ticked
    Press(d, ID_COPY_TARGET + 5);
    for (int r = 0; r < COPY_SPEAKER_ROWS; ++r) {
      EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_COPY_SOURCE + r), r == 6 ? 1 : 0) << r;
      EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_COPY_TARGET + r), r == 5 ? 1 : 0) << r;
    }
    Send_Message(d, MSG_CLOSE, 0, 0);
  });
  // The close box keeps the choices and copies nothing.
  EXPECT_EQ(modals.dialogs_shown.at(0), "Quillon_Copy_Speaker");
  EXPECT_EQ(copy_speaker_flags[6], 1);
  EXPECT_EQ(copy_speaker_flags[0], 0);
  EXPECT_EQ(copy_speaker_flags[9 + 5], 1);
  // Row 6 (RR) and row 5 (SB2) are ticked by now, so a copy would have changed this count to 10 +
  // CHANNEL_RR.
  EXPECT_EQ(channel_records[CHANNEL_SB2 - 1]->Element_Count, 10 + CHANNEL_SB2);
}

TEST_F(Copy_Speaker_Dialog, CancelRestoresTheFlagsAndCopiesNothing) {
  // These are set before the dialog opens, so they are the state that Cancel has to bring back,
  // although both groups are changed in between.
  copy_speaker_flags[0] = copy_speaker_flags[9] = 1;
  const LResult result = Run_Copy([](Window d) {
    Press(d, ID_COPY_SOURCE + 6);
    Press(d, ID_COPY_TARGET + 5);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(copy_speaker_flags[0], 1);
  EXPECT_EQ(copy_speaker_flags[9], 1);
  EXPECT_EQ(copy_speaker_flags[6], 0);
  EXPECT_EQ(channel_records[CHANNEL_SB2 - 1]->Element_Count, 10 + CHANNEL_SB2);
}

TEST_F(Copy_Speaker_Dialog, DoneCopiesSourceToTargetsAndReloadsTheActiveChannel) {
  struct Case {
    int source_row, target_row;
    int target_channel, expected_count;
  } cases[] = {
      {6, 5, CHANNEL_SB2, 10 + CHANNEL_RR},  // row 6 is RR, row 5 SB2
      {0, 0, CHANNEL_FL, 10 + CHANNEL_FL},   // never into itself
  };
  for (const Case& c : cases) {
    // The previous case overwrote a record, so the counts are set afresh before each run.
    for (int ch : {CHANNEL_FL, CHANNEL_RR, CHANNEL_SB2})
      channel_records[ch - 1]->Element_Count = 10 + ch;
    // The working copy starts as FL's design, the state the dialog has to leave behind even after
    // it has copied between two other channels.
    Load_Channel(CHANNEL_FL);
    std::fill(std::begin(copy_speaker_flags), std::end(copy_speaker_flags), 0);
    copy_speaker_flags[c.source_row] = 1;
    copy_speaker_flags[COPY_SPEAKER_ROWS + c.target_row] = 1;
    EXPECT_EQ(Run_Copy([](Window d) { Press(d, IDOK); }), 1);
    EXPECT_EQ(channel_records[c.target_channel - 1]->Element_Count, c.expected_count);
    EXPECT_EQ(work_channel->Element_Count, 10 + CHANNEL_FL)
        << "the active channel's design is back in the working copy";
  }
}

// At namespace scope because the window procedure is a plain function and has no test object to
// count in.
int pane_paints = 0;
LResult Counting_Pane_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  if (message == MSG_PAINT) {
    ++pane_paints;
    // The paint has to be begun and ended even though nothing is drawn: as in Win32, this is what
    // marks the pane as up to date. Without it the pane could be asked to paint again, and the
    // count would say nothing.
    if (Drawing_Context* dc = Begin_Paint(window)) End_Paint(window, dc);
    return 0;
  }
  return Def_Window_Proc(window, message, wparam, lparam);
}

TEST_F(Copy_Speaker_Dialog, OnlyTheTargetPaneRepaints) {
  Window_Class pane_class{};
  pane_class.name = "Copy Test Pane";
  pane_class.procedure = Counting_Pane_Proc;
  Register_Window_Class(pane_class);
  Window target = Create_Window("Copy Test Pane", "", STYLE_POPUP | STYLE_VISIBLE, 0, 0, 50, 50, nullptr);
  Window other = Create_Window("Copy Test Pane", "", STYLE_POPUP | STYLE_VISIBLE, 60, 0, 50, 50, nullptr);
  ASSERT_TRUE(target && other);
  Show_Window(target, SHOW_SHOW);
  Show_Window(other, SHOW_SHOW);
  // Delivers the paints caused by showing the panes before the dialog runs, so that a paint still
  // pending later comes from the copy.
  Update_Window(target);
  Update_Window(other);
  // Panes are indexed by channel number less one, like the records. SB2 is the target (row 5) and
  // RR the source (row 6).
  Scoped_Global<Window> target_guard(pane_windows[CHANNEL_SB2 - 1], target);
  Scoped_Global<Window> other_guard(pane_windows[CHANNEL_RR - 1], other);
  copy_speaker_flags[6] = 1;
  copy_speaker_flags[COPY_SPEAKER_ROWS + 5] = 1;
  Run_Copy([](Window d) { Press(d, IDOK); });
  // Cleared only now, because the first paints of both panes were counted too. Update_Window then
  // delivers what is still pending for one pane at a time; the source goes first, so its expected
  // 0 cannot be mixed up with the target's 1.
  pane_paints = 0;
  Update_Window(other);
  EXPECT_EQ(pane_paints, 0) << "the source pane is not repainted";
  Update_Window(target);
  EXPECT_EQ(pane_paints, 1);
  Destroy_Window(target);
  Destroy_Window(other);
}

class Plot_Control_Dialog : public Element_Dialog_Test {
 protected:
  Scoped_Global<decltype(plot_families)> families_guard_{plot_families};
  LResult Run_Plots(std::function<void(Window)> script) {
    return Run(plot_control_template, Plot_Control_Dialog_Proc, std::move(script));
  }
};

TEST_F(Plot_Control_Dialog, BoxesToggleTheirFamilies) {
  plot_families[0] = 1;
  plot_families[9] = 2;  // not exactly 1: shown unticked, a click clears it
  const LResult result = Run_Plots([](Window d) {
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_PLOT_FILTER_SPL), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_PLOT_SYSTEM_PHASE), 0);
    Press(d, ID_PLOT_FILTER_SPL);
    Press(d, ID_PLOT_HBT_FILTER_PHASE);
    Press(d, ID_PLOT_SYSTEM_PHASE);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_PLOT_HBT_FILTER_PHASE), 1);
    Press(d, IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(modals.dialogs_shown.at(0), "Quillon_Plots");
  // FILTER_SPL belongs to family 0, SYSTEM_PHASE to 9 and HBT_FILTER_PHASE to 11. Family 9 goes
  // from 2 to 0, not to 1: a click on a nonzero flag clears it even though its box was shown
  // unticked.
  EXPECT_EQ(plot_families[0], 0);
  EXPECT_EQ(plot_families[11], 1);
  EXPECT_EQ(plot_families[9], 0);
}

TEST_F(Plot_Control_Dialog, CancelRestoresAndTheCloseBoxKeeps) {
  plot_families[0] = 1;
  // Cancel returns 0 and puts back both the family that was switched off and the one that was
  // switched on.
  EXPECT_EQ(Run_Plots([](Window d) {
              Press(d, ID_PLOT_FILTER_SPL);
              Press(d, ID_PLOT_DRIVER_SPL);
              Press(d, IDCANCEL);
            }),
            0);
  EXPECT_EQ(plot_families[0], 1);
  EXPECT_EQ(plot_families[1], 0);
  // The close box counts as acceptance here: it returns 1, as OK does, and the changed flag stays.
  EXPECT_EQ(Run_Plots([](Window d) {
              Press(d, ID_PLOT_DRIVER_SPL);
              Send_Message(d, MSG_CLOSE, 0, 0);
            }),
            1);
  EXPECT_EQ(plot_families[1], 1);
}

// ---- openers ------------------------------------------------------------------------------

TEST_F(Element_Dialog_Test, ElementDialogOpensByKindAndStoresTheWorkingCopy) {
  Use_Channels({CHANNEL_FR});
  const int input = Add_Element(ELEMENT_INPUT, 20, 30);
  const int filter = Add_Element(ELEMENT_FILTER, 30, 30);
  const int driver = Add_Element(ELEMENT_DRIVER, 100, 30);
  const int junction = Add_Element(ELEMENT_JUNCTION, 100, 90);
  struct Case {
    int element;
    const char* dialog;  // nullptr: none
  } cases[] = {{input, "EnterInputPort"},
               {filter, "EnterBehringer"},
               {driver, "EnterOutputPort"},
               {junction, nullptr},
               {MAX_ELEMENTS, nullptr}};
  for (const Case& c : cases) {
    modals.dialogs_shown.clear();
    // Zeroed so that the later comparison with the working copy's count can hold only if the
    // opener stored the working copy. The script presses Cancel, so the store does not depend on
    // accepting the dialog.
    channel_records[CHANNEL_FR - 1]->Element_Count = 0;
    bool modal_while_open = false;
    // The script runs while the dialog is open, the only time at which the modal flag and the
    // selected element can be seen as the dialog sees them. The flag is copied out and checked
    // after the call.
    modals.dialog_scripts.push_back([&](Window d) {
      modal_while_open = modal_dialog_open == 1;
      EXPECT_EQ(selected_element, c.element);
      Press(d, IDCANCEL);
    });
    const LResult result = Open_Element_Dialog(nullptr, CHANNEL_FR, c.element);
    if (c.dialog) {
      EXPECT_EQ(result, IDCANCEL);
      ASSERT_EQ(modals.dialogs_shown.size(), 1u);
      EXPECT_EQ(modals.dialogs_shown[0], c.dialog);
      EXPECT_TRUE(modal_while_open);
      EXPECT_EQ(channel_records[CHANNEL_FR - 1]->Element_Count, work_channel->Element_Count);
    } else {
      // A junction has no dialog, and MAX_ELEMENTS is one past the last index; both return -1
      // without showing anything.
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(modals.dialogs_shown.empty());
      // No dialog took the script, so it is still queued and would otherwise be run by the next
      // dialog.
      modals.dialog_scripts.clear();
    }
    // Holds for both outcomes: the flag must not stay set after a dialog closes or when none was
    // opened.
    EXPECT_EQ(modal_dialog_open, 0);
  }
}

TEST_F(Element_Dialog_Test, ElementDialogsOnAnIndexOutsideTheRecordChangeNothing) {
  Add_Element(ELEMENT_DRIVER, 100, 30);
  const auto before = Snapshot();
  struct Case {
    const Dialog_Template* dialog_template;
    Dialog_Proc procedure;
  } cases[] = {{&enter_input_port_template, Enter_Input_Port_Dialog_Proc},
               {&enter_output_port_template, Enter_Output_Port_Dialog_Proc},
               {&enter_behringer_template, Enter_Behringer_Dialog_Proc}};
  for (int index : {-1, MAX_ELEMENTS, 1000000})
    for (const Case& c : cases) {
      // The index is planted directly and the procedures are run without Open_Element_Dialog, so
      // its own refusal of such an index cannot hide what the procedures do with it.
      selected_element = index;
      // The script presses nothing, yet the result must be IDCANCEL, with the design unchanged and
      // no message box.
      EXPECT_EQ(Run(*c.dialog_template, c.procedure, [](Window) {}), IDCANCEL);
      EXPECT_TRUE(Unchanged_Since(before)) << c.dialog_template->name << " " << index;
    }
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Element_Dialog_Test, ToolboxDialogsAreRefusedWhilePlaying) {
  playing_flag.store(1);
  const LResult copy = Open_Copy_Speaker(nullptr);
  const LResult plots = Open_Plot_Control(nullptr);
  // The flag is shared with the rest of the program, so it is cleared as soon as both results are
  // in hand, before the checks.
  playing_flag.store(0);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(plots, 0);
  EXPECT_TRUE(modals.dialogs_shown.empty());
}

TEST_F(Element_Dialog_Test, PlotControlValidatesAndSetsTheVisibleCurves) {
  Use_Solver_Storage();
  Scoped_Global<decltype(plot_families)> families(plot_families);
  Scoped_Global<int> active(active_channel, CHANNEL_FL);
  Use_Channels({CHANNEL_FL});
  Build_2_Way_Template();
  // An element's output port is 0 by default, so ports are assigned by hand: drivers get 1, 2 and
  // so on in element order, each its own, while the inputs share port 1.
  float port = 1;
  for (int e = 0; e < work_channel->Element_Count; ++e)
    if (work_channel->Geometry[e].Element_Kind == ELEMENT_DRIVER)
      work_channel->Params[e][P_OUTPUT_PORT] = port++;
    else if (work_channel->Geometry[e].Element_Kind == ELEMENT_INPUT)
      work_channel->Params[e][P_INPUT_PORT] = 1;
  // The ports were written to the working copy only; this brings the channel's record into line
  // with it before the dialog opens.
  Store_Channel(CHANNEL_FL);
  modals.dialog_scripts.push_back([](Window d) {
    Press(d, ID_PLOT_SYSTEM_SPL);
    Press(d, IDOK);
  });
  EXPECT_EQ(Open_Plot_Control(nullptr), 1);
  EXPECT_EQ(modal_dialog_open, 0);
  EXPECT_EQ(plot_families[8], 1);
  // Prints the texts of the message boxes on failure, so that a complaint from the validation can
  // be read in the test log.
  EXPECT_EQ(spl_curves[CURVE_SYSTEM_SPL]->Visible, 1.0f) << ::testing::PrintToString(Box_Texts());
}

}  // namespace
