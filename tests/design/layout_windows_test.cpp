// The layout windows: pane rectangles, line clamping, and split-line drags in a real MDI
// frame, with the positions they leave in the split slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "app/frame_window.h"
#include "design/channel_panes.h"
#include "design/channel_store.h"
#include "design/layout_windows.h"
#include "design/pane_state.h"
#include "platform/cursors.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "records/window_rect.h"
#include "support/picture_pixels.h"
#include "support/scoped_global.h"

namespace {

// Finds a pane by its number, which counts from 1. A pane the layout does not have gives -1 on all
// sides, which equals none of the rectangles expected here.
Rect Pane_Rect(const std::vector<Pane_Placement>& panes, int pane) {
  for (const Pane_Placement& p : panes)
    if (p.pane == pane) return p.rect;
  return {-1, -1, -1, -1};
}

TEST(Layout_Rects, TheBbmSubColumnIsHalvedWithATwoPixelGap) {
  // The order is x1, x2, y1, y2. This layout has a single horizontal line, so y2 stays 0.
  const Split_Lines lines{400, 701, 300, 0};
  const auto panes = Layout_Pane_Rects(Layout_Kind::bbm_5_2, 1000, 700, lines);
  ASSERT_EQ(panes.size(), 7u);
  // The middle column is 701 - 400 = 301 wide, so pane 5 gets 150 from x1 + 1 and ends at 551.
  // Pane 7 starts 2 further on and takes the remaining 148 up to x2.
  EXPECT_EQ(Pane_Rect(panes, 5), (Rect{401, 302, 551, 699}));  // m = 301 / 2 = 150
  EXPECT_EQ(Pane_Rect(panes, 7), (Rect{553, 302, 701, 699}));  // m - 2 wide
  // The right column starts at x2 + 3, unlike the others, which start one pixel after their line.
  EXPECT_EQ(Pane_Rect(panes, 3), (Rect{704, 1, 999, 299}));
}

TEST(Layout_Rects, SevenTwoSplitsTheOuterColumnsTwice) {
  // The rows are cut at 200 and 450. A pane below a line starts 2 after it and one above ends 1
  // before it, so pane 8 runs from 202 to 449 and pane 4 from 452 to 699.
  const Split_Lines lines{300, 600, 200, 450};
  const auto panes = Layout_Pane_Rects(Layout_Kind::bbm_7_2, 900, 700, lines);
  ASSERT_EQ(panes.size(), 9u);
  EXPECT_EQ(Pane_Rect(panes, 8), (Rect{1, 202, 299, 449}));
  EXPECT_EQ(Pane_Rect(panes, 4), (Rect{1, 452, 299, 699}));
  EXPECT_EQ(Pane_Rect(panes, 9), (Rect{603, 202, 899, 449}));
  EXPECT_EQ(Pane_Rect(panes, 6), (Rect{603, 452, 899, 699}));
  EXPECT_EQ(Pane_Rect(panes, 5).bottom, 699);  // the sub column spans both lower rows
}

TEST(Layout_Rects, PanesWhoseLinesCrossAreSizedZero) {
  // x1 lies right of x2 and y1 below y2, so plain subtraction would give negative sizes. Those
  // have to become 0, since a window cannot be created or moved with them.
  const Split_Lines crossed{600, 300, 400, 200};
  for (const Pane_Placement& p : Layout_Pane_Rects(Layout_Kind::bbm_7_2, 900, 700, crossed)) {
    EXPECT_GE(p.rect.Width(), 0) << p.pane;
    EXPECT_GE(p.rect.Height(), 0) << p.pane;
  }
  EXPECT_EQ(Pane_Rect(Layout_Pane_Rects(Layout_Kind::bbm_7_2, 900, 700, crossed), 2).Width(), 0);
}

struct Clamp_Case {
  Layout_Kind kind;
  Split_Lines in;
  int width, height;
  Split_Lines out;
};

TEST(Layout_Rects, LinesAreClampedOneByOneTheUpperBoundFirst) {
  // Each line is kept 50 from either edge: 520 - 50 = 470 at the far side, and 0 becomes 50 at the
  // near side. In an extent of 80 both bounds cannot hold, and the upper one wins, 80 - 50 = 30.
  // Lines are not compared with each other, so x1 = 500 and x2 = 400 stay crossed.
  const Clamp_Case cases[] = {
      {Layout_Kind::stereo, {500, 0, 0, 0}, 520, 300, {470, 0, 0, 0}},
      {Layout_Kind::bbm_5_2, {0, 800, 290, 0}, 1000, 700, {50, 800, 290, 0}},
      {Layout_Kind::quadro, {500, 0, 400, 0}, 80, 90, {30, 0, 40, 0}},  // below 100: extent - 50
      {Layout_Kind::bbm_7_2, {500, 400, 600, 900}, 1000, 700, {500, 400, 600, 650}},
  };
  for (const Clamp_Case& c : cases) {
    const Split_Lines got = Clamp_Split_Lines(c.kind, c.in, c.width, c.height);
    EXPECT_EQ(got.x1, c.out.x1);
    EXPECT_EQ(got.x2, c.out.x2);
    EXPECT_EQ(got.y1, c.out.y1);
    EXPECT_EQ(got.y2, c.out.y2);
  }
}

// ---- Real windows ----------------------------------------------------------------------

Window test_client = nullptr;

// The MDI client is created while the frame itself is being created, since the default procedure
// needs it for the messages that follow. It starts with no size. The handle is a global because
// the procedure has no other way to pass it to the fixture.
LResult Layout_Frame_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_CREATE) {
    Mdi_Client_Params p{nullptr, 40};
    test_client = Create_Window(MDI_CLIENT_CLASS, nullptr, STYLE_CHILD | STYLE_VISIBLE, 0, 0, 0, 0, w,
                                nullptr, 0, reinterpret_cast<LParam>(&p));
    return 0;
  }
  return Def_Frame_Proc(w, test_client, m, wp, lp);
}

