// The frame's menu commands: guards, the driver and project file commands with their
// questions, the title rule and the last-file items, and the window commands.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "records/driver_file.h"
#include "app/frame_commands.h"
#include "app/frame_dialogs.h"
#include "fir/export_ir_dialog.h"
#include "records/ir_export_settings.h"
#include "support/scoped_global.h"
#include "records/record_settings.h"
#include "records/window_placement.h"
#include "frame_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/shell.h"

namespace frame_test {
namespace {

// Scripted answers, and what modal_dialog_open was while each file dialog was up.
class Observing_Modals final : public Modal_Provider {
 public:
  // Installs itself in place of the scripted provider. The scripted one must outlive it, since
  // every call is passed on and the destructor puts it back.
  explicit Observing_Modals(Scripted_Modals& scripted) : scripted_(scripted) {
    Set_Modal_Provider(this);
  }
  ~Observing_Modals() override { Set_Modal_Provider(&scripted_); }
  std::vector<int> modal_flag_during_dialogs;

  // Message boxes and beeps are forwarded without noting the flag, so the recorded list holds file
  // and template dialogs alone and its length tells how many were shown.
  int Message_Box(Window owner, const std::string& text, const std::string& caption,
                  std::uint32_t style) override {
    return scripted_.Message_Box(owner, text, caption, style);
  }
  void Beep() override { scripted_.Beep(); }
  std::optional<std::string> Open_File(const File_Dialog_Request& request) override {
    // The flag is noted before forwarding, so it is the value the command set ahead of the dialog,
    // not one left behind by it.
    modal_flag_during_dialogs.push_back(modal_dialog_open);
    return scripted_.Open_File(request);
  }
  std::optional<std::string> Save_File(const File_Dialog_Request& request) override {
    modal_flag_during_dialogs.push_back(modal_dialog_open);
    return scripted_.Save_File(request);
  }
  LResult Dialog_Box(const Dialog_Template& dialog_template, Window owner, Window_Proc procedure,
                     LParam param) override {
    modal_flag_during_dialogs.push_back(modal_dialog_open);
    return scripted_.Dialog_Box(dialog_template, owner, procedure, param);
  }

 private:
  Scripted_Modals& scripted_;
};

class Commands_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    // The classes are set up before the frame starts, since the start itself already opens the
    // plot and the stereo layout.
    Stand_In_Class("SPL_Plotting");
    Stand_In_Class("Splitter1");
    Stand_In_Class("Editor_Child");
    Stand_In_Class("Preferences_Child");
    Stand_In_Class("PenColour_Child");
    ASSERT_NO_FATAL_FAILURE(Start_On_Defaults());
    // Beeps made during the start are dropped, so a test counts only those of its own command.
    modals.beeps = 0;
  }
  void TearDown() override {
    // A launcher set by a test may capture that test's local variables, so it is removed before
    // anything else is torn down.
    Set_Process_Launcher({});
    Frame_Fixture::TearDown();
  }

  // A hole in the log SPL curve (points 10..19 read as missing) between 80 and 90 dB.
  static void Punch_Hole(Driver_Record& record) {
    // The step from 80 to 90 dB sits inside the hole: point 9 is the last good one below it and
    // point 20 the first above, which makes the repaired values predictable.
    for (int k = 0; k < DRIVER_LOG_POINTS; ++k) record.Log_SPL[k] = k < 10 ? 80.0f : 90.0f;
    for (int k = 10; k < 20; ++k) record.Log_SPL[k] = 0.0f;
  }
  // Writes a default driver record as raw bytes into the test directory and returns its path.
  // `edit` may alter the record first; the efficiency is set last and so overrides whatever `edit`
  // put there.
  std::string Write_Driver_File(const char* name, void (*edit)(Driver_Record&) = nullptr,
                                const char* efficiency = "90.0") {
    // The record comes zeroed from the heap, so padding and unused bytes reach the file as zeros.
    auto* record = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
    Default_Driver_Record(*record);
    if (edit) edit(*record);
    std::strncpy(record->Efficiency, efficiency, sizeof record->Efficiency - 1);
    const std::string path = (dir / name).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    // The file is the record's memory image and nothing else, so its size follows the struct.
    std::fwrite(record, sizeof *record, 1, file);
    std::fclose(file);
    std::free(record);
    return path;
  }
};

