// The shared engine half of the player dialogs on a minimal dialog of each kind: opening,
// volume and read-out, faces, phase, STOP before the start, the clean-up, an end the engine
// reports by itself, moves and close.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_buffers.h"
#include "engine/engine_status.h"
#include "engine/test_tone.h"
#include "platform/recording_drawing.h"
#include "player_fixture.h"
#include "players/player_display.h"
#include "players/player_volume.h"
#include "players/record_save.h"
#include "records/gdi_objects.h"
#include "records/window_placement.h"

namespace {

using K = Player_Dialog_Kind;

class Engine_Control : public Player_Test {};

// The brush in force when the face's rectangle was drawn ("rrggbb").
std::string Brush_Colour_At_Rect(const Recording_Drawing_Context& dc) {
  // Calls are recorded in drawing order, so the last brush before the first rectangle is the one
  // that filled it. If no rectangle was drawn the result is empty and matches no expected fill.
  std::string brush;
  for (const std::string& call : dc.calls) {
    if (call.rfind("brush ", 0) == 0) brush = call.substr(6);
    if (call.rfind("rect ", 0) == 0) return brush;
  }
  return "";
}

// The project is set up before Open, since the opening reads the volume and phase from it. Volume
// 80 is cut to 66, the end of the bar, and that value goes to the thumb, the project and the gain
// alike, so the three agree from the start.
TEST_F(Engine_Control, OpeningSetsTheVolumeTitleTextsHookAndBuffers) {
  project->Master_Volume = 80;  // out of range in the file
  project->Phase_Mode = 1;
  Open(K::toolbox);
  int lo = -1, hi = -1;
  Scroll_Get_Range(Get_Dialog_Item(dialog, PLAYER_VOLUME), &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 66);
  EXPECT_EQ(Volume_Thumb(), 66);
  EXPECT_EQ(project->Master_Volume, 66);
  EXPECT_FLOAT_EQ(engine_controls.master_gain.load(), Master_Gain_For(66));
  EXPECT_EQ(Title(), "BBM -6.0dB ");
  EXPECT_EQ(Text(PLAYER_DEL_TEXT), "Del=0");
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog, PLAYER_MIN_PH), 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog, PLAYER_LIN_PH), 0);
  EXPECT_NE(player_hook, nullptr);
  EXPECT_NE(capture_buffer, nullptr);
  EXPECT_NE(output_queue, nullptr);
  EXPECT_TRUE(Timer_Exists(dialog, PLAYER_TIMER_DISPLAY));
  EXPECT_EQ(rear_ports[0], 3);
  EXPECT_EQ(sub_ports[1], 12);
}

// A WAV dialog gets output_frames but no output_queue, so code shared by the dialogs must allow
// for a null queue.
TEST_F(Engine_Control, TheWavPlayerOwnsNoQueueAndShowsTheProfileName) {
  std::strcpy(preferences->Last_Project_File, "/music/profiles/Living Room.HIF");
  Open(K::wav_player);
  EXPECT_EQ(output_queue, nullptr);
  EXPECT_NE(output_frames, nullptr);
  EXPECT_EQ(Text(PLAYER_PROFILE_NAME), "Living Room.HIF");
  EXPECT_EQ(Text(PLAYER_FIRST_CHANNEL_LABEL + 5), "SB2");
}