// Opens the program's own layout and pane windows inside a real frame. The guards are members, so
// the saved placements and the client handle return only after TearDown has destroyed the windows
// that still use them.
class Layout_Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both sets of classes have to be registered before the first window of their kind is created.
    Register_Window_Class({"Layout_Test_Frame", &Layout_Frame_Proc});
    ASSERT_GT(Register_Window_Classes(), 0);  // the layout and pane classes of the program
    frame = Create_Window("Layout_Test_Frame", "frame", STYLE_OVERLAPPED_WINDOW, 0, 0, 1400, 1000, nullptr);
    ASSERT_NE(frame, nullptr);
    Show_Window(frame, SHOW_SHOW);
    // The layout windows open inside mdi_client, so it must be set before a test calls one of the
    // Open functions.
    mdi_client = test_client;
  }
  void TearDown() override {
    // The layout windows go before the frame that contains them. The pane handles are cleared
    // afterwards so that the next test cannot take a dead one for an open pane, and pumping
    // empties the queue of messages left behind.
    for (Window* w : {&splitter_window, &splitter1_window, &splitter2_window, &splitter3_window,
                      &splitter4_window, &splitter5_window})
      if (*w) Mdi_Destroy(w);
    Destroy_Window(frame);
    for (Window& p : pane_windows) p = nullptr;
    Pump_Messages();
  }

  Rect Pane_In(Window layout, int pane) {
    // Panes are numbered from 1, the array from 0.
    const Rect r = Get_Window_Rect(pane_windows[pane - 1]);
    (void)layout;
    return r;
  }
  // The message is handled before this returns. What the handler posts, such as the size message
  // after a release, waits until Pump_Messages.
  void Send(Window w, Message_Id m, int x, int y, WParam flags) {
    Send_Message(w, m, flags, Make_LParam(x, y));
  }

  Window frame = nullptr;
  Scoped_Global<Window> keep_client{mdi_client};
  Scoped_Global<int> keep_usable_width{usable_width, 1900};
  Scoped_Global<int> keep_usable_height{usable_height, 1000};
  // Each layout uses two neighbouring slots: its own placement first, then its split lines, with
  // x1 in X, y1 in Y and x2 in Width.
  Scoped_Global<Window_Rect> keep_stereo{window_placement[SLOT_SPLITTER1]};
  Scoped_Global<Window_Rect> keep_stereo_split{window_placement[SLOT_SPLITTER1 + 1]};
  Scoped_Global<Window_Rect> keep_72{window_placement[SLOT_SPLITTER4]};
  Scoped_Global<Window_Rect> keep_72_split{window_placement[SLOT_SPLITTER4 + 1]};
  Scoped_Global<Window_Rect> keep_22{window_placement[SLOT_SPLITTER5]};
  Scoped_Global<Window_Rect> keep_22_split{window_placement[SLOT_SPLITTER5 + 1]};
};