TEST_F(Commands_Test, GuardsFollowPlayingAndThePlayerDialogs) {
  struct Case {
    const char* state;
    int playing;
    // Points at the global handle itself, so the loop can mark one dialog as open and clear it
    // again; null means that no dialog is involved.
    Window* open_dialog;
    bool all_refused, play_refused;
  };
  // The two guards differ when a player or playlist is open without playing: `all` refuses, `play`
  // allows. The design dialog blocks neither.
  const Case cases[] = {
      {"idle", 0, nullptr, false, false},
      {"playing", 1, nullptr, true, true},
      {"player open", 0, &player_dialog, true, false},
      {"WAV player open", 0, &wave_player_dialog, true, false},
      {"playlist open", 0, &play_list_dialog, true, false},
      {"design dialog open", 0, &cad_dialog, false, false},
  };
  for (const Case& c : cases) {
    playing_flag = c.playing;
    Window stand_in = c.open_dialog ? Stand_In_Dialog() : nullptr;
    if (c.open_dialog) *c.open_dialog = stand_in;
    EXPECT_EQ(Frame_Command_Refused(Command_Guard::all), c.all_refused) << c.state;
    EXPECT_EQ(Frame_Command_Refused(Command_Guard::play), c.play_refused) << c.state;
    EXPECT_FALSE(Frame_Command_Refused(Command_Guard::none)) << c.state;
    if (c.open_dialog) {
      *c.open_dialog = nullptr;
      Destroy_Window(stand_in);
    }
  }
  playing_flag = 0;
}

TEST_F(Commands_Test, GuardOfEachCommand) {
  // These commands are refused while audio plays and also while a player or playlist dialog is
  // open.
  const int all[] = {CMD_OPEN_DRIVER, CMD_SAVE_DRIVER_AS, CMD_OPEN_PROJECT, CMD_SAVE_PROJECT_AS,
                     CMD_PREFERENCES, CMD_LAST_DRIVER, CMD_LAST_PROJECT, CMD_IMPORT_IMP,
                     CMD_IMPORT_LMS, CMD_IMPORT_CLIO, CMD_IMPORT_MLSSA, CMD_IMPORT_LMS_KEY,
                     CMD_EXPORT_SPL_PHASE, CMD_EXPORT_IMPULSE, CMD_DIFFRACTION_MODEL,
                     CMD_FILE_EDITOR, CMD_PEN_COLOURS, CMD_STEREO_2X2_WAY, CMD_STEREO_2X3_WAY,
                     CMD_STEREO_2X4_WAY, CMD_STEREO_2X2_WAY_SUBS, CMD_HOME_THEATRE_1,
                     CMD_HOME_THEATRE_2, CMD_HOME_THEATRE_3, CMD_HOME_THEATRE_4,
                     CMD_HOME_THEATRE_5, CMD_HOME_THEATRE_6X1_WAY, CMD_HOME_THEATRE_6X2_WAY,
                     CMD_BBM_HOME_THEATRE_2, CMD_BLANK_STEREO, CMD_BLANK_HOME_THEATRE,
                     CMD_BLANK_QUADRO, CMD_BLANK_5_2_BBM, CMD_HOME_THEATRE_7_2_BBM,
                     CMD_HOME_THEATRE_7_2_BBM_CABS, CMD_ASSIGN_PROFILES, CMD_DIGITAL_MLS,
                     CMD_HELP};
  // These stay available beside an open player and are refused only during playing.
  const int play[] = {CMD_EXIT, CMD_ABOUT, CMD_CURRENT_SYSTEM, CMD_PLAYER_MODE,
                      CMD_WAVE_PLAYER_MODE};
  // Ids no menu item carries are never refused either.
  const int none[] = {CMD_NEW, CMD_PRINT, CMD_COPY, CMD_COPY_SCREEN, CMD_POSITION_IR_WINDOWS,
                      40, 41, 999};
  for (int id : all) EXPECT_EQ(Frame_Command_Guard(id), Command_Guard::all) << id;
  for (int id : play) EXPECT_EQ(Frame_Command_Guard(id), Command_Guard::play) << id;
  for (int id : none) EXPECT_EQ(Frame_Command_Guard(id), Command_Guard::none) << id;
}

TEST_F(Commands_Test, RefusedCommandReturnsOneAndDoesNothing) {
  play_list_dialog = Stand_In_Dialog();
  // A refused command answers 1; the checks below make sure it stopped before asking a question or
  // closing a window.
  EXPECT_EQ(Command(CMD_PREFERENCES), 1);
  EXPECT_EQ(Command(CMD_OPEN_DRIVER), 1);
  EXPECT_EQ(preferences_window, nullptr);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_NE(spl_plot_window, nullptr);  // nothing was closed either
}

