/*
 * Holds the pen editing logic that two windows share. A command changes pen_selected or pen_table;
 * the refresh then reloads the edit values from the selected pen, shows them in the controls,
 * steps the bar that sent a scroll and writes the colour back. The edit values are globals common
 * to both windows, while each window passes in its own controls and layout. Run_Pen_Editor_Command
 * must therefore come before Refresh_Pen_Editor, and the controls must exist before either is
 * called.
 */
#include "app/pen_editor.h"

#include <cstdio>

#include "records/frame_handles.h"
#include "records/window_placement.h"
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/messages.h"
#include "platform/windows.h"

int edit_red = 0;
int edit_green = 0;
int edit_blue = 0;
// Index 0 is the thickness and index 1 the type. Both count from 1, one more than the matching
// list entry's index.
int edit_thick_type[2] = {1, 1};

namespace {

const Pen kBlackPen = Create_Pen(Line_Style::Solid, 1, Make_Colour(0, 0, 0));


// Guards the table accesses of the functions that take a pen number from outside.
bool Valid_Pen(int pen) { return pen >= 0 && pen < PEN_COUNT; }

// With rows_top 150 and first_pen 1, pen 4 stands at 150 + 20 * 3 = 210.
int Row_Text_Y(const Pen_Editor_Layout& layout, int pen) {
  return layout.rows_top + 20 * (pen - layout.first_pen);
}

void Draw_Number(Drawing_Context& dc, int x, int y, const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  dc.Text_Out(x, y, text);
}

}  // namespace

// ---- the pens and the edit values ---------------------------------------------------------

int Pen_Selector_Id(int pen) {
  // The selector ids form two runs because the list ids lie between them: pen 14 is 10022, but pen
  // 15 is 10038.
  if (pen >= 0 && pen <= 14) return ID_PEN_0_SELECTOR + pen;
  if (pen >= 15 && pen <= 18) return ID_PEN_15_SELECTOR + (pen - 15);
  return -1;
}

int Pen_Of_Selector_Id(int id) {
  if (id >= ID_PEN_0_SELECTOR && id <= ID_PEN_14_SELECTOR) return id - ID_PEN_0_SELECTOR;
  if (id >= ID_PEN_15_SELECTOR && id <= ID_PEN_18_SELECTOR) return 15 + (id - ID_PEN_15_SELECTOR);
  // Callers compare the result with first_pen, so -1 fails that test as long as first_pen is not
  // negative.
  return -1;
}

int Step_Colour_Bar(int position, std::uint32_t scroll_code, int thumb) {
  // The braces give line step, page step, lowest and highest position. A page step up from 250
  // would reach 260 and ends at 255.
  return Scroll_Position_After(position, scroll_code, thumb, {1, 10, 0, 255});
}

void Load_Edit_Values_From_Pen(int pen) {
  // A bad number leaves the edit values untouched instead of clearing them.
  if (!Valid_Pen(pen)) return;
  const Pen_Style& p = pen_table[pen];
  edit_red = p.Red;
  edit_green = p.Green;
  edit_blue = p.Blue;
  edit_thick_type[0] = p.Thickness;
  edit_thick_type[1] = p.Type;
}

void Load_Edit_Values_From_Selection(int first) {
  // A negative start is raised to 0 to stay inside pen_selected. If no pen is selected, the edit
  // values keep what they had.
  for (int k = first < 0 ? 0 : first; k < PEN_COUNT; ++k)
    if (pen_selected[k] == 1) Load_Edit_Values_From_Pen(k);
}

void Select_Only_Pen(int pen) {
  // Everything is cleared before the pen is checked, so an invalid number leaves no pen selected.
  for (int k = 0; k < PEN_COUNT; ++k) pen_selected[k] = 0;
  if (Valid_Pen(pen)) pen_selected[pen] = 1;
}

void Set_Selected_Pens_Thickness(int thickness) {
  // Covers pen 0 as well, whichever editor is in use; the colour, by contrast, is applied only
  // from the caller's first pen on.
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
  // An invalid pen yields zeros, which Draw_Pen_Row shows as a black swatch with thickness and
  // type 0.
  if (!Valid_Pen(pen)) return {0, 0, 0, 0, 0};
  const Pen_Style& p = pen_table[pen];
  return {p.Red, p.Green, p.Blue, p.Thickness, p.Type};
}

