#pragma once
// Real pane windows ("Pane 1" .. "Pane 9" with the program's procedures) inside a hidden
// host window, a stored record per pane, and the mouse gestures a user makes, sent as the
// layer delivers them. The panes' shared state is put back after each test.
#include <gtest/gtest.h>

#include <string>

#include "app/frame_window.h"
#include "design/channel_panes.h"
#include "design/design_fixture.h"
#include "design/pane_state.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "support/scoped_global.h"

class Pane_Test : public Design_Test {
 protected:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 300;

  void SetUp() override {
    Design_Test::SetUp();
    ASSERT_GT(Register_Window_Classes(), 0);  // the program's own "Pane n" classes
    if (!Is_Class_Registered("Pane_Test_Host"))
      Register_Window_Class({"Pane_Test_Host", &Def_Window_Proc});
    host = Create_Window("Pane_Test_Host", "host", 0, 0, 0, 1200, 800, nullptr);
    ASSERT_NE(host, nullptr);
    edit_tool = TOOL_DRAW;
    drag_state = Drag_State{};
    ghost_drawn = 0;
    Open_Pane(CHANNEL_FL);
    active_channel = CHANNEL_FL;
    Load_Channel(CHANNEL_FL);
    edit_tool = TOOL_DRAW;
  }

  void TearDown() override {
    End_Pane_Gesture();
    Destroy_Window(host);
    for (Window& w : pane_windows) w = nullptr;
    Design_Test::TearDown();
  }

  // A pane of `channel` with a stored record of its channel's defaults.
  Window Open_Pane(int channel) {
    Use_Channels({channel});
    Window w = Create_Window(("Pane " + std::to_string(channel)).c_str(), "Child", STYLE_CHILD | STYLE_VISIBLE,
                             0, 0, kWidth, kHeight, host);
    pane_windows[channel - 1] = w;
    return w;
  }
  Window Pane_Of(int channel) const { return pane_windows[channel - 1]; }
  Channel_Record& Stored(int channel = CHANNEL_FL) { return *channel_records[channel - 1]; }

  void Send(Message_Id m, int x, int y, WParam flags = 0, int channel = CHANNEL_FL) {
    Send_Message(Pane_Of(channel), m, flags, Make_LParam(x, y));
  }
  void Move(int x, int y, int channel = CHANNEL_FL) { Send(MSG_MOUSEMOVE, x, y, MOUSE_LBUTTON, channel); }
  void Down(int x, int y, int channel = CHANNEL_FL) { Send(MSG_LBUTTONDOWN, x, y, MOUSE_LBUTTON, channel); }
  void Up(int x, int y, int channel = CHANNEL_FL) { Send(MSG_LBUTTONUP, x, y, 0, channel); }
  void Click(int x, int y, int channel = CHANNEL_FL) {
    Down(x, y, channel);
    Up(x, y, channel);
  }
  void Double_Click(int x, int y, int channel = CHANNEL_FL) {
    Click(x, y, channel);
    Send(MSG_LBUTTONDBLCLK, x, y, MOUSE_LBUTTON, channel);
    Up(x, y, channel);
  }
  void Right(int x, int y, int channel = CHANNEL_FL) { Send(MSG_RBUTTONDOWN, x, y, MOUSE_RBUTTON, channel); }

  // What the toolbox's palette does, then a click in the pane.
  void Arm(int kind) {
    drag_state.Armed_Kind = kind;
    drag_state.Armed = 1;
    drag_state.Wire_Pending = 0;
    edit_tool = TOOL_DRAW;
  }
  void Place(int kind, int x, int y) {
    Arm(kind);
    Move(x, y);
    Click(x, y);
  }
  void Draw_Wire(int x1, int y1, int x2, int y2) {
    edit_tool = TOOL_DRAW;
    Down(x1, y1);
    Move((x1 + x2) / 2, (y1 + y2) / 2);
    Move(x2, y2);
    Up(x2, y2);
  }

  const Element_Geometry& Element(int i, int channel = CHANNEL_FL) { return Stored(channel).Geometry[i]; }

  Window host = nullptr;
  Scoped_Global<int> keep_tool{edit_tool};
  Scoped_Global<int> keep_active{active_channel};
  Scoped_Global<Drag_State> keep_drag{drag_state};
  Scoped_Global<int> keep_ghost{ghost_drawn};
  Scoped_Global<int> keep_selected{selected_element};
  Scoped_Global<int> keep_modal{modal_dialog_open};
  Scoped_Global<int> keep_nodes{show_nodes};
  Scoped_Global<int> keep_raster{show_raster};
  Scoped_Global<int> keep_bass{bass_mode};
};