TEST_F(Commands_Test, OpenDriverAskesLoadsAndShowsThePath) {
  const std::string path = Write_Driver_File("Woofer.WFR");
  Observing_Modals observer(modals);
  // Answers are queued before the command runs, as its dialogs are served from them while it
  // executes.
  modals.box_answers = {IDYES};
  modals.open_answers = {path};
  Command(CMD_OPEN_DRIVER);

  ASSERT_GE(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text,
            "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW DRIVER ?");
  EXPECT_EQ(modals.boxes[0].caption, "TQ MEssage");
  EXPECT_EQ(modals.boxes[0].style, static_cast<std::uint32_t>(MB_ICONQUESTION | MB_YESNO));
  EXPECT_EQ(modals.beeps, 1);
  // One entry means that one file dialog was shown, and its value 1 that the flag was up
  // meanwhile; it must be down again once the command returns.
  EXPECT_EQ(observer.modal_flag_during_dialogs, std::vector<int>{1});
  EXPECT_EQ(modal_dialog_open, 0);

  // The title, the stored last path and the menu item must all name the same file after a
  // successful load.
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex - " + path);
  EXPECT_EQ(Last_Driver_File(), path);
  EXPECT_EQ(Get_Menu_Item_Text(file_menu, CMD_LAST_DRIVER), path);
  EXPECT_NE(editor_window, nullptr);    // the HBT editor plot opens on the new driver
  EXPECT_EQ(spl_plot_window, nullptr);  // the design windows were closed
}

// Both ways of loading a driver close the holes of its response before it is shown; a refused
// efficiency is told and the driver stays loaded unrepaired.
TEST_F(Commands_Test, LoadedDriverIsRepaired) {
  struct Case {
    const char* efficiency;
    int command;
    bool repaired;
  };
  // The same holed file is loaded through both commands with an accepted efficiency of 90.0, then
  // once with 40.0, which is refused.
  const Case cases[] = {{"90.0", CMD_OPEN_DRIVER, true},
                        {"90.0", CMD_LAST_DRIVER, true},
                        {"40.0", CMD_OPEN_DRIVER, false}};
  for (const Case& c : cases) {
    const std::string path = Write_Driver_File("Holed.WFR", Punch_Hole, c.efficiency);
    // The last-driver command needs a stored path, so it is set for every case.
    Set_Last_Driver_File(path.c_str());
    // Boxes are cleared each time round, so the counts below belong to one load.
    modals.boxes.clear();
    modals.box_answers = {IDYES};
    modals.open_answers = {path};
    Command(c.command);
    ASSERT_EQ(Last_Driver_File(), path);
    // Point 9 borders the hole and must keep its measured value whether or not the repair runs.
    EXPECT_EQ(TQ_Driver_Data->Log_SPL[9], 80.0f);
    // The repair draws a straight line from point 9 (80 dB) to point 20 (90 dB), 11 steps apart.
    // Point 15 is 6 steps along: 80 + 6 * 10 / 11, about 85.45 dB. Unrepaired, it stays 0.
    EXPECT_EQ(TQ_Driver_Data->Log_SPL[15], c.repaired ? 80.0f + 6 * 10.0f / 11 : 0.0f)
        << c.efficiency << " " << c.command;
    // The first box is the question before loading; a refused efficiency adds a second.
    ASSERT_EQ(modals.boxes.size(), c.repaired ? 1u : 2u);
    if (!c.repaired) {
      EXPECT_EQ(modals.boxes[1].text, "Efficiency Error");
      EXPECT_EQ(modals.boxes[1].caption, "TQ MEssage");
    }
  }
}

TEST_F(Commands_Test, OpenDriverAnsweredNoOrCancelledChangesNothing) {
  modals.box_answers = {IDNO};
  Command(CMD_OPEN_DRIVER);
  // Answering No ends the command before any file dialog is requested.
  EXPECT_TRUE(modals.open_requests.empty());

  // No open answer is queued, which the scripted provider treats as a cancelled dialog.
  modals.box_answers = {IDYES};  // then the file dialog is cancelled
  Command(CMD_OPEN_DRIVER);
  EXPECT_EQ(modals.open_requests.size(), 1u);
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex");
  // "**" is what the last-file entry holds while no file has been named.
  EXPECT_EQ(Last_Driver_File(), "**");
  // The design windows are closed only after a file has been chosen, so a cancelled command leaves
  // them as they were.
  EXPECT_NE(spl_plot_window, nullptr);
}

