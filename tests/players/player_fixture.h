/*
 * Opens a player dialog for gtest tests without the application's frame. Member initialisers point
 * the shared globals at the fixture's own records and values before SetUp fills in a known
 * project, and Open then builds the dialog for one kind. Messages sent to that dialog pass through
 * Test_Proc into the engine-control code, so a test acts on the window and reads the results back
 * from the records, the globals and the controls. TearDown closes the window before it stops the
 * engine threads, and returns to the real clock last.
 */
#pragma once
// A player dialog of any kind on a test template that carries the shared engine controls,
// with a project record and preferences of its own, scripted boxes and the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/re_record.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "players/player_engine_control.h"
#include "players/player_hot_keys.h"
#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

// The label ids 60 to 68 must stay consecutive and in this order. The recall test addresses a
// label as an offset from PLAYER_FIRST_CHANNEL_LABEL and expects offset 1 to read "CC", the text
// of id 61 here.
inline constexpr Control_Template kPlayerTestControls[] = {
    {Control_Kind::Owner_Draw_Button, PLAYER_PLAY, "Play", 4, 4, 30, 20},
    {Control_Kind::Owner_Draw_Button, PLAYER_STOP, "STOP", 40, 4, 30, 20},
    {Control_Kind::Horizontal_Scroll_Bar, PLAYER_VOLUME, nullptr, 4, 30, 100, 10},
    {Control_Kind::Static_Text, PLAYER_GAIN_READOUT, "", 4, 44, 100, 10},
    {Control_Kind::Radio_Button, PLAYER_LIN_PH, "Lin-PH", 4, 56, 40, 10},
    {Control_Kind::Radio_Button, PLAYER_MIN_PH, "Min-PH", 50, 56, 40, 10},
    {Control_Kind::Check_Box, PLAYER_RE_RECORD, "Re-Record", 4, 68, 50, 10},
    {Control_Kind::Static_Text, PLAYER_DEL_TEXT, "Del=346", 4, 80, 40, 10},
    {Control_Kind::Static_Text, PLAYER_PROFILE_NAME, "", 50, 80, 60, 10},
    {Control_Kind::Static_Canvas, PLAYER_INPUT_METER, nullptr, 4, 92, 40, 40},
    {Control_Kind::Static_Canvas, PLAYER_OUTPUT_METER, nullptr, 50, 92, 60, 40},
    {Control_Kind::Static_Text, 60, "FL", 4, 136, 12, 8},
    {Control_Kind::Static_Text, 61, "CC", 18, 136, 12, 8},
    {Control_Kind::Static_Text, 62, "FR", 32, 136, 12, 8},
    {Control_Kind::Static_Text, 63, "RL", 46, 136, 12, 8},
    {Control_Kind::Static_Text, 64, "SB", 60, 136, 12, 8},
    {Control_Kind::Static_Text, 65, "SB2", 74, 136, 12, 8},
    {Control_Kind::Static_Text, 66, "RR", 88, 136, 12, 8},
    {Control_Kind::Static_Text, 67, "SL", 102, 136, 12, 8},
    {Control_Kind::Static_Text, 68, "SR", 116, 136, 12, 8},
    {Control_Kind::Static_Text, PLAYER_PT_TEXT, "Pt=X.XX", 4, 148, 40, 8},
    {Control_Kind::Static_Text, PLAYER_LT_TEXT, "Lt=", 46, 148, 40, 8},
    {Control_Kind::Static_Text, PLAYER_D1_TEXT, "D1=", 88, 148, 40, 8},
    {Control_Kind::Static_Text, PLAYER_FR_TEXT, "Fr=", 4, 158, 40, 8},
    {Control_Kind::Static_Text, PLAYER_D2_TEXT, "D2=", 88, 158, 40, 8},
};
// One template serves whichever kind Open is given, because the kind travels through Current_Kind
// and not through the template.
inline constexpr Dialog_Template kPlayerTestTemplate{
    "Player_Test", "Player Test", "Sans Serif", 8, 0, 0, 140, 170, STYLE_CAPTION | STYLE_SYSMENU,
    kPlayerTestControls};

// The records come from calloc, so they must go back through free. No destructor runs on them.
struct Free_Deleter {
  void operator()(void* p) const { std::free(p); }
};