TEST_F(Layout_Windows, DraggingTheStereoLineStoresItAndLaysThePanesOutOnRelease) {
  window_placement[SLOT_SPLITTER1] = {0, 0, 900, 500};
  // The stereo layout uses x1 = 500 alone. The other numbers are there to show that a drag leaves
  // them as they are.
  window_placement[SLOT_SPLITTER1 + 1] = {500, 450, 600, 20};
  Open_Splitter1();
  ASSERT_NE(splitter1_window, nullptr);
  ASSERT_NE(pane_windows[0], nullptr);
  ASSERT_NE(pane_windows[2], nullptr);
  EXPECT_EQ(pane_windows[1], nullptr);
  EXPECT_EQ(Get_Window_Rect(pane_windows[0]).right, 1 + 498);  // x1 - 2 wide from x = 1
  // One pixel beside the line still grabs it.
  Send(splitter1_window, MSG_LBUTTONDOWN, 501, 100, MOUSE_LBUTTON);
  EXPECT_EQ(Get_Cursor(), Cursor_Kind::Size_West_East);
  Send(splitter1_window, MSG_MOUSEMOVE, 420, 130, MOUSE_LBUTTON);
  Send(splitter1_window, MSG_MOUSEMOVE, 380, 130, MOUSE_LBUTTON);
  // The slot follows each mouse move, while the panes keep their old rectangles until the button
  // is released.
  EXPECT_EQ(window_placement[SLOT_SPLITTER1 + 1].X, 380);  // written on every step
  EXPECT_EQ(window_placement[SLOT_SPLITTER1 + 1].Y, 450);  // the stereo window has no y1
  Send(splitter1_window, MSG_LBUTTONUP, 380, 130, 0);
  Pump_Messages();  // the posted size message lays the panes out
  // Pane 1 is x1 - 2 = 378 wide from 1, and pane 3 starts at x1 + 1 = 381.
  EXPECT_EQ(Get_Window_Rect(pane_windows[0]).right, 1 + 378);
  EXPECT_EQ(Get_Window_Rect(pane_windows[2]).left, 381);
  // The release's posted size message does not shrink the window's own slot to nothing.
  EXPECT_GT(window_placement[SLOT_SPLITTER1].Width, 100);
}

TEST_F(Layout_Windows, ACrossingPressDragsBothLinesAndModifiersOnlySetTheCursor) {
  window_placement[SLOT_SPLITTER5] = {0, 0, 900, 600};
  window_placement[SLOT_SPLITTER5 + 1] = {500, 300, 600, 500};
  Open_Splitter5();
  ASSERT_NE(splitter5_window, nullptr);
  EXPECT_NE(pane_windows[4], nullptr);  // SB and SB2 at their channel's entries
  EXPECT_NE(pane_windows[6], nullptr);
  EXPECT_EQ(pane_windows[3], nullptr);
  EXPECT_EQ(pane_windows[5], nullptr);
  // A move with the button flag but no press before it must not start a drag, or the first line
  // would already have left 500.
  Send(splitter5_window, MSG_MOUSEMOVE, 450, 250, MOUSE_LBUTTON | MOUSE_SHIFT);  // no press yet
  // The point lies on both lines at once, so each following move sets x1 and y1 together.
  Send(splitter5_window, MSG_LBUTTONDOWN, 500, 300, MOUSE_LBUTTON);
  // With Control held the line stays at 500, but the drag is not ended: the next plain move takes
  // it to 450.
  Send(splitter5_window, MSG_MOUSEMOVE, 450, 250, MOUSE_LBUTTON | MOUSE_CONTROL);
  EXPECT_EQ(window_placement[SLOT_SPLITTER5 + 1].X, 500);
  Send(splitter5_window, MSG_MOUSEMOVE, 450, 250, MOUSE_LBUTTON);
  EXPECT_EQ(window_placement[SLOT_SPLITTER5 + 1].X, 450);
  EXPECT_EQ(window_placement[SLOT_SPLITTER5 + 1].Y, 250);
  Send(splitter5_window, MSG_LBUTTONUP, 450, 250, 0);
  Pump_Messages();
  // The upper panes end 2 before the new y1 = 250, so 248 high from 1.
  EXPECT_EQ(Get_Window_Rect(pane_windows[0]).bottom, 1 + 248);
  EXPECT_EQ(Get_Window_Rect(pane_windows[6]).left, 451);
}