TEST_F(Commands_Test, LastDriverFileStartsTheDialogAtThatPath) {
  Set_Last_Driver_File("/drivers/Tweeter.TWE");
  modals.box_answers = {IDYES};
  // The dialog is cancelled here too; what matters is the request it received, which must start at
  // the stored path.
  Command(CMD_LAST_DRIVER);
  ASSERT_EQ(modals.open_requests.size(), 1u);
  EXPECT_EQ(modals.open_requests[0].initial_path, "/drivers/Tweeter.TWE");
}

TEST_F(Commands_Test, SaveDriverAsProposesTheDerivedNameAndSetsTheTitle) {
  const std::string path = Write_Driver_File("Woofer.WFR");
  // The proposed name is derived from the loaded driver's path and title, so both are set as a
  // load would leave them.
  std::strcpy(driver_file_path, path.c_str());
  std::strcpy(driver_file_title, "Woofer.WFR");
  // Buffer size 2 and sampling 1 appear in the proposed name as "_2048b" and "_48k": Woofer.WFR
  // becomes Woofer_2048b_48k.
  TQ_Buffer_Size = 2;
  pr_file->TQ_Sampling = 1;
  const std::string saved = (dir / "Woofer_2048b_48k").string();
  Observing_Modals observer(modals);
  modals.save_answers = {saved};
  Command(CMD_SAVE_DRIVER_AS);
  // Put back before the first assertion, since a failing ASSERT leaves the function and would hand
  // the changed value to later tests.
  TQ_Buffer_Size = 0;

  ASSERT_EQ(modals.save_requests.size(), 1u);
  EXPECT_EQ(modals.save_requests[0].initial_path, saved);
  EXPECT_EQ(observer.modal_flag_during_dialogs, std::vector<int>{1});
  EXPECT_EQ(modal_dialog_open, 0);
  // The derived name has no extension: it takes that of the chosen filter, "Woofer Files".
  EXPECT_TRUE(std::filesystem::exists(saved + ".WFR"));
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex - " + saved + ".WFR");
  EXPECT_EQ(Last_Driver_File(), "**");  // not changed by a save
}

// A bare name takes the extension of the driver kind chosen in the save dialog, so that the
// open dialog lists the file under that kind again; a name with an extension keeps it.
TEST_F(Commands_Test, SavedDriverTakesTheExtensionOfTheChosenKind) {
  struct Case { const char* typed; int filter; const char* written; };
  // Filters count from 1: the second adds .MRD, the third .TWE and the fifth falls back to .WFR.
  // "Own.drv" keeps its extension although filter 1 is chosen.
  const Case cases[] = {{"Mid", 2, "Mid.MRD"},
                        {"Tweeter", 3, "Tweeter.TWE"},
                        {"Any", 5, "Any.WFR"},
                        {"Own.drv", 1, "Own.drv"}};
  for (const Case& c : cases) {
    modals.save_answers = {(dir / c.typed).string()};
    modals.save_filter_choices = {c.filter};
    Command(CMD_SAVE_DRIVER_AS);
    EXPECT_TRUE(std::filesystem::exists(dir / c.written)) << c.typed;
  }
}

TEST_F(Commands_Test, OpenProjectCancelledLeavesChannelsResetAndWindowsOpen) {
  Observing_Modals observer(modals);
  // Yes to the question, then a cancelled file dialog, because no path is queued.
  modals.box_answers = {IDYES};
  Command(CMD_OPEN_PROJECT);
  ASSERT_GE(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text,
            "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW PROJECT ?");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_EQ(observer.modal_flag_during_dialogs, std::vector<int>{1});
  EXPECT_EQ(modal_dialog_open, 0);
  // Windows and title stay untouched, as nothing was loaded.
  EXPECT_NE(spl_plot_window, nullptr);
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex");
}

TEST_F(Commands_Test, LastProjectFileStartsTheDialogAtThatPath) {
  Set_Last_Project_File("/projects/Den.HIF");
  modals.box_answers = {IDYES};
  Command(CMD_LAST_PROJECT);
  ASSERT_EQ(modals.open_requests.size(), 1u);
  EXPECT_EQ(modals.open_requests[0].initial_path, "/projects/Den.HIF");
  EXPECT_EQ(Last_Project_File(), "/projects/Den.HIF");  // cancelled: unchanged
}