// Member order matters here. Members are built from top to bottom, so both records exist before
// the globals are pointed at them, and destroyed in reverse, so the Scoped_Global members are gone
// before the records are freed.
class Player_Test : public ::testing::Test {
 protected:
  // The record's pages arrive only as the test touches them.
  std::unique_ptr<Project_Record, Free_Deleter> project{
      static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)))};
  // The zero fill leaves the profile paths as empty strings, which the recall tests use as empty
  // slots.
  std::unique_ptr<Preferences_Record, Free_Deleter> preferences{
      static_cast<Preferences_Record*>(std::calloc(1, sizeof(Preferences_Record)))};
  Scoped_Global<Project_Record*> keep_project{pr_file, project.get()};
  Scoped_Global<Preferences_Record*> keep_preferences{pref_data, preferences.get()};
  Scoped_Global<std::atomic<int>> keep_playing{playing_flag, 0};
  Scoped_Global<std::atomic<float>> keep_gain{engine_controls.master_gain};
  Scoped_Global<int> keep_modal{modal_dialog_open, 0};
  Scoped_Global<std::atomic<int>> keep_re_record{engine_controls.re_record, 0};
  Scoped_Global<int> keep_buffer{TQ_Buffer_Size, 0};
  Scoped_Global<int> keep_block{block_size};
  Scoped_Global<int> keep_layout{input_layout, 0};
  Scoped_Global<int> keep_bass{bass_mode, 0};
  // No starting value is supplied here, so a test that depends on profile_key sets it itself, as
  // the hot key table test does with -1.
  Scoped_Global<int> keep_profile{profile_key};
  Scoped_Global<Window> keep_frame{frame_window, nullptr};
  Scoped_Global<Window> keep_cad{cad_dialog, nullptr};
  Scoped_Global<Window> keep_player{player_dialog, nullptr};
  Scoped_Global<Window> keep_wave{wave_player_dialog, nullptr};
  Scripted_Modals modals;
  Window dialog = nullptr;
  Player_Dialog_Kind kind = Player_Dialog_Kind::toolbox;

  // Test_Proc is a static function with no fixture pointer, so the kind is kept in a
  // function-local static. Open sets it before Create_Dialog, which makes it right by the time
  // MSG_INITDIALOG arrives.
  static Player_Dialog_Kind& Current_Kind() {
    static Player_Dialog_Kind k = Player_Dialog_Kind::toolbox;
    return k;
  }
  static LResult Test_Proc(Window d, Message_Id m, WParam wp, LParam lp) {
    if (m == MSG_INITDIALOG) {
      Prepare_Player_Engine(Current_Kind(), d);
      return 1;
    }
    LResult result = 0;
    // A true return means the message was handled, and the result it filled in becomes the
    // dialog's answer. Other messages answer 0.
    if (Player_Engine_Message(Current_Kind(), d, m, wp, lp, result)) return result;
    return 0;
  }

  Scoped_Global<int> keep_usable_width{usable_width, 1600};
  Scoped_Global<int> keep_usable_height{usable_height, 1000};

  void SetUp() override {
    Create_Frame_GDI_Objects();
    // Timers now run out when a test calls Advance_Virtual_Clock, so no test has to wait in real
    // time.
    Use_Virtual_Clock(true);
    project->TQ_Sampling = 1;
    project->Master_Volume = 51;
    // A gain of 0.5 is 20 * log10(0.5) = -6.02 dB, which titles show as -6.0dB. The expected
    // -4.0dB and -8.0dB are one step of 2 dB from here.
    project->BBM_Gain = 0.5f;
    project->Configuration_Type = 4;
    // Entries 0 to 3 are the rear ports, 4 to 6 the tweeter ports, and 10 and 11 the sub ports.
    // The expected titles, such as "REA 3,4,5,6", spell out these texts, so changing one changes
    // the titles.
    static const char* const kPorts[14] = {"3", "4", "5", "6", "7", "8", "9", "", "1", "2", "11", "12", "13", "14"};
    for (int i = 0; i < 14; ++i) std::strcpy(project->Port_Texts[i], kPorts[i]);
  }

  void Open(Player_Dialog_Kind k) {
    kind = k;
    Current_Kind() = k;
    Window* handle = Player_Traits(k).handle;
    // The frame sets the handle as the dialog is made; the hooks act only while it is set.
    *handle = Create_Dialog(kPlayerTestTemplate, nullptr, &Test_Proc, 0);
    dialog = *handle;
    ASSERT_NE(dialog, nullptr);
  }

  void TearDown() override {
    // A test that destroys the dialog itself also sets dialog to nullptr. The Is_Window check
    // covers a window that was closed in some other way.
    if (dialog && Is_Window(dialog)) Destroy_Window(dialog);
    Stop_Engine_Threads();
    // The output trims have no Scoped_Global of their own, so they are put back to 1.0, which is 0
    // dB, by hand.
    for (auto& g : engine_controls.output_gains) g.store(1.0f);
    Pump_Messages();
    Use_Virtual_Clock(false);
  }

  LResult Send(Message_Id m, WParam wp = 0, LParam lp = 0) { return Send_Message(dialog, m, wp, lp); }
  void Command(int id) { Send(MSG_COMMAND, static_cast<WParam>(id), 0); }
  int Volume_Thumb() { return Scroll_Get_Position(Get_Dialog_Item(dialog, PLAYER_VOLUME)); }
  std::string Title() { return Get_Window_Text(dialog); }
  std::string Text(int id) { return Get_Dialog_Item_Text(dialog, id); }
};