// A line moves by 1 and a page by 3, and the result is held to 0..66: a page right from 65 would
// be 68 and gives 66, a page left from 1 gives 0. The thumb argument counts for the two thumb
// codes, where 70 is also cut to 66, and the end of a scroll keeps the old volume.
TEST(Volume, ScrollCodesMoveTheThumbWithinItsRange) {
  const struct { int from; unsigned code; int thumb; int to; } cases[] = {
      {65, SCROLL_PAGERIGHT, 0, 66}, {0, SCROLL_LINELEFT, 0, 0},   {10, SCROLL_LINERIGHT, 0, 11},
      {10, SCROLL_PAGELEFT, 0, 7},   {1, SCROLL_PAGELEFT, 0, 0},   {10, SCROLL_THUMBTRACK, 40, 40},
      {10, SCROLL_THUMBPOSITION, 70, 66}, {10, SCROLL_LEFT, 0, 0}, {10, SCROLL_RIGHT, 0, 66},
      {10, SCROLL_ENDSCROLL, 0, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Volume_After_Scroll(c.from, c.code, c.thumb), c.to) << c.from << " code " << c.code;
}

// The checked values follow one decibel per step with 0 dB at 51: gain = 10^((volume - 51) / 20).
// So 66 is +15 dB or 5.62, and 1 is -50 dB or 0.00316. Volume 0 stands outside the curve and is
// exact silence, not -51 dB.
TEST(Volume, GainAndReadOutAtTheEdgesOfTheRange) {
  EXPECT_EQ(Master_Gain_For(0), 0.0f);
  EXPECT_NEAR(Master_Gain_For(1), 0.00316, 1e-5);
  EXPECT_GT(Master_Gain_For(3), 0.003f);
  EXPECT_NEAR(Master_Gain_For(66), 5.62, 0.01);
  EXPECT_EQ(Master_Gain_For(51), 1.0f);
  EXPECT_EQ(Gain_Readout_Text(9, Master_Gain_For(9)), "Gain = -42dB (0.008)    ");
  EXPECT_EQ(Gain_Readout_Text(51, 1.0f), "Gain = 0dB (1.000)    ");
}

TEST_F(Engine_Control, ScrollBarAndReadOutFollowTheVolume) {
  Open(K::player);
  Window bar = Get_Dialog_Item(dialog, PLAYER_VOLUME);
  // A scroll bar reports through its parent: the code sits in the low word of WParam, the bar's
  // handle in LParam. One page right takes 51 to 54.
  Send(MSG_HSCROLL, Make_WParam(SCROLL_PAGERIGHT, 0), reinterpret_cast<LParam>(bar));
  EXPECT_EQ(project->Master_Volume, 54);
  EXPECT_EQ(Volume_Thumb(), 54);
  EXPECT_FLOAT_EQ(engine_controls.master_gain.load(), Master_Gain_For(54));
  Recording_Drawing_Context dc;
  // The context is cast to its base class first, because a receiver that turns the number back
  // into a Drawing_Context pointer needs the address of that base part, which may differ from the
  // address of dc.
  const LResult brush = Send(MSG_CTLCOLORSTATIC, reinterpret_cast<WParam>(static_cast<Drawing_Context*>(&dc)),
                             reinterpret_cast<LParam>(Get_Dialog_Item(dialog, PLAYER_GAIN_READOUT)));
  EXPECT_EQ(brush, reinterpret_cast<LResult>(&brush_cyan));
  EXPECT_EQ(dc.Calls_Starting("text "), (std::vector<std::string>{"text 0 0 Gain = 3dB (1.413)    "}));
  EXPECT_EQ(dc.font, big_font);
  // Other statics keep their default colours.
  EXPECT_EQ(Send(MSG_CTLCOLORSTATIC, reinterpret_cast<WParam>(static_cast<Drawing_Context*>(&dc)),
                 reinterpret_cast<LParam>(Get_Dialog_Item(dialog, PLAYER_DEL_TEXT))), 0);
}

// The face size depends on the dialog, not on the item: each case passes the same 70 by 40
// rectangle, yet the toolbox draws 47 wide and the other two 67. The edge lines end 2 inside that
// width, at 45 or 65. Pressed faces change both the words and the fill.
TEST_F(Engine_Control, PlayAndStopFacesPerDialogAndState) {
  const struct { K kind; int control; bool pressed; const char* text; const char* fill; int width; } cases[] = {
      {K::toolbox, PLAYER_PLAY, false, "text 8 10 PLAY", "ffff00", 47},
      {K::toolbox, PLAYER_PLAY, true, "text 2 10 Starting", "ff4000", 47},
      {K::toolbox, PLAYER_STOP, false, "text 8 10 STOP", "00ffff", 47},
      {K::toolbox, PLAYER_STOP, true, "text 2 10 Will Do", "ff4000", 47},
      {K::player, PLAYER_PLAY, false, "text 17 10 PLAY", "ffff00", 67},
      {K::player, PLAYER_PLAY, true, "text 10 10 Starting", "ff4000", 67},
      {K::wav_player, PLAYER_STOP, false, "text 18 10 STOP", "00ffff", 67},
      {K::wav_player, PLAYER_STOP, true, "text 12 10 Will Do", "ff4000", 67},
  };
  for (const auto& c : cases) {
    Open(c.kind);
    Recording_Drawing_Context dc;
    Draw_Item_Info item{c.control, Get_Dialog_Item(dialog, c.control), &dc, Rect{0, 0, 70, 40},
                        c.pressed ? DRAW_SELECTED : 0u};
    EXPECT_EQ(Send(MSG_DRAWITEM, 0, reinterpret_cast<LParam>(&item)), 1);
    EXPECT_EQ(dc.Calls_Starting("text "), (std::vector<std::string>{c.text}));
    EXPECT_EQ(dc.Count("rect 0 0 " + std::to_string(c.width) + " 38"), 1) << c.text;
    const std::vector<std::string> lines = dc.Calls_Starting("line");
    EXPECT_EQ(lines, (std::vector<std::string>{"line " + std::to_string(c.width - 2) + " 36",
                                               "line " + std::to_string(c.width - 2) + " 1"}));
    EXPECT_EQ(Brush_Colour_At_Rect(dc), std::string(c.fill)) << c.text;
    Destroy_Window(dialog);
    dialog = nullptr;
  }
}

TEST_F(Engine_Control, PhaseButtonsSetTheModeAndTitle) {
  Open(K::toolbox);
  playing_flag.store(1);  // they work while audio runs
  Command(PLAYER_MIN_PH);
  EXPECT_EQ(project->Phase_Mode, 1);
  EXPECT_EQ(Title(), "Minimum Phase");
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog, PLAYER_LIN_PH), 0);
  Command(PLAYER_LIN_PH);
  EXPECT_EQ(project->Phase_Mode, 0);
  EXPECT_EQ(Title(), "Linear Phase");
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog, PLAYER_LIN_PH), 1);
  playing_flag.store(0);
}