TEST_F(Commands_Test, SaveProjectCancelledKeepsTheTitle) {
  Observing_Modals observer(modals);
  // Without a queued save answer the dialog is cancelled; it must still have been shown once, with
  // the flag raised and lowered around it.
  Command(CMD_SAVE_PROJECT_AS);
  EXPECT_EQ(modals.save_requests.size(), 1u);
  EXPECT_EQ(observer.modal_flag_during_dialogs, std::vector<int>{1});
  EXPECT_EQ(modal_dialog_open, 0);
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex");
}

TEST_F(Commands_Test, OpenProjectRefusedFileChangesNoTitleNorLastPath) {
  const std::string path = (dir / "Short.HIF").string();
  FILE* file = std::fopen(path.c_str(), "wb");
  // Thirteen bytes of text can't be a project record, so the load fails after the path has been
  // chosen.
  std::fputs("not a project", file);
  std::fclose(file);
  modals.box_answers = {IDYES};
  modals.open_answers = {path};
  Command(CMD_OPEN_PROJECT);
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex");
  // The path is stored only after a successful load, so a refused file reaches neither the
  // last-file entry nor its menu item.
  EXPECT_EQ(Last_Project_File(), "**");
  EXPECT_EQ(Get_Menu_Item_Text(file_menu, CMD_LAST_PROJECT), "**");
  EXPECT_NE(spl_plot_window, nullptr);
}

TEST_F(Commands_Test, AssignProfilesRunsTheProfileDialogAsModal) {
  Observing_Modals observer(modals);
  // The script runs inside the modal dialog and must end it, or the command would not get back
  // control.
  modals.dialog_scripts.push_back([](Window dialog) { End_Dialog(dialog, IDCANCEL); });
  Command(CMD_ASSIGN_PROFILES);
  EXPECT_EQ(modals.dialogs_shown, std::vector<std::string>{"ProjectFile"});
  EXPECT_EQ(observer.modal_flag_during_dialogs, std::vector<int>{1});
  EXPECT_EQ(modal_dialog_open, 0);
}

TEST_F(Commands_Test, PositionIrWindowsIsNeverRefusedAndOpensBoth) {
  // Playing is the state that refuses both other guards, so success here shows that the command
  // has none.
  playing_flag = 1;
  Command(CMD_POSITION_IR_WINDOWS);
  playing_flag = 0;
  EXPECT_NE(ir_window, nullptr);
  EXPECT_NE(ir_spl_window, nullptr);
}

TEST_F(Commands_Test, ExportImpulseResponseRunsItsDialogBetweenFreshIrWindows) {
  // What the dialog's opening and sweep set.
  Scoped_Global<int> keep_scale(ir_time_scale), keep_length(ir_window_length),
      keep_step(ir_window_step), keep_curve(ir_curve_index), keep_log(ir_log_scale);
  Observing_Modals observer(modals);
  // Both windows exist only while the dialog is up, so their handles are copied from inside the
  // script and checked after the command returns.
  Window ir_during = nullptr, spl_during = nullptr;
  std::string text_during;
  modals.dialog_scripts.push_back([&](Window dialog) {
    ir_during = ir_window;
    spl_during = ir_spl_window;
    text_during = Get_Dialog_Item_Text(dialog, ID_IR_TIME_TEXT);
    // Switching the scale and running the sweep exercise the dialog while both windows are there
    // to be redrawn; the globals they change are restored by the scoped guards above.
    Click_Button(Get_Dialog_Item(dialog, ID_IR_LOG_SCALE));
    Click_Button(Get_Dialog_Item(dialog, ID_IR_OPTIMIZE));
    End_Dialog(dialog, 0);
  });
  Command(CMD_EXPORT_IMPULSE);
  EXPECT_EQ(modals.dialogs_shown, std::vector<std::string>{"ExportImpulseResponse"});
  EXPECT_EQ(observer.modal_flag_during_dialogs, std::vector<int>{1});
  EXPECT_NE(ir_during, nullptr);
  EXPECT_NE(spl_during, nullptr);
  // rfind with position 0 matches only at the start of the text, so this is a prefix test that
  // leaves the number after it open.
  EXPECT_EQ(text_during.rfind("IR Time Scale = ", 0), 0u);
  EXPECT_EQ(modal_dialog_open, 0);
  // The handles must be null again, or a later command would take the windows for still open.
  EXPECT_EQ(ir_window, nullptr) << "both windows close with the dialog";
  EXPECT_EQ(ir_spl_window, nullptr);
}

