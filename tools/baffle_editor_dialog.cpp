/*
 * Lets the user edit the baffle outline, drivers and microphone with the mouse, and the model
 * settings through controls. The dialog procedure passes mouse messages to Mouse, which converts
 * pixels to raster points and acts by Edit_Mode, and control notifications to Command. Changes go
 * straight into diffraction_record, the driver record and the shared model globals, from which
 * Redraw_Canvas paints. In move mode a press picks an item, pointer moves drag it and a release
 * drops it, with the moving variables carrying the choice between messages. MSG_INITDIALOG has to
 * come first, because it fetches the control handles.
 */
#include "tools/baffle_editor_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "records/decimal_text.h"
#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/print_window.h"
#include "records/record_text.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/baffle_presets.h"
#include "tools/diffraction_plot.h"

// The node, driver or microphone being dragged; -1 means none. The first two hold an index, while
// moving_mike holds 1. Pick sets one of them, and Move_Picked clears it on release.
std::int32_t moving_node = -1;
std::int32_t moving_driver = -1;
std::int32_t moving_mike = -1;
Window baffle_canvas = nullptr;
Window edge_legend = nullptr;
Window mike_distance_bar = nullptr;

namespace {

constexpr float kFarAway = 999999;

// Needs a non-null record: the dialog procedure returns at once when there is none, so the helpers
// here do not check again.
Diffraction_Record& Record() { return *diffraction_record; }

void Caption(Window dialog, const char* format, float x, float y) {
  char text[128];
  std::snprintf(text, sizeof text, format, x, y);
  Set_Window_Text(dialog, text);
}

void Caption_With_Count(Window dialog, const char* format, float x, float y, int n) {
  char text[128];
  std::snprintf(text, sizeof text, format, x, y, n);
  Set_Window_Text(dialog, text);
}

void Warn(const char* text) { Show_Warning(frame_window, text); }

// The raster goes first because it fills the whole canvas. That also removes any edge elements
// painted earlier.
void Redraw_Canvas() {
  Draw_Baffle_Raster(baffle_canvas);
  Draw_Baffle(baffle_canvas);
}

// Driver 2's read-out has three forms, each where it has always been used.
enum class Driver_2_Text { opening, moving, raster };

void Show_Driver_2_Position(Window dialog, Driver_2_Text form) {
  const float cm = Raster_Centimetres();
  const Baffle_Driver& d = Record().Drivers[1];
  const char* format = form == Driver_2_Text::opening  ? "Driver 2 X=%.1f, Y=%.1f"
                       : form == Driver_2_Text::moving ? "Driver 2 X=%.1f, Y=%.1f [cm]"
                                                       : "Driver 2 X=%.2f, Y=%.2f";
  char text[96];
  std::snprintf(text, sizeof text, format, d.X * cm, d.Y * cm);
  Set_Dialog_Item_Text(dialog, IDC_BAFFLE_DRIVER_2_TEXT, text);
}

// The stored distance is in centimetres and the text in metres: 250 reads as "2.50m".
void Show_Mike_Distance(Window dialog) {
  char text[32];
  const float cm = TQ_Driver_Data ? TQ_Driver_Data->dr.Mike_Distance : 0;
  std::snprintf(text, sizeof text, "%.2fm", cm * 0.01f);
  Set_Dialog_Item_Text(dialog, IDC_BAFFLE_MIKE_DISTANCE, text);
}

void Show_Edit_Float(Window dialog, int id, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  Set_Dialog_Item_Text(dialog, id, text);
}

// The edit's text, at most `characters` of it.
std::string Edit_Text(Window dialog, int id, std::size_t characters) {
  char text[32] = {};
  Get_Dialog_Item_Text(dialog, id, text, std::min(characters + 1, sizeof text));
  return text;
}

float Edit_Number(Window dialog, int id, std::size_t characters) {
  const std::string text = Edit_Text(dialog, id, characters);
  return static_cast<float>(Decimal_Text_Double(text.c_str(), text.size() + 1));
}

struct Choice {
  int id;
  std::int32_t value;
  const char* caption;  // nullptr: none
};

// Checks the chosen box of a group and unchecks the others.
void Check_Only(Window dialog, const Choice* group, int count, int chosen_id) {
  for (int i = 0; i < count; ++i)
    Check_Dialog_Button(dialog, group[i].id, group[i].id == chosen_id ? 1 : 0);
}

const Choice kEdgeChoices[] = {{IDC_BAFFLE_SQUARE, EDGE_TYPE_SQUARE, nullptr},
                               {IDC_BAFFLE_BEVEL, EDGE_TYPE_BEVEL, nullptr},
                               {IDC_BAFFLE_ROUND, EDGE_TYPE_ROUND, nullptr}};
const Choice kModeChoices[] = {{IDC_BAFFLE_ADD, EDIT_MODE_ADD, "ADDING NODE"},
                               {IDC_BAFFLE_INSERT, EDIT_MODE_INSERT, "INSERTING NODE"},
                               {IDC_BAFFLE_DELETE, EDIT_MODE_DELETE, "DELETING NODE"},
                               {IDC_BAFFLE_MOVE, EDIT_MODE_MOVE, "MOVING NODE"}};

// Gives 0 for a value outside the group; Check_Only then finds no match and leaves the whole group
// unchecked.
int Id_Of(const Choice* group, int count, std::int32_t value) {
  for (int i = 0; i < count; ++i)
    if (group[i].value == value) return group[i].id;
  return 0;
}

void Set_Move_Mode(Window dialog) {
  Record().Edit_Mode = EDIT_MODE_MOVE;
  Check_Only(dialog, kModeChoices, 4, IDC_BAFFLE_MOVE);
}

// Enabled flags by the driver configuration: 0 driver 1 only, 1 or 2 drivers 1 and 2,
// 3 all four; other values leave them.
void Enable_Drivers(std::int32_t configuration) {
  // Each row lists four drivers, so raising BAFFLE_DRIVERS past four needs wider rows.
  static const std::int32_t kEnabled[4][4] = {
      {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 1}};
  if (configuration < 0 || configuration > 3) return;
  for (int i = 0; i < BAFFLE_DRIVERS; ++i)
    Record().Drivers[i].Enabled = kEnabled[configuration][i];
}

void Init_Dialog(Window dialog) {
  Diffraction_Record& r = Record();
  r.Edit_Mode = EDIT_MODE_MOVE;
  baffle_canvas = Get_Dialog_Item(dialog, IDC_BAFFLE_CANVAS);
  edge_legend = Get_Dialog_Item(dialog, IDC_BAFFLE_EDGE_LEGEND);
  mike_distance_bar = Get_Dialog_Item(dialog, IDC_BAFFLE_MIKE_BAR);
  Set_Dialog_Item_Text(dialog, IDC_BAFFLE_RASTER, Field_Text(r.Raster, RASTER_TEXT_SIZE).c_str());
  // The range is set before the position, since a scroll bar limits a position to its current
  // range.
  Scroll_Set_Range(mike_distance_bar, MIKE_DISTANCE_MIN, MIKE_DISTANCE_MAX, false);
  if (TQ_Driver_Data) {
    Driver_Record& d = *TQ_Driver_Data;
    Scroll_Set_Position(mike_distance_bar, static_cast<int>(d.dr.Mike_Distance), true);
    Show_Mike_Distance(dialog);
    Set_Dialog_Item_Text(dialog, IDC_BAFFLE_DIAMETER,
                         Field_Text(d.Diameter, sizeof d.Diameter).c_str());
  }
  Set_Focus(Get_Dialog_Item(dialog, IDC_BAFFLE_RASTER));
  Check_Dialog_Button(dialog, IDC_BAFFLE_DIRECTIVITY, directivity == 1);
  Check_Dialog_Button(dialog, IDC_BAFFLE_SHOW_PHASE, show_phase == 1);
  Check_Dialog_Button(dialog, IDC_BAFFLE_DIPOLE, dipole == 1);
  Window list = Get_Dialog_Item(dialog, IDC_BAFFLE_PISTON_LIST);
  List_Reset(list);
  // The list shows numbers from 1 while piston_model counts from 0, so the entry "3" stands for
  // the value 2.
  for (int i = 1; i <= PISTON_MODEL_COUNT; ++i) List_Add_String(list, std::to_string(i).c_str());
  List_Set_Selection(list, piston_model);
  Check_Only(dialog, kEdgeChoices, 3, Id_Of(kEdgeChoices, 3, edge_type));
  Show_Edit_Float(dialog, IDC_BAFFLE_BEVEL_A, bevel_a);
  Show_Edit_Float(dialog, IDC_BAFFLE_BEVEL_B, bevel_b);
  Show_Edit_Float(dialog, IDC_BAFFLE_ROUND_R, round_r);
  Show_Mike_Position(dialog);
  const std::int32_t configuration = TQ_Driver_Data ? TQ_Driver_Data->dr.Driver_Configuration() : 0;
  Check_Dialog_Button(dialog, IDC_BAFFLE_TWO_DRIVERS, configuration == 1);
  // Has to precede the read-outs below, which depend on the Enabled flags it sets.
  Enable_Drivers(configuration);
  if (r.Drivers[0].Enabled == 1) Show_Driver_1_Position(dialog);
  if (r.Drivers[1].Enabled == 1) Show_Driver_2_Position(dialog, Driver_2_Text::opening);
  Set_Move_Mode(dialog);
  Set_Dialog_Item_Text(dialog, IDC_BAFFLE_INSERT_AFTER, std::to_string(r.Insert_After).c_str());
}

bool Same_Point(const Baffle_Node& n, int x, int y) { return n.X == x && n.Y == y; }

// Writes the point into the first unused slot, then decides whether it counts. A repeat of a node
// other than node 0 is refused and the slot zeroed; a repeat of node 0 closes the outline;
// anything else raises the count.
void Add_Node(int x, int y) {
  Diffraction_Record& r = Record();
  const int ns = std::clamp(r.Baffle_Node_Count, 0, MAX_BAFFLE_NODES);
  r.Nodes[ns].X = x;
  r.Nodes[ns].Y = y;
  for (int i = 1; i < ns; ++i) {
    if (Same_Point(r.Nodes[i], x, y)) {
      Warn("SLPG Closed Incorrectly");
      r.Nodes[ns].X = r.Nodes[ns].Y = 0;
      return;
    }
  }
  if (ns >= 1 && Same_Point(r.Nodes[0], x, y)) {
    // The closing copy stays in slot ns; the count does not grow.
    r.Closed_State = CLOSED_STATE_CLOSED;
    Redraw_Canvas();
    Warn("SLPG Closed");
    return;
  }
  r.Baffle_Node_Count = ns + 1;
  // With 63 nodes present the point went into the spare 64th slot and the count falls back to 63,
  // so the extra point is not part of the outline.
  if (r.Baffle_Node_Count > MAX_BAFFLE_NODES) {
    r.Baffle_Node_Count = MAX_BAFFLE_NODES;
    Warn("SLPG Size Exceeded");
  }
  Redraw_Canvas();
}

void Insert_Node(int x, int y) {
  Diffraction_Record& r = Record();
  const int ns = std::clamp(r.Baffle_Node_Count, 0, MAX_BAFFLE_NODES);
  const int after = r.Insert_After;
  // An empty outline fails here for any Insert_After, so the first node can only come from add
  // mode; likewise nothing can be put before node 0.
  if (after > ns - 1 || after < 0) {
    Warn("Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point");
    return;
  }
  if (ns >= MAX_BAFFLE_NODES) {
    // The shift would need a 65th slot: the outline keeps its 63 nodes.
    Warn("SLPG Size Exceeded");
    return;
  }
  // Runs from the top so that no node is overwritten before it is copied, and starts at slot ns to
  // carry the closing copy along. With 4 nodes and after 1, slots 4, 3 and 2 move to 5, 4 and 3,
  // and the new node takes slot 2.
  for (int i = ns; i > after; --i) r.Nodes[i + 1] = r.Nodes[i];
  r.Nodes[after + 1].X = x;
  r.Nodes[after + 1].Y = y;
  r.Baffle_Node_Count = ns + 1;
  Redraw_Canvas();
}

void Delete_Nodes(Window dialog, int x, int y, float cm) {
  Diffraction_Record& r = Record();
  int ns = std::clamp(r.Baffle_Node_Count, 0, MAX_BAFFLE_NODES);
  for (int i = 0; i < ns; ++i) {
    if (!Same_Point(r.Nodes[i], x, y)) continue;
    Caption(dialog, "DELETING ENCLOSURE NODE AT X=%.2f, Y=%.2f", x * cm, y * cm);
    // The shift reaches into slot ns so that the closing copy moves down too. Deleting node 1 of 4
    // moves slots 2, 3 and 4 to 1, 2 and 3; then slot 4 is cleared and the count becomes 3.
    for (int j = i; j < ns; ++j) r.Nodes[j] = r.Nodes[j + 1];
    r.Nodes[ns] = Baffle_Node{};
    ns = std::max(ns - 1, 0);
    r.Baffle_Node_Count = ns;
    // A single node has no edge to close, so the outline counts as open again and Paint_Baffle
    // draws no closing line.
    if (ns < 2) r.Closed_State = CLOSED_STATE_OPEN;
  }
  Redraw_Canvas();
}

// Moves a driver to (x, y), each coordinate only while the diaphragm stays clear of the
// canvas border.
void Move_Driver(Baffle_Driver& driver, int x, int y) {
  const float raster = Raster_Centimetres();
  if (!(raster > 0) || !TQ_Driver_Data) return;
  // The radius plus ten percent, in raster units. A 20 cm driver on a 1 cm raster gives 11, so x
  // may run from 14 to 88 and y from 14 to 103. A blocked coordinate keeps its old value while the
  // other still follows.
  const float d = static_cast<float>(Decimal_Text_Double(TQ_Driver_Data->Diameter)) * 0.55f / raster;
  if (x + d < 100 && x - d > 2) driver.X = static_cast<float>(x);
  if (y - d > 2 && y + d < 115) driver.Y = static_cast<float>(y);
}

void Show_Moved_Driver(Window dialog, int index) {
  if (index == 0) Show_Driver_1_Position(dialog);
  if (index == 1) Show_Driver_2_Position(dialog, Driver_2_Text::moving);
}

void Put_Cursor_On(Window dialog, float x, float y) {
  // Two pixels past the point's own pixel, inside its 4-pixel cell, so that Canvas_Raster_Point
  // leads back to the same column: x 50 gives 206, and (206 - 4) / 4 is 50. The jump itself
  // therefore does not move a node to another column.
  const Point client{static_cast<int>(4 * x + 6), static_cast<int>(470 - 4 * y)};
  Set_Cursor_Position(Client_To_Screen(dialog, client));
}

// Starts a drag with the item nearest to the press and puts the cursor onto it, so that the drag
// continues from the item's place rather than from where the button went down.
void Pick(Window dialog, int x, int y, float cm) {
  Diffraction_Record& r = Record();
  const Baffle_Pick_Result pick = Pick_Baffle_Item(static_cast<float>(x), static_cast<float>(y));
  float px = r.Mike.X, py = r.Mike.Y;
  if (pick.kind == Baffle_Pick::node) {
    moving_node = pick.index;
    px = static_cast<float>(r.Nodes[pick.index].X);
    py = static_cast<float>(r.Nodes[pick.index].Y);
  } else if (pick.kind == Baffle_Pick::driver) {
    moving_driver = pick.index;
    px = r.Drivers[pick.index].X;
    py = r.Drivers[pick.index].Y;
  } else {
    moving_mike = 1;
  }
  Put_Cursor_On(dialog, px, py);
  char text[128];
  std::snprintf(text, sizeof text, "ClOSEST DISTANCE IS N %d  X=%.2f, Y=%.2f", pick.index,
                px * cm, py * cm);
  Set_Window_Text(dialog, text);
}

// Move mode: a picked item follows the pointer (drag) or lands (release).
void Move_Picked(Window dialog, int x, int y, float cm, bool release) {
  Diffraction_Record& r = Record();
  // Tested in the order node, driver, microphone; the range tests keep the array accesses within
  // bounds. A release is first applied like a drag step, so the item takes its final position from
  // the release point, and only then is the selection cleared.
  if (moving_node >= 0 && moving_node < BAFFLE_NODE_SLOTS) {
    r.Nodes[moving_node].X = x;
    r.Nodes[moving_node].Y = y;
    Redraw_Canvas();
    Caption(dialog, "MOVING ENCLOSURE NODE AT X=%.2f, Y=%.2f", x * cm, y * cm);
    if (release) moving_node = -1;
  } else if (moving_driver >= 0 && moving_driver < BAFFLE_DRIVERS) {
    Move_Driver(r.Drivers[moving_driver], x, y);
    Redraw_Canvas();
    // This shows the pointer's position, which can differ from the driver's when Move_Driver holds
    // it back at the border; Show_Moved_Driver reports the stored one.
    Caption(dialog, "MOVING DRIVER NODE AT X=%.2f, Y=%.2f", x * cm, y * cm);
    if (!release) Show_Moved_Driver(dialog, moving_driver);
    if (release) moving_driver = -1;
  } else if (moving_mike == 1) {
    r.Mike.X = static_cast<float>(x);
    r.Mike.Y = static_cast<float>(y);
    Redraw_Canvas();
    Show_Mike_Position(dialog);
    Caption(dialog, "MOVING MICROPHONE NODE AT X=%.2f, Y=%.2f", x * cm, y * cm);
    if (release) moving_mike = -1;
  } else if (!release) {
    Caption(dialog, "JUST MOVING AROUND AT X=%.2f, Y=%.2f", x * cm, y * cm);
  }
}

void Mouse(Window dialog, Message_Id message, LParam lparam) {
  int x, y;
  // The dialog's client pixels are used as canvas pixels, which requires the canvas to sit at the
  // dialog's top left corner. Messages outside it are dropped, so a picked item stays selected
  // until a button release inside.
  if (!Canvas_Raster_Point(Low_Signed(lparam), High_Signed(lparam), &x, &y)) return;
  Diffraction_Record& r = Record();
  const float cm = Raster_Centimetres();
  const int mode = r.Edit_Mode;
  if (message == MSG_MOUSEMOVE) {
    const char* format = mode == EDIT_MODE_ADD      ? "PLACING NODE AT X=%.2f, Y=%.2f, Ns=%d"
                         : mode == EDIT_MODE_INSERT ? "INSERTING NODE AT X=%.2f, Y=%.2f, Ns=%d"
                         : mode == EDIT_MODE_DELETE ? "DELETING NODE AT X=%.2f, Y=%.2f, Ns=%d"
                                                    : nullptr;
    if (format) Caption_With_Count(dialog, format, x * cm, y * cm, element_count);
    if (mode == EDIT_MODE_MOVE) Move_Picked(dialog, x, y, cm, false);
    return;
  }
  if (message == MSG_LBUTTONUP) {
    if (mode == EDIT_MODE_MOVE) Move_Picked(dialog, x, y, cm, true);
    return;
  }
  switch (mode) {
    case EDIT_MODE_ADD:
      Caption(dialog, "PLACING NODE AT X=%.2f, Y=%.2f", x * cm, y * cm);
      Add_Node(x, y);
      break;
    case EDIT_MODE_INSERT:
      Caption(dialog, "INSERTING ENCLOSURE NODE AT X=%.2f Y=%.2f", x * cm, y * cm);
      Insert_Node(x, y);
      break;
    case EDIT_MODE_DELETE:
      Delete_Nodes(dialog, x, y, cm);
      break;
    case EDIT_MODE_MOVE:
      Pick(dialog, x, y, cm);
      break;
    default:
      break;
  }
}

void Raster_Changed(Window dialog) {
  Diffraction_Record& r = Record();
  const std::string text = Edit_Text(dialog, IDC_BAFFLE_RASTER, RASTER_TEXT_SIZE - 1);
  Copy_Text_Field(r.Raster, RASTER_TEXT_SIZE, text.c_str());
  if (!(Raster_Centimetres() > 0)) {
    // Every distance is divided by it: the record keeps a usable scale, the edit the text.
    Copy_Text_Field(r.Raster, RASTER_TEXT_SIZE, "0.01");
    // The read-outs keep their last values. Text like "0" on the way to "0.5" ends here, and the
    // next usable entry brings them up to date.
    return;
  }
  Show_Mike_Position(dialog);
  if (r.Drivers[0].Enabled == 1) Show_Driver_1_Position(dialog);
  if (r.Drivers[1].Enabled == 1) Show_Driver_2_Position(dialog, Driver_2_Text::raster);
}

void Two_Drivers_Toggled(Window dialog) {
  if (!TQ_Driver_Data) return;
  Diffraction_Record& r = Record();
  std::int32_t& configuration = TQ_Driver_Data->dr.Driver_Configuration();
  // Any configuration other than 1, including 2 and 3, turns into 1, and 1 turns into 0. The
  // reference makes this a write into the driver record.
  configuration = configuration != 1 ? 1 : 0;
  Check_Dialog_Button(dialog, IDC_BAFFLE_TWO_DRIVERS, configuration);
  Enable_Drivers(configuration);
  r.Drivers[0].X = 50;
  r.Drivers[0].Y = 55;
  Show_Driver_1_Position(dialog);
  if (configuration == 0) {
    Set_Window_Text(dialog, "PLACING DRIVER 1");
    Set_Dialog_Item_Text(dialog, IDC_BAFFLE_DRIVER_2_TEXT, "   ");
  } else {
    Set_Window_Text(dialog, "PLACING DRIVER 1 and 2");
    r.Drivers[1].X = 45;
    r.Drivers[1].Y = 50;
    Show_Driver_2_Position(dialog, Driver_2_Text::moving);
  }
  Set_Move_Mode(dialog);
  Redraw_Canvas();
}

void Toggle(Window dialog, int id, std::int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  Check_Dialog_Button(dialog, id, flag);
}

// Dispatches by control id alone, without looking at the notification code, so each notification
// from one of the edits below reads its text again. Returns 0 for an id it does not know.
LResult Command(Window dialog, int id) {
  Diffraction_Record& r = Record();
  for (const Choice& c : kEdgeChoices) {
    if (c.id != id) continue;
    edge_type = c.value;
    Check_Only(dialog, kEdgeChoices, 3, id);
    Draw_Edge_Legend(edge_legend);
    return 1;
  }
  for (const Choice& c : kModeChoices) {
    if (c.id != id) continue;
    r.Edit_Mode = c.value;
    Check_Only(dialog, kModeChoices, 4, id);
    Set_Window_Text(dialog, c.caption);
    return 1;
  }
  switch (id) {
    case IDC_BAFFLE_BEVEL_A:
    case IDC_BAFFLE_BEVEL_B:
    case IDC_BAFFLE_ROUND_R: {
      Enable_Window(Get_Dialog_Item(dialog, id), true);
      const float value = Edit_Number(dialog, id, 5);
      (id == IDC_BAFFLE_BEVEL_A ? bevel_a : id == IDC_BAFFLE_BEVEL_B ? bevel_b : round_r) = value;
      return 1;
    }
    case IDC_BAFFLE_INSERT_AFTER: {
      const std::string text = Edit_Text(dialog, id, 7);
      // The range is tested later, by Insert_Node, because the node count can change in between.
      r.Insert_After = Decimal_Text_Int(text.c_str(), text.size() + 1);
      return 1;
    }
    case IDC_BAFFLE_RASTER:
      Raster_Changed(dialog);
      return 1;
    case IDC_BAFFLE_DIAMETER:
      Enable_Window(Get_Dialog_Item(dialog, id), true);
      if (TQ_Driver_Data)
        Copy_Text_Field(TQ_Driver_Data->Diameter, sizeof TQ_Driver_Data->Diameter,
                        Edit_Text(dialog, id, 9).c_str());
      return 1;
    case IDC_BAFFLE_TWO_DRIVERS:
      Two_Drivers_Toggled(dialog);
      return 1;
    case IDC_BAFFLE_DIRECTIVITY:
      Toggle(dialog, id, directivity);
      Draw_Baffle(baffle_canvas);
      return 1;
    case IDC_BAFFLE_SHOW_PHASE:
      Toggle(dialog, id, show_phase);
      if (diffraction_window) Invalidate_Window(diffraction_window, nullptr, true);
      return 1;
    case IDC_BAFFLE_DIPOLE:
      Toggle(dialog, id, dipole);
      return 1;
    case IDC_BAFFLE_PISTON_LIST: {
      const int caret = List_Get_Caret_Index(Get_Dialog_Item(dialog, id));
      if (caret >= 0 && caret < PISTON_MODEL_COUNT) piston_model = caret;
      Redraw_Canvas();
      return 1;
    }
    case IDC_BAFFLE_EXAMPLE_1:
      Cancel_Diffraction_Plot(dialog);  // the baffle it sweeps is replaced
      Load_Diffraction_Example_1(dialog);
      Redraw_Canvas();
      return 1;
    case IDC_BAFFLE_EXAMPLE_2:
      Cancel_Diffraction_Plot(dialog);
      Load_Diffraction_Example_2(dialog);
      Redraw_Canvas();
      return 1;
    case IDC_BAFFLE_PRINT:
      if (frame_window) Print_Window(frame_window, dialog);
      return 1;
    case IDC_BAFFLE_CLEAR:
      Cancel_Diffraction_Plot(dialog);
      Clear_Diffraction_Curves();
      return 1;
    case IDC_BAFFLE_PLOT:
      return Diffraction_Plot_Command(dialog, baffle_canvas);
    case IDC_BAFFLE_DONE:
      // A running Plot is stopped and waited for (within one block of bins) first.
      Cancel_Diffraction_Plot(dialog);
      // Destroying the window runs the MSG_DESTROY case before this call returns, so the handles
      // and the drag state are already reset. The dialog pointer is cleared only if it still names
      // this window.
      Destroy_Window(dialog);
      if (diffraction_dialog == dialog) diffraction_dialog = nullptr;
      return 1;
    default:
      return 0;
  }
}

void Mike_Scroll(Window dialog, WParam wparam, LParam lparam) {
  Window bar = reinterpret_cast<Window>(lparam);
  if (!bar || bar != mike_distance_bar || !TQ_Driver_Data) return;
  const int position =
      Scroll_Position_After(Scroll_Get_Position(bar), Low_Word(wparam), static_cast<int>(High_Word(wparam)),
                            {1, 10, MIKE_DISTANCE_MIN, MIKE_DISTANCE_MAX});
  // Stored before the read-out is refreshed, because Show_Mike_Distance reads the record.
  TQ_Driver_Data->dr.Mike_Distance = static_cast<float>(position);
  Scroll_Set_Position(bar, position, true);
  Show_Mike_Distance(dialog);
}

}  // namespace