TEST_F(Engine_Control, StopWhileStartingCancelsTheStart) {
  Open(K::player);
  Command(PLAYER_PLAY);
  ASSERT_TRUE(Timer_Exists(dialog, PLAYER_TIMER_START));
  Command(PLAYER_STOP);
  EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_START));
  // Three seconds outlast the start delay, so a timer that survived STOP would have fired by now
  // and left a box, a thread or the flag.
  Advance_Virtual_Clock(3000);
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Engine_Control, StopWhileIdleDoesNothing) {
  Open(K::toolbox);
  Command(PLAYER_STOP);
  EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_TOOLBOX_CLEANUP));
  EXPECT_EQ(project->Master_Volume, 51);
}

TEST_F(Engine_Control, AStartTheEngineRefusesShowsWhyAndStaysIdle) {
  Open(K::toolbox);
  // A value other than zero, so that a reset of the tone by the failed start would be seen.
  Scoped_Global<double> keep_phase(tone_phase, 1.5);
  // No filter banks or spectra exist here, so the engine refuses the run.
  Set_Timer(dialog, PLAYER_TIMER_START, 2000);
  // The start timer was set by hand, which skips Play's checks and leads straight to the engine.
  Advance_Virtual_Clock(2000);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Not Enough Memory For The Audio Buffers");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_FALSE(Run_Started_By(dialog));
  EXPECT_EQ(tone_phase, 1.5);  // the tone goes on where the last run left it
}

// STOP works in two stages: the flag drops at once, and 200 ms later a timer that differs per
// dialog does the clean-up. Only then does the volume go from 51 to 9, which is -42 dB, so the
// next run begins quietly.
TEST_F(Engine_Control, StopCleansUpAfter200MsPerDialog) {
  const struct { K kind; int timer; } cases[] = {
      {K::toolbox, PLAYER_TIMER_TOOLBOX_CLEANUP},
      {K::player, PLAYER_TIMER_PLAYER_CLEANUP},
      {K::wav_player, PLAYER_TIMER_SECOND_START},
  };
  for (const auto& c : cases) {
    Open(c.kind);
    // A changed label shows who resets the captions: the live player and the WAV player put "FL"
    // back, the toolbox leaves the text alone.
    Set_Dialog_Item_Text(dialog, PLAYER_FIRST_CHANNEL_LABEL, "FL OK");
    playing_flag.store(1);
    Command(PLAYER_STOP);
    EXPECT_EQ(playing_flag.load(), 0);
    EXPECT_TRUE(Timer_Exists(dialog, c.timer));
    EXPECT_EQ(project->Master_Volume, 51);
    Advance_Virtual_Clock(200);
    EXPECT_FALSE(Timer_Exists(dialog, c.timer));
    EXPECT_EQ(project->Master_Volume, 9);
    EXPECT_EQ(Volume_Thumb(), 9);
    EXPECT_EQ(Text(PLAYER_FIRST_CHANNEL_LABEL), c.kind == K::toolbox ? "FL OK" : "FL");
    project->Master_Volume = 51;
    Destroy_Window(dialog);
    dialog = nullptr;
  }
}