TEST_F(Commands_Test, ExportImpulseResponseIsRefusedWhileAudioRuns) {
  playing_flag = 1;
  Command(CMD_EXPORT_IMPULSE);
  // Cleared before the checks so that the playing state doesn't reach the fixture's teardown.
  playing_flag = 0;
  EXPECT_TRUE(modals.dialogs_shown.empty());
  EXPECT_EQ(ir_window, nullptr);
}

TEST_F(Commands_Test, DigitalMlsClosesDesignWindowsAndOpensTheControlDialog) {
  Command(CMD_DIGITAL_MLS);
  // The design windows have to make way before the control dialog opens.
  EXPECT_EQ(spl_plot_window, nullptr);
  EXPECT_EQ(splitter1_window, nullptr);
  ASSERT_NE(mls_control_dialog, nullptr);
  const Rect r = Get_Window_Rect(mls_control_dialog);
  EXPECT_EQ(r.Width(), 300);
  EXPECT_EQ(r.Height(), 770);
}

TEST_F(Commands_Test, MenuPickReachesTheFrame) {
  ASSERT_TRUE(Trigger_Menu_Item(main_menu, CMD_ABOUT));
  // The menu pick arrives as a message, so the box appears only once the queue has been pumped.
  Pump_Messages();
  ASSERT_EQ(modals.boxes.size(), 1u);
  // The owner shows that the frame itself handled the command.
  EXPECT_EQ(modals.boxes[0].owner, frame_window);
}

TEST_F(Commands_Test, AboutShowsTheReleaseLines) {
  Command(CMD_ABOUT);
  ASSERT_EQ(modals.boxes.size(), 1u);
  const std::string& text = modals.boxes[0].text;
  // Only the release and platform lines are searched for; other text around them may change
  // freely.
  EXPECT_NE(text.find("\nRelease: Tessaline  V10.0 - Marlex\nPlatform: Windows 7, 64-bit (TM)"),
            std::string::npos);
  EXPECT_EQ(modals.boxes[0].style, static_cast<std::uint32_t>(MB_ICONINFORMATION));
}

TEST_F(Commands_Test, PreferencesClosesDesignWindowsAndOpensOnce) {
  Command(CMD_PREFERENCES);
  EXPECT_EQ(spl_plot_window, nullptr);
  EXPECT_EQ(splitter1_window, nullptr);
  ASSERT_NE(preferences_window, nullptr);
  // The second command must find the open window and keep it: the same handle shows that it was
  // neither duplicated nor rebuilt.
  const Window first = preferences_window;
  Command(CMD_PREFERENCES);
  EXPECT_EQ(preferences_window, first);
}

TEST_F(Commands_Test, PenColoursOnlyWhileNeitherSettingsWindowIsOpen) {
  Command(CMD_PREFERENCES);
  ASSERT_NE(preferences_window, nullptr);
  // An open preferences window blocks the pen colours quietly; the command becomes available once
  // that window is gone.
  Command(CMD_PEN_COLOURS);
  EXPECT_EQ(pen_colour_window, nullptr);
  // The address of the handle is passed, not its value, so the variable can be cleared along with
  // the window.
  Mdi_Destroy(&preferences_window);
  Command(CMD_PEN_COLOURS);
  EXPECT_NE(pen_colour_window, nullptr);
}

TEST_F(Commands_Test, HelpOpensTheFileThroughTheDesktopOpener) {
  std::vector<std::vector<std::string>> launched;
  // Records the command line in place of starting a program, and reports success so that the
  // command shows no error.
  Set_Process_Launcher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  Command(CMD_HELP);  // no help file in the start directory
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Unable To Locate Tessaline_Help.CHM File");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_EQ(spl_plot_window, nullptr);  // the design windows close first

  const std::string help = (dir / "Tessaline_Help.CHM").string();
  // An empty file is enough, since the command looks only for its presence and leaves reading it
  // to the desktop's viewer.
  std::fclose(std::fopen(help.c_str(), "wb"));
  modals.boxes.clear();
  Command(CMD_HELP);
  EXPECT_TRUE(modals.boxes.empty());
  ASSERT_EQ(launched.size(), 1u);
  // The opener's own name and options may vary; the file's path must be the last argument.
  EXPECT_EQ(launched[0].back(), help);
}

