#include "players/player_display.h"

#include <string>

#include "engine/engine_controls.h"
#include "engine/engine_status.h"
#include "players/engine_status_texts.h"
#include "engine/level_meters.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"

namespace {

struct Display_State {
  Window run_dialog = nullptr;       // the dialog whose run has not been cleaned up yet
  std::uint32_t texts_seen = 0;      // engine_status.updates at the last text refresh
  std::string record_title;          // last Re-Record title shown
  int status_lines_drawn = 0;
  std::string card_lines_drawn;  // the card's lines as last drawn, joined
  bool render_title_shown = false;  // the failed render side's title is up
};
Display_State state;

Pen Pen_For(Meter_Pen pen) {
  if (pen == Meter_Pen::Default) return Create_Pen(Line_Style::Solid, 1, Make_Colour(0, 0, 0));
  const Meter_Pen_Colour c = Meter_Pen_RGB(pen);
  return Create_Pen(Line_Style::Solid, 5, Make_Colour(c.r, c.g, c.b));
}

void Draw_Lines(Drawing_Context* dc, const std::vector<Meter_Line>& lines) {
  for (const Meter_Line& line : lines) {
    dc->Select_Pen(Pen_For(line.pen));
    dc->Move_To(line.x0, line.y0);
    dc->Line_To(line.x1, line.y1);
  }
}

// Takes what the engine published for one meter and draws it into its control.
void Draw_Meter(Window dialog, int control_id, Meter_Mailbox& box, bool outputs) {
  const int n = outputs ? OUTPUT_METER_BARS : INPUT_METER_BARS;
  float levels[OUTPUT_METER_BARS] = {};
  bool erase = false;
  if (!Take_Meter_Levels(box, n, levels, erase)) return;
  Window control = Get_Dialog_Item(dialog, control_id);
  if (!control) return;
  Drawing_Context* dc = Get_DC(control);
  if (!dc) return;
  const Rect r = Get_Client_Rect(control);
  if (erase) dc->Fill_Rect(r, Create_Solid_Brush(Get_System_Colour(COLOUR_BUTTON_FACE)));
  if (outputs) {
    Meter_Port_Groups groups;
    for (int i = 0; i < 2; ++i) {
      groups.sub_ports[i] = sub_ports[i];
      groups.sub_cabs_ports[i] = sub_cabs_ports[i];
    }
    for (int i = 0; i < 4; ++i) groups.rear_ports[i] = rear_ports[i];
    Draw_Lines(dc, Build_Output_Meter_Lines(levels, groups, r.left, r.top, r.right, r.bottom));
  } else {
    Draw_Lines(dc, Build_Input_Meter_Lines(levels, r.left, r.top, r.right, r.bottom));
  }
  Release_DC(control, dc);
}

void Refresh_Engine_Texts(Window dialog) {
  const std::uint32_t updates = engine_status.updates.load(std::memory_order_acquire);
  if (updates == state.texts_seen) return;
  state.texts_seen = updates;
  for (const Control_Text& t : Engine_Status_Texts(engine_status))
    if (Get_Dialog_Item_Text(dialog, t.control) != t.text)
      Set_Dialog_Item_Text(dialog, t.control, t.text.c_str());
}

// The set-up steps of the audio threads and the card's counters, drawn on the frame window
// (over its MDI client) side by side, capture at x = 2 and render at x = 300.
void Draw_Lines_Of(const std::vector<Status_Line>& lines) {
  Drawing_Context* dc = Get_DC(frame_window);
  if (!dc) return;
  for (const Status_Line& line : lines) dc->Text_Out(line.x, line.y, line.text);
  Release_DC(frame_window, dc);
}

void Draw_Status_Lines() {
  if (wasapi_debug != 1 || !frame_window) return;
  const std::vector<Status_Line> lines = Ready_Status_Lines();
  if (static_cast<int>(lines.size()) != state.status_lines_drawn) {
    state.status_lines_drawn = static_cast<int>(lines.size());
    Draw_Lines_Of(lines);
  }
  // The card's counters change while it plays: drawn again whenever their text does.
  const std::vector<Status_Line> card = Card_Status_Lines(engine_status);
  std::string joined;
  for (const Status_Line& line : card) joined += line.text + "\n";
  if (joined == state.card_lines_drawn) return;
  state.card_lines_drawn = joined;
  Draw_Lines_Of(card);
}

}  // namespace

void Note_Run_Started(Window dialog) {
  state.run_dialog = dialog;
  state.record_title.clear();
  state.status_lines_drawn = 0;
  state.card_lines_drawn.clear();
  state.render_title_shown = false;
  state.texts_seen = engine_status.updates.load();
}

void Note_Run_Finished(Window dialog) {
  if (state.run_dialog == dialog) state.run_dialog = nullptr;
}

bool Run_Started_By(Window dialog) { return dialog && state.run_dialog == dialog; }

void Player_Display_Tick(Player_Dialog_Kind kind, Window dialog) {
  Draw_Meter(dialog, PLAYER_INPUT_METER, input_meter_mailbox, false);
  Draw_Meter(dialog, PLAYER_OUTPUT_METER, output_meter_mailbox, true);
  if (!Run_Started_By(dialog)) return;
  Refresh_Engine_Texts(dialog);
  Draw_Status_Lines();
  if (kind == Player_Dialog_Kind::toolbox) {
    const std::string title = Re_Record_Title(engine_status);
    if (!title.empty() && title != state.record_title) {
      state.record_title = title;
      Set_Window_Text(dialog, title.c_str());
    }
  }
  // A failed render side does not end the run (capture goes on until STOP): its title,
  // with what the card did, shows at once.
  if (!state.render_title_shown && engine_status.render_title.load() != 0) {
    state.render_title_shown = true;
    Set_Window_Text(dialog, Engine_Status_Title_With_Card(engine_status).c_str());
  }
  Finish_Run_Ended_By_Itself(kind, dialog);
}

void Finish_Run_Ended_By_Itself(Player_Dialog_Kind kind, Window dialog) {
  if (!Run_Started_By(dialog)) return;
  if (playing_flag.load(std::memory_order_acquire) != 0) return;
  // Not playing, yet neither STOP nor a recall is on its way: the engine ended the run.
  const Player_Dialog_Traits& traits = Player_Traits(kind);
  if (Timer_Exists(dialog, static_cast<std::uintptr_t>(traits.cleanup_timer)) ||
      Timer_Exists(dialog, static_cast<std::uintptr_t>(traits.recall_timer)))
    return;
  const std::string title = Engine_Status_Title_With_Card(engine_status);
  if (!title.empty()) Set_Window_Text(dialog, title.c_str());
  Finish_Stop(kind, dialog);
}