TEST_F(Engine_Control, TheToolboxOffersItsRecordingAtTheCleanUpAndReleasesIt) {
  Open(K::toolbox);
  Command(PLAYER_RE_RECORD);
  EXPECT_EQ(engine_controls.re_record.load(), 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog, PLAYER_RE_RECORD), 1);
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  playing_flag.store(1);
  Command(PLAYER_STOP);
  Advance_Virtual_Clock(200);
  ASSERT_EQ(modals.save_requests.size(), 1u);  // cancelled by the script: nothing written
  EXPECT_EQ(modals.save_requests[0].default_extension, "wav");
  EXPECT_TRUE(modals.save_requests[0].prompt_overwrite);
  // The table is released although the save was cancelled, so the recording does not outlive the
  // clean-up.
  EXPECT_EQ(record_chunks, nullptr);
  EXPECT_EQ(record_chunk_capacity, 0);
}

TEST_F(Engine_Control, ARunTheEngineEndsItselfIsNamedInTheTitleAndCleanedUp) {
  Scoped_Global<std::atomic<int>> keep_end(engine_status.end);
  Scoped_Global<std::atomic<int>> keep_title(engine_status.render_title);
  Open(K::player);
  // Makes this dialog the owner of the run. The reason is stored before the flag falls, so a
  // display tick that sees the flag at 0 finds the reason too.
  Note_Run_Started(dialog);
  engine_status.end.store(static_cast<int>(Engine_End::Queue_Underrun));
  engine_status.render_title.store(static_cast<int>(Engine_End::Queue_Underrun));
  playing_flag.store(0);
  // No STOP is sent: the display timer notices the end by itself, and one period is enough for the
  // title and the clean-up.
  Advance_Virtual_Clock(PLAYER_DISPLAY_PERIOD_MS);
  EXPECT_EQ(Title(), "OUTPUT QUEUE UNDERRUN - RESTART");
  EXPECT_EQ(project->Master_Volume, 9);
  EXPECT_FALSE(Run_Started_By(dialog));
}

TEST_F(Engine_Control, MovesAreStoredInTheDialogsSlot) {
  Open(K::player);
  Scoped_Global<Window_Rect> keep_slot(window_placement[SLOT_PLAYER]);
  Move_Window(dialog, 120, 90, 280, 445);
  EXPECT_EQ(window_placement[SLOT_PLAYER].X, 120);
  EXPECT_EQ(window_placement[SLOT_PLAYER].Y, 90);
  // Before the frame has set the handle (the move of the dialog's creation) nothing is kept.
  player_dialog = nullptr;
  Move_Window(dialog, 10, 20, 280, 445);
  EXPECT_EQ(window_placement[SLOT_PLAYER].X, 120);
  player_dialog = dialog;
}

TEST_F(Engine_Control, CloseReleasesTheBuffersHookAndHandleOnce) {
  Open(K::toolbox);
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  Send(MSG_CLOSE);
  EXPECT_FALSE(Is_Window(dialog));
  dialog = nullptr;
  EXPECT_EQ(cad_dialog, nullptr);
  EXPECT_EQ(player_hook, nullptr);
  EXPECT_EQ(capture_buffer, nullptr);
  EXPECT_EQ(output_queue, nullptr);
  EXPECT_EQ(record_chunks, nullptr);
  EXPECT_EQ(record_chunk_capacity, 0);
}

}  // namespace