bool Canvas_Raster_Point(int x, int y, int* raster_x, int* raster_y) {
  // Accepts x from 2 to 411 and y from 2 to 470, and leaves the outputs alone otherwise. Integer
  // division truncates toward zero, so x 2 and 3 still give column 0, and 411 gives column 101.
  // Rows are counted down from RASTER_MAX_Y because pixel y grows downwards.
  if (x < 2 || x >= 412 || y < 2 || y >= 471) return false;
  *raster_x = (x - 4) / 4;
  *raster_y = RASTER_MAX_Y - (y - 4) / 4;
  return true;
}

// Finds the nearest node, the nearest driver and the microphone's distance, then compares the
// three. Ties go to the node first and to a driver before the microphone; among equally near nodes
// or drivers the lower index wins because the test is strict. If all three are 5 away, the node is
// returned.
Baffle_Pick_Result Pick_Baffle_Item(float x, float y) {
  const Diffraction_Record& r = *diffraction_record;
  const Baffle_Point at{x, y, 0, 0};
  float node_distance = kFarAway;
  int node = -1;
  const int ns = std::clamp(r.Baffle_Node_Count, 0, MAX_BAFFLE_NODES);
  for (int i = 0; i < ns; ++i) {
    const Baffle_Point p{static_cast<float>(r.Nodes[i].X), static_cast<float>(r.Nodes[i].Y), 0, 0};
    const float d = Point_Distance(p, at);
    if (d < node_distance) {
      node_distance = d;
      node = i;
    }
  }
  float driver_distance = kFarAway;
  int driver = 0;
  for (int i = 0; i < BAFFLE_DRIVERS; ++i) {
    const float d = Point_Distance(Baffle_Point{r.Drivers[i].X, r.Drivers[i].Y, 0, 0}, at);
    if (d < driver_distance) {
      driver_distance = d;
      driver = i;
    }
  }
  const float mike_distance = Point_Distance(Baffle_Point{r.Mike.X, r.Mike.Y, 0, 0}, at);
  const float rival = driver_distance <= mike_distance ? driver_distance : mike_distance;
  // node is still -1 when the outline is empty, which leaves the driver and the microphone as
  // candidates.
  if (node >= 0 && node_distance <= rival) return {Baffle_Pick::node, node};
  if (driver_distance <= mike_distance) return {Baffle_Pick::driver, driver};
  return {Baffle_Pick::mike, 1};
}