TEST_F(Commands_Test, CurrentSystemRestoresTheDesignWindows) {
  // Opens a settings window over an empty design, the state from which the current system has to
  // be brought back.
  Command(CMD_PREFERENCES);  // closes them
  ASSERT_EQ(spl_plot_window, nullptr);
  Command(CMD_CURRENT_SYSTEM);
  // Restoring works both ways: the settings window closes and the design windows return.
  EXPECT_EQ(preferences_window, nullptr);
  EXPECT_NE(spl_plot_window, nullptr);
  EXPECT_NE(splitter1_window, nullptr);  // configuration 0: the stereo layout
}

TEST_F(Commands_Test, CurrentSystemWorksWhileTheWavePlayerIsOpen) {
  wave_player_dialog = Stand_In_Dialog();
  // Shrinks the frame to 290 by 525, the size it has beside a player, so that the command's
  // enlarging can be seen.
  Move_Window(frame_window, 10, 10, 290, 525);
  // The open WAV player refuses commands under the `all` guard, while the current system, under
  // `play`, goes through as nothing is playing.
  EXPECT_EQ(Command(CMD_PREFERENCES), 1);  // "all" is refused
  Command(CMD_CURRENT_SYSTEM);
  const Rect r = Get_Window_Rect(frame_window);
  EXPECT_EQ(r.left, 0);
  // The frame is back at the left edge, as wide as the screen and as high as the work area.
  EXPECT_EQ(r.Width(), screen_width);
  EXPECT_EQ(r.Height(), work_area_bottom);
  EXPECT_NE(spl_plot_window, nullptr);
}

TEST_F(Commands_Test, SystemDesignSetsConfigurationAndOpensItsLayout) {
  // Configuration 1 uses the other layout window, whose class the fixture's setup doesn't stand in
  // for.
  Stand_In_Class("Splitter");
  Command(CMD_BLANK_HOME_THEATRE);  // type 1: the plot is closed and reopened
  EXPECT_EQ(pr_file->Configuration_Type, 1);
  // Only one layout may be open: going to home theatre drops splitter1_window, and going back to
  // stereo drops splitter_window.
  EXPECT_EQ(splitter1_window, nullptr);  // the other layouts close
  EXPECT_NE(splitter_window, nullptr);
  EXPECT_NE(spl_plot_window, nullptr);
  Command(CMD_STEREO_2X2_WAY);  // back to stereo
  EXPECT_EQ(pr_file->Configuration_Type, 0);
  EXPECT_EQ(splitter_window, nullptr);
  EXPECT_NE(splitter1_window, nullptr);
}

TEST_F(Commands_Test, PlayerModeOpensThePlayerBesideTheFrameOnce) {
  // The player's stored position is fixed first, because the frame is placed relative to it.
  window_placement[SLOT_PLAYER].X = 300;
  window_placement[SLOT_PLAYER].Y = 200;
  Command(CMD_PLAYER_MODE);
  ASSERT_NE(player_dialog, nullptr);
  EXPECT_EQ(Get_Window_Text(player_dialog).rfind("BBM ", 0), 0u);
  EXPECT_EQ(spl_plot_window, nullptr);  // the design windows are closed
  const Rect frame = Get_Window_Rect(frame_window);
  EXPECT_EQ(frame.Width(), 290);
  EXPECT_EQ(frame.Height(), 525);
  // With the player stored at 300, 200 the frame goes to 295, 125: 5 to the left and 75 up.
  EXPECT_EQ(frame.left, 295);
  EXPECT_EQ(frame.top, 125);
  const Window first = player_dialog;
  Command(CMD_PLAYER_MODE);  // closed and opened again: one dialog at a time
  EXPECT_NE(player_dialog, nullptr);
  // A new dialog may get the old handle's value again, so the old handle must either be dead or be
  // the current one; two live dialogs would fail.
  EXPECT_FALSE(Is_Window(first) && first != player_dialog);
  // The message is sent, not posted, so the handle has to be cleared by the time the call returns,
  // without pumping the queue.
  Send_Message(player_dialog, MSG_CLOSE, 0, 0);
  EXPECT_EQ(player_dialog, nullptr);
}

}  // namespace
}  // namespace frame_test