void Draw_Pen_Row(Drawing_Context& dc, int pen, int left, int top, int text_y) {
  const Pen_Values v = Get_Pen_Values(pen);
  const Pen previous_pen = dc.Select_Pen(kBlackPen);
  const Brush previous_brush =
      dc.Select_Brush(Create_Solid_Brush(Make_Colour(v.red, v.green, v.blue)));
  dc.Rectangle(left, top, left + 100, top + 10);
  // The old brush and pen return before the numbers are drawn, so the context leaves here as it
  // came.
  dc.Select_Brush(previous_brush);
  dc.Select_Pen(previous_pen);
  Draw_Number(dc, left + 110, text_y, "%d   ", v.thickness);
  Draw_Number(dc, left + 150, text_y, "%d   ", v.type);
}

void Draw_Edit_Values(Drawing_Context& dc, int x, int y, int step) {
  Draw_Number(dc, x, y, "%d     ", edit_red);
  Draw_Number(dc, x, y + step, "%d     ", edit_green);
  Draw_Number(dc, x, y + 2 * step, "%d     ", edit_blue);
}

// ---- one editor's controls ----------------------------------------------------------------

void Create_Pen_Editor_Controls(Window window, const Pen_Editor_Layout& layout,
                                Pen_Editor_Controls& controls) {
  constexpr std::uint32_t kChild = STYLE_CHILD | STYLE_VISIBLE;
  constexpr std::uint32_t kList = kChild | STYLE_BORDER | STYLE_VSCROLL | LIST_NOTIFY |
                                  LIST_NO_INTEGRAL_HEIGHT;
  // Pointers to the three members let one loop create the bars. It relies on the red, green and
  // blue ids being consecutive.
  Window* bars[3] = {&controls.red, &controls.green, &controls.blue};
  const int bar_values[3] = {edit_red, edit_green, edit_blue};
  for (int i = 0; i < 3; ++i) {
    *bars[i] = Create_Control(Control_Kind::Horizontal_Scroll_Bar, nullptr, kChild, 60,
                              layout.bar_top + layout.bar_step * i, 255, 14, window,
                              ID_RED_BAR + i);
    Scroll_Set_Range(*bars[i], 0, 255, true);
    // Set after the range, so that the position is judged against 0..255 and not against the bar's
    // initial range.
    Scroll_Set_Position(*bars[i], bar_values[i], false);
  }
  controls.thickness = Create_Control(Control_Kind::List_Box, nullptr, kList, 80,
                                      layout.list_top, 100, 40, window, ID_THICKNESS_LIST);
  controls.type = Create_Control(Control_Kind::List_Box, nullptr, kList, 220, layout.list_top,
                                 90, 40, window, ID_TYPE_LIST);
  // The order of the entries matters: an entry's index plus 1 is the value stored in the pen, so a
  // new entry may only go at the end.
  for (const char* text : {"1 = 1 pixel", "2 = 2 pixels", "3 = 3 pixels", "4 = 4 pixels"})
    List_Add_String(controls.thickness, text);
  for (const char* text : {"1 = Solid", "2 = Dotted", "3 = Dashed"})
    List_Add_String(controls.type, text);
  // Entries below first_pen stay nullptr, which is how Pen_Editor_Control reports them.
  for (int k = layout.first_pen; k < PEN_COUNT; ++k)
    controls.selectors[k] = Create_Control(Control_Kind::Check_Box, pen_labels[k], kChild, 10,
                                           Row_Text_Y(layout, k), 200, 20, window,
                                           Pen_Selector_Id(k));
}

Window Pen_Editor_Control(const Pen_Editor_Controls& controls, const Pen_Editor_Layout& layout,
                          int id) {
  switch (id) {
    case ID_RED_BAR: return controls.red;
    case ID_GREEN_BAR: return controls.green;
    case ID_BLUE_BAR: return controls.blue;
    case ID_THICKNESS_LIST: return controls.thickness;
    case ID_TYPE_LIST: return controls.type;
    default: break;
  }
  const int pen = Pen_Of_Selector_Id(id);
  // Any other id gives pen -1 and so nullptr; the comparison also keeps the index from going
  // negative.
  return pen >= layout.first_pen ? controls.selectors[pen] : nullptr;
}