LResult Diffraction_Calculator_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                           LParam lparam) {
  if (!diffraction_record) return 0;
  switch (message) {
    case MSG_INITDIALOG:
      Init_Dialog(dialog);
      // Zero keeps the focus Init_Dialog has set; a nonzero answer would let Windows choose the
      // control.
      return 0;
    case MSG_PAINT: {
      Drawing_Context* dc = Begin_Paint(dialog);
      // The begin and end pair marks the dialog as painted; without it Windows would keep sending
      // MSG_PAINT. The controls are drawn afterwards through their own contexts.
      if (dc) End_Paint(dialog, dc);
      Draw_Edge_Legend(edge_legend);
      Redraw_Canvas();
      return 1;
    }
    case MSG_MOVE:
      Store_Dialog_Move(SLOT_DIFFRACTION_DIALOG, lparam);
      return 0;
    case MSG_MOUSEMOVE:
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
      Mouse(dialog, message, lparam);
      return 0;
    case MSG_RBUTTONDOWN:
      Redraw_Canvas();
      Copy_Screen_To_Clipboard(frame_window);
      return 0;
    case MSG_HSCROLL:
    case MSG_VSCROLL:
      Mike_Scroll(dialog, wparam, lparam);
      return 0;
    case MSG_COMMAND:
      return Command(dialog, Low_Word(wparam));
    case MSG_TIMER:
      Poll_Diffraction_Plot(dialog, wparam);
      return 0;
    case MSG_DESTROY:
      // The window can be destroyed without the Done button, so the plot is cancelled here as
      // well. Resetting the moving variables keeps a drag from carrying over into the next dialog.
      Cancel_Diffraction_Plot(dialog);
      baffle_canvas = edge_legend = mike_distance_bar = nullptr;
      moving_node = moving_driver = moving_mike = -1;
      return 0;
    default:
      return 0;
  }
}