namespace {

// WM_CLOSE and the WM_DESTROY after it both reach the close. Should a destroy of a closed
// dialog come late, after the next player dialog has opened, it must not take that one's
// buffers, hook or handle.
TEST_F(Engine_Control, ALateDestroyOfAClosedDialogLeavesTheNextDialogAlone) {
  Open(K::wav_player);
  const Window closed = dialog;
  Send(MSG_CLOSE);
  dialog = nullptr;
  EXPECT_EQ(wave_player_dialog, nullptr);
  Open(K::player);
  ASSERT_NE(capture_buffer, nullptr);
  ASSERT_NE(player_hook, nullptr);
  for (const Message_Id late : {MSG_DESTROY, MSG_CLOSE}) {
    LResult result = 0;
    // Called directly, since the closed window can no longer be sent messages. Its handle belongs
    // to no open dialog, so neither message may release what the player dialog now holds in the
    // same globals.
    Player_Engine_Message(K::wav_player, closed, late, 0, 0, result);
    EXPECT_NE(capture_buffer, nullptr) << late;
    EXPECT_NE(output_queue, nullptr) << late;
    EXPECT_NE(player_hook, nullptr) << late;
    EXPECT_EQ(player_dialog, dialog) << late;
    EXPECT_TRUE(Is_Window(dialog)) << late;
  }
}

}  // namespace

#include "platform/drawing.h"
#include "support/picture_pixels.h"

namespace {

TEST_F(Engine_Control, DebugStatusLinesAreDrawnOnTheFrameNotOnThePlayerDialog) {
  Scoped_Global<int> keep_debug(wasapi_debug, 1);
  // A class stays registered after its window is gone, so a repeated run in one process must not
  // register it again.
  if (!Is_Class_Registered("Status_Lines_Frame")) {
    ASSERT_TRUE(Register_Window_Class({"Status_Lines_Frame", &Def_Window_Proc}));
  }
  Window frame = Create_Window("Status_Lines_Frame", "frame", STYLE_OVERLAPPED_WINDOW | STYLE_VISIBLE,
                               0, 0, 700, 300, nullptr);
  ASSERT_NE(frame, nullptr);
  // A child over the whole client area, as the MDI client lies over the frame's.
  Window cover = Create_Window("Status_Lines_Frame", "", STYLE_CHILD | STYLE_VISIBLE, 0, 0, 700, 300, frame);
  ASSERT_NE(cover, nullptr);
  frame_window = frame;
  Open(K::player);
  Move_Window(frame, 0, 0, 700, 300, true);  // the player put the frame beside itself
  Pump_Messages();
  // Both pictures are taken before any line is posted: the frame's area must begin empty, or
  // pixels found later would prove nothing, and the dialog's is kept for comparison.
  const Bitmap dialog_before = Window_Picture(dialog);
  ASSERT_EQ(Drawn_Pixels(Window_Picture(frame), {0, 0, 600, 60}), 0);

  Clear_Status_Lines();
  Note_Run_Started(dialog);
  playing_flag.store(1);
  // The first argument picks the column, 2 or 300, and the second the row, 10 or 30. So (0, 0)
  // lands at (2, 10) and (1, 1) at (300, 30).
  Post_Status_Line(0, 0, "Initialize S_OK");  // capture thread, first step
  Post_Status_Line(1, 1, "GetDevice S_OK");   // render thread, second step
  // The lines have to appear without a paint message to the frame, so the count is taken before
  // the display tick and compared after it.
  const std::uint64_t frame_paints = Paint_Messages_Sent(frame);
  Advance_Virtual_Clock(PLAYER_DISPLAY_PERIOD_MS);
  EXPECT_EQ(Paint_Messages_Sent(frame), frame_paints) << "drawing is not painting";
  const Bitmap frame_after = Window_Picture(frame);
  EXPECT_GT(Drawn_Pixels(frame_after, {2, 10, 100, 26}), 0) << "capture line at (2, 10)";
  EXPECT_GT(Drawn_Pixels(frame_after, {300, 30, 400, 46}), 0) << "render line at (300, 30)";
  EXPECT_EQ(Drawn_Pixels(frame_after, {2, 30, 100, 46}), 0);
  EXPECT_EQ(Window_Picture(dialog).pixels, dialog_before.pixels) << "nothing drawn over the dialog";

  playing_flag.store(0);
  Note_Run_Finished(dialog);
  Clear_Status_Lines();
  Destroy_Window(frame);
}

}  // namespace