bool Run_Pen_Editor_Command(const Pen_Editor_Controls& controls,
                            const Pen_Editor_Layout& layout, int id) {
  if (const int pen = Pen_Of_Selector_Id(id); pen >= layout.first_pen) {
    Select_Only_Pen(pen);
    // Sets every box of this editor, because Check_Selected_Pen_Boxes only checks and would leave
    // the previous pen's box on.
    for (int k = layout.first_pen; k < PEN_COUNT; ++k)
      Button_Set_Check(controls.selectors[k], k == pen ? 1 : 0);
    return true;
  }
  if (id != ID_THICKNESS_LIST && id != ID_TYPE_LIST) return false;
  const int caret =
      List_Get_Caret_Index(id == ID_THICKNESS_LIST ? controls.thickness : controls.type);
  // With no entry under the caret nothing changes, but the id was still one of the editor's, hence
  // true.
  if (caret < 0) return true;
  // The third thickness entry has index 2 and gives 3.
  const int value = caret + 1;
  if (id == ID_THICKNESS_LIST) {
    // The edit value is set as well as the pens: with no pen selected, the refresh reloads nothing
    // and the list still shows this pick.
    edit_thick_type[0] = value;
    Set_Selected_Pens_Thickness(value);
  } else {
    edit_thick_type[1] = value;
    Set_Selected_Pens_Type(value);
  }
  return true;
}

void Refresh_Pen_Editor(Drawing_Context& dc, const Pen_Editor_Controls& controls,
                        const Pen_Editor_Layout& layout, WParam code, LParam control) {
  // The bars are set from the stored pen before a scroll is evaluated, because the step below
  // starts from the bar's position. If the selected pen has red 100 and the red bar sends a line
  // step right, the bar is set to 100, stepped to 101, and 101 is stored in the pen.
  Load_Edit_Values_From_Selection(0);
  Scroll_Set_Position(controls.red, edit_red, true);
  Scroll_Set_Position(controls.green, edit_green, true);
  Scroll_Set_Position(controls.blue, edit_blue, true);
  Set_Pen_Editor_Lists(controls.thickness, controls.type);

  Window sender = reinterpret_cast<Window>(control);
  int* values[3] = {&edit_red, &edit_green, &edit_blue};
  Window bars[3] = {controls.red, controls.green, controls.blue};
  for (int i = 0; i < 3; ++i) {
    // A null sender is ruled out first, since it would otherwise match a bar that has not been
    // created.
    if (!sender || sender != bars[i]) continue;
    *values[i] = Step_Colour_Bar(Scroll_Get_Position(bars[i]), Low_Word(code),
                                 static_cast<int>(High_Word(code)));
    Scroll_Set_Position(bars[i], *values[i], true);
  }

  // Runs after every command, not just a scroll. After a selector click or list pick, a single
  // selected pen simply gets back the colour just loaded from it.
  Apply_Edit_Colour_To_Selected_Pens(layout.first_pen);
  Use_Button_Face_Background(dc);
  for (int k = layout.first_pen; k < PEN_COUNT; ++k) {
    // Other rows cannot have changed colour here, so only the selected ones are redrawn, which
    // limits flicker while a bar is dragged.
    if (pen_selected[k] != 1) continue;
    const int y = Row_Text_Y(layout, k);
    Draw_Pen_Row(dc, k, 220, y + 4, y);
  }
  Draw_Edit_Values(dc, 325, layout.bar_top, layout.bar_step);
}

void Draw_Pen_Rows(Drawing_Context& dc, const Pen_Editor_Layout& layout) {
  // Used for a full paint, where all rows have to be drawn, selected or not.
  for (int k = layout.first_pen; k < PEN_COUNT; ++k) {
    const int y = Row_Text_Y(layout, k);
    Draw_Pen_Row(dc, k, 220, y + 4, y);
  }
}

void Check_Selected_Pen_Boxes(const Pen_Editor_Controls& controls,
                              const Pen_Editor_Layout& layout) {
  for (int k = layout.first_pen; k < PEN_COUNT; ++k)
    if (pen_selected[k] == 1) Button_Set_Check(controls.selectors[k], 1);
}

void Set_Pen_Editor_Lists(Window thickness_list, Window type_list) {
  // An out-of-range value selects nothing rather than a wrong entry.
  List_Set_Selection(thickness_list, edit_thick_type[0] - 1);
  // A value of 0 becomes index -1, which clears the list's selection.
  List_Set_Selection(type_list, edit_thick_type[1] - 1);
}

// ---- helpers of the settings windows ------------------------------------------------------

void With_Window_DC(Window window, const std::function<void(Drawing_Context&)>& draw) {
  Drawing_Context* dc = Get_DC(window);
  if (!dc) return;
  // `draw` runs before this function returns, so a lambda may capture the caller's locals by
  // reference, as the window procedure does.
  draw(*dc);
  Release_DC(window, dc);
}

void Use_Button_Face_Background(Drawing_Context& dc) {
  dc.Set_Background_Mode(Background_Mode::Opaque);
  dc.Set_Background_Colour(Get_System_Colour(COLOUR_BUTTON_FACE));
}

