#include "app/pen_colours_window.h"

#include "app/frame_handles.h"
#include "app/pen_table.h"
#include "app/window_placement.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/windows.h"

// Pen data and the window's controls live here; drawing is in
// pen_colours_window_paint.cpp (the drawing layer's own pen type shares the record's name,
// so one file cannot see both).

int edit_red = 0;
int edit_green = 0;
int edit_blue = 0;
int edit_thick_type[2] = {1, 1};

namespace {

constexpr int kFirstEditablePen = 1;

struct Pen_Colour_Controls {
  Window red = nullptr, green = nullptr, blue = nullptr;
  Window thickness = nullptr, type = nullptr;
  Window selectors[PEN_COUNT] = {};  // [0] stays empty: pen 0 has no selector here
};
Pen_Colour_Controls g_controls;

int Clamp_Colour(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

bool Valid_Pen(int pen) { return pen >= 0 && pen < PEN_COUNT; }

}  // namespace

int Pen_Selector_Id(int pen) {
  if (pen >= 0 && pen <= 14) return ID_PEN_0_SELECTOR + pen;
  if (pen >= 15 && pen <= 18) return 10038 + (pen - 15);
  return -1;
}

int Pen_Of_Selector_Id(int id) {
  if (id >= ID_PEN_0_SELECTOR && id <= 10022) return id - ID_PEN_0_SELECTOR;
  if (id >= 10038 && id <= 10041) return 15 + (id - 10038);
  return -1;
}

int Step_Colour_Bar(int position, std::uint32_t scroll_code, int thumb) {
  int v = position;
  switch (scroll_code) {
    case SCROLL_LINELEFT: v -= 1; break;
    case SCROLL_LINERIGHT: v += 1; break;
    case SCROLL_PAGELEFT: v -= 10; break;
    case SCROLL_PAGERIGHT: v += 10; break;
    case SCROLL_THUMBPOSITION:
    case SCROLL_THUMBTRACK: v = thumb; break;
    case SCROLL_LEFT: v = 0; break;
    case SCROLL_RIGHT: v = 255; break;
    default: break;
  }
  return Clamp_Colour(v);
}

void Load_Edit_Values_From_Pen(int pen) {
  if (!Valid_Pen(pen)) return;
  const Pen_Style& p = pen_table[pen];
  edit_red = p.Red;
  edit_green = p.Green;
  edit_blue = p.Blue;
  edit_thick_type[0] = p.Thickness;
  edit_thick_type[1] = p.Type;
}

void Load_Edit_Values_From_Selection(int first) {
  for (int k = first < 0 ? 0 : first; k < PEN_COUNT; ++k)
    if (pen_selected[k] == 1) Load_Edit_Values_From_Pen(k);
}

void Select_Only_Pen(int pen) {
  for (int k = 0; k < PEN_COUNT; ++k) pen_selected[k] = 0;
  if (Valid_Pen(pen)) pen_selected[pen] = 1;
}

void Set_Selected_Pens_Thickness(int thickness) {
  for (int k = 0; k < PEN_COUNT; ++k)
    if (pen_selected[k] == 1) pen_table[k].Thickness = thickness;
}

void Set_Selected_Pens_Type(int type) {
  for (int k = 0; k < PEN_COUNT; ++k)
    if (pen_selected[k] == 1) pen_table[k].Type = type;
}

void Apply_Edit_Colour_To_Selected_Pens(int first) {
  for (int k = first < 0 ? 0 : first; k < PEN_COUNT; ++k) {
    if (pen_selected[k] != 1) continue;
    pen_table[k].Red = edit_red;
    pen_table[k].Green = edit_green;
    pen_table[k].Blue = edit_blue;
  }
}

Pen_Values Get_Pen_Values(int pen) {
  if (!Valid_Pen(pen)) return {0, 0, 0, 0, 0};
  const Pen_Style& p = pen_table[pen];
  return {p.Red, p.Green, p.Blue, p.Thickness, p.Type};
}

bool Is_Pen_Selected(int pen) { return Valid_Pen(pen) && pen_selected[pen] == 1; }

// ---- the window ---------------------------------------------------------------------

Window Pen_Colour_Control(int id) {
  switch (id) {
    case ID_RED_BAR: return g_controls.red;
    case ID_GREEN_BAR: return g_controls.green;
    case ID_BLUE_BAR: return g_controls.blue;
    case ID_THICKNESS_LIST: return g_controls.thickness;
    case ID_TYPE_LIST: return g_controls.type;
    default: break;
  }
  const int pen = Pen_Of_Selector_Id(id);
  return pen >= kFirstEditablePen ? g_controls.selectors[pen] : nullptr;
}

int Create_Pen_Colour_Controls() {
  Window w = pen_colour_window;
  if (!w) return 0;
  Load_Edit_Values_From_Selection(kFirstEditablePen);

  constexpr std::uint32_t kChild = STYLE_CHILD | STYLE_VISIBLE;
  constexpr std::uint32_t kList = kChild | STYLE_BORDER | STYLE_VSCROLL | LIST_NOTIFY |
                                  LIST_NO_INTEGRAL_HEIGHT;
  Window* bars[3] = {&g_controls.red, &g_controls.green, &g_controls.blue};
  const int bar_values[3] = {edit_red, edit_green, edit_blue};
  for (int i = 0; i < 3; ++i) {
    *bars[i] = Create_Control(Control_Kind::Horizontal_Scroll_Bar, nullptr, kChild, 60,
                              35 + 25 * i, 255, 14, w, ID_RED_BAR + i);
    Scroll_Set_Range(*bars[i], 0, 255, true);
    Scroll_Set_Position(*bars[i], bar_values[i], false);
  }
  g_controls.thickness =
      Create_Control(Control_Kind::List_Box, nullptr, kList, 80, 110, 100, 40, w,
                     ID_THICKNESS_LIST);
  g_controls.type =
      Create_Control(Control_Kind::List_Box, nullptr, kList, 220, 110, 90, 40, w, ID_TYPE_LIST);
  for (const char* text : {"1 = 1 pixel", "2 = 2 pixels", "3 = 3 pixels", "4 = 4 pixels"})
    List_Add_String(g_controls.thickness, text);
  for (const char* text : {"1 = Solid", "2 = Dotted", "3 = Dashed"})
    List_Add_String(g_controls.type, text);
  for (int k = kFirstEditablePen; k < PEN_COUNT; ++k) {
    g_controls.selectors[k] =
        Create_Control(Control_Kind::Check_Box, pen_labels[k], kChild, 10, 150 + 20 * (k - 1),
                       200, 20, w, Pen_Selector_Id(k));
  }
  return 0;
}

void Set_Pen_Editor_Lists(Window thickness_list, Window type_list) {
  // An out-of-range value selects nothing rather than a wrong entry.
  List_Set_Selection(thickness_list, edit_thick_type[0] - 1);
  List_Set_Selection(type_list, edit_thick_type[1] - 1);
}

int Handle_Pen_Colour_Command(Drawing_Context& dc, WParam code, LParam control) {
  const int id = static_cast<int>(Low_Word(code));
  const int pen = Pen_Of_Selector_Id(id);
  if (pen >= kFirstEditablePen) {
    Select_Only_Pen(pen);
    for (int k = kFirstEditablePen; k < PEN_COUNT; ++k)
      Button_Set_Check(g_controls.selectors[k], k == pen ? 1 : 0);
  } else if (id == ID_THICKNESS_LIST || id == ID_TYPE_LIST) {
    Window list = id == ID_THICKNESS_LIST ? g_controls.thickness : g_controls.type;
    const int caret = List_Get_Caret_Index(list);
    if (caret >= 0) {
      const int value = caret + 1;
      if (id == ID_THICKNESS_LIST) {
        edit_thick_type[0] = value;
        Set_Selected_Pens_Thickness(value);
      } else {
        edit_thick_type[1] = value;
        Set_Selected_Pens_Type(value);
      }
    }
  }

  Load_Edit_Values_From_Selection(0);
  Scroll_Set_Position(g_controls.red, edit_red, true);
  Scroll_Set_Position(g_controls.green, edit_green, true);
  Scroll_Set_Position(g_controls.blue, edit_blue, true);
  Set_Pen_Editor_Lists(g_controls.thickness, g_controls.type);

  Window sender = reinterpret_cast<Window>(control);
  int* values[3] = {&edit_red, &edit_green, &edit_blue};
  Window bars[3] = {g_controls.red, g_controls.green, g_controls.blue};
  for (int i = 0; i < 3; ++i) {
    if (!sender || sender != bars[i]) continue;
    *values[i] = Step_Colour_Bar(Scroll_Get_Position(bars[i]), Low_Word(code),
                                 static_cast<int>(High_Word(code)));
    Scroll_Set_Position(bars[i], *values[i], true);
  }

  Apply_Edit_Colour_To_Selected_Pens(kFirstEditablePen);
  Use_Button_Face_Background(dc);
  for (int k = kFirstEditablePen; k < PEN_COUNT; ++k) {
    if (pen_selected[k] != 1) continue;
    const int y = 150 + 20 * (k - 1);
    Draw_Pen_Row(dc, k, 220, y + 4, y);
  }
  Draw_Edit_Values(dc, 325, 35, 25);
  return 0;
}

void Check_Selected_Pen_Boxes() {
  // Checks only: a pen chosen in the preferences window leaves these boxes as they are.
  for (int k = kFirstEditablePen; k < PEN_COUNT; ++k)
    if (pen_selected[k] == 1) Button_Set_Check(g_controls.selectors[k], 1);
}

LResult PenColour_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_DESTROY:
      pen_colour_window = nullptr;
      g_controls = Pen_Colour_Controls{};
      return 0;
    case MSG_MOVE:
      Store_Child_Move(SLOT_PEN_COLOUR, lparam);
      Set_Window_Text(window, PEN_COLOUR_TITLE);
      return 0;
    case MSG_SIZE:
      Store_Child_Size(SLOT_PEN_COLOUR, lparam);
      Set_Window_Text(window, PEN_COLOUR_TITLE);
      return 0;
    case MSG_PAINT:
      Paint_Pen_Colour_Window(window);
      return 0;
    case MSG_ERASEBKGND:
      if (wparam) Erase_Pen_Colour_Background(*reinterpret_cast<Drawing_Context*>(wparam),
                                              window);
      return 1;
    case MSG_COMMAND: {
      const int id = static_cast<int>(Low_Word(wparam));
      if ((id >= ID_PEN_0_SELECTOR && id <= 10022) || (id >= ID_THICKNESS_LIST && id <= 10041))
        With_Window_DC(window, [&](Drawing_Context& dc) {
          Handle_Pen_Colour_Command(dc, wparam, lparam);
        });
      return 0;
    }
    case MSG_HSCROLL:
      With_Window_DC(window, [&](Drawing_Context& dc) {
        Handle_Pen_Colour_Command(dc, wparam, lparam);
      });
      return 0;
    case MSG_RBUTTONDOWN:
      Copy_Frame_Screen();
      return 0;
    default:
      return Def_MDI_Child_Proc(window, message, wparam, lparam);
  }
}

bool Register_Pen_Colour_Class() {
  Window_Class c{};
  c.name = PEN_COLOUR_CLASS;
  c.procedure = PenColour_Child_Proc;
  return Register_Window_Class(c);
}

void Copy_Frame_Screen() { Copy_Screen_To_Clipboard(frame_window); }