TEST_F(Layout_Windows, ReopeningStartsFromTheDraggedLinesClampedToTheNewSize) {
  window_placement[SLOT_SPLITTER4] = {0, 0, 1000, 800};
  window_placement[SLOT_SPLITTER4 + 1] = {500, 400, 600, 500};
  Open_Splitter4();
  ASSERT_NE(splitter4_window, nullptr);
  // This layout fills all the pane entries.
  for (Window p : pane_windows) EXPECT_NE(p, nullptr);
  Send(splitter4_window, MSG_LBUTTONDOWN, 600, 40, MOUSE_LBUTTON);  // the second vertical
  // Only x2 moves; x1 stays at 500 because the press at 600 was clear of it.
  Send(splitter4_window, MSG_MOUSEMOVE, 950, 40, MOUSE_LBUTTON);
  Send(splitter4_window, MSG_LBUTTONUP, 950, 40, 0);
  Pump_Messages();
  EXPECT_EQ(window_placement[SLOT_SPLITTER4 + 1].Width, 950);
  EXPECT_EQ(window_placement[SLOT_SPLITTER4 + 1].X, 500);
  Mdi_Destroy(&splitter4_window);
  Pump_Messages();
  for (Window p : pane_windows) EXPECT_EQ(p, nullptr);  // the panes went with their window
  // The window gets narrower while the split slot still says 950, which lies outside the new
  // client area.
  window_placement[SLOT_SPLITTER4].Width = 700;
  Open_Splitter4();
  ASSERT_NE(splitter4_window, nullptr);
  const int cw = Get_Client_Rect(splitter4_window).Width();
  // The right column starts at x2 + 3, and x2 is limited to cw - 50 for the layout alone.
  EXPECT_EQ(Get_Window_Rect(pane_windows[2]).left, cw - 50 + 3);  // x2 brought to cw - 50
  EXPECT_EQ(window_placement[SLOT_SPLITTER4 + 1].Width, 950);     // the slot keeps the drag
}

}  // namespace

namespace {

TEST_F(Layout_Windows, AnInvalidatedLayoutWindowDrawsAgainThePanesThatLostTheirPicture) {
  Create_Frame_GDI_Objects();
  // Zeroed records (lazily): the panes draw their raster and caption.
  Channel_Record* record = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
  Channel_Record* working = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
  ASSERT_NE(record, nullptr);
  ASSERT_NE(working, nullptr);
  // The panes draw from the stored record as well as from the working copy, so both pointers are
  // set before the window opens.
  Scoped_Global<Channel_Record*> keep_record{channel_records[0], record};
  Scoped_Global<Channel_Record*> keep_working{work_channel, working};
  Scoped_Global<int> keep_raster{show_raster, 1};
  window_placement[SLOT_SPLITTER1] = {0, 0, 900, 500};
  window_placement[SLOT_SPLITTER1 + 1] = {500, 450, 600, 20};
  Open_Splitter1();
  ASSERT_NE(pane_windows[0], nullptr);
  const Window pane = pane_windows[0];
  Pump_Messages();
  const Bitmap drawn = Window_Picture(pane);
  // A picture with real content is needed here; otherwise the comparison at the end would also
  // hold between two empty ones.
  ASSERT_GT(Drawn_Pixels(drawn), 100);

  // While the flag is set, a pane that is repainted gets its background only, so this repaint
  // wipes the picture.
  playing_flag.store(1);  // uncovered while audio runs: only the background shows
  Invalidate_Window(pane, nullptr, true);
  Pump_Messages();
  EXPECT_EQ(Drawn_Pixels(Window_Picture(pane)), 0);
  playing_flag.store(0);
  // Only the layout window is invalidated, not the pane. It has to pass the repaint on to the pane
  // that was left empty, and the result must match the first picture pixel for pixel.
  Invalidate_Window(splitter1_window, nullptr, true);  // as the clean-up after STOP does
  Pump_Messages();
  EXPECT_EQ(Window_Picture(pane).pixels, drawn.pixels);

  // The panes read the records while painting, so the window is destroyed and the queue emptied
  // before the memory is freed. The guards put the old pointers back at the end of the test.
  Mdi_Destroy(&splitter1_window);
  Pump_Messages();
  std::free(record);
  std::free(working);
}

}  // namespace
