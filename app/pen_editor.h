#pragma once
// The pen editor that the "Pen Colours" window and the preferences window both carry: the
// selection (pen_selected, records/pen_table.h), the edit values shown in the colour bars and
// lists, the editor's controls, and the refresh that follows each of its commands.
//
// The stored pens are the truth: every command first reloads the edit values from the
// selected pen, then applies the change to it.
#include <cstdint>
#include <functional>

#include "records/pen_table.h"
#include "platform/window_types.h"

class Drawing_Context;

// Control ids shared by both pen editors.
enum : int {
  ID_RED_BAR = 10005,
  ID_GREEN_BAR = 10006,
  ID_BLUE_BAR = 10007,
  ID_PEN_0_SELECTOR = 10008,  // only in the preferences window
  ID_PEN_14_SELECTOR = 10022,  // pens 0..14 run on from pen 0
  ID_THICKNESS_LIST = 10036,
  ID_TYPE_LIST = 10037,
  ID_PEN_15_SELECTOR = 10038,  // pens 15..18 run on from pen 15
  ID_PEN_18_SELECTOR = 10041,
};

// Edit values: colour 0..255 each; thickness 1..4 and type 1..3.
extern int edit_red;
extern int edit_green;
extern int edit_blue;
extern int edit_thick_type[2];

// Selector id of pen k (0..18): ID_PEN_0_SELECTOR.. for pens 0..14, ID_PEN_15_SELECTOR.. for
// 15..18.
int Pen_Selector_Id(int pen);
// Pen of a selector id, or -1.
int Pen_Of_Selector_Id(int id);

// New position of a colour bar after one scroll action: line steps 1, page steps 10, the
// thumb codes take `thumb`, the ends 0 and 255, other codes keep it; always within 0..255.
int Step_Colour_Bar(int position, std::uint32_t scroll_code, int thumb);

// Edit values := pen k's colour, thickness and type.
void Load_Edit_Values_From_Pen(int pen);
// For k = first..18 in order, the selected pens load the edit values (the last one wins).
void Load_Edit_Values_From_Selection(int first);
// pen_selected := only pen k.
void Select_Only_Pen(int pen);
// Thickness (or Type) of every selected pen 0..18 := value.
void Set_Selected_Pens_Thickness(int thickness);
void Set_Selected_Pens_Type(int type);
// Red, Green, Blue of every selected pen in first..18 := the edit values.
void Apply_Edit_Colour_To_Selected_Pens(int first);

// One pen's values as plain numbers.
struct Pen_Values {
  int red, green, blue, thickness, type;
};
Pen_Values Get_Pen_Values(int pen);

// Paints a pen's row: swatch (left, top) .. (left + 100, top + 10) in its colour outlined
// by the black pen, then "%d   " of its thickness at (left + 110, text_y) and of its type
// at (left + 150, text_y).
void Draw_Pen_Row(Drawing_Context& dc, int pen, int left, int top, int text_y);
// The three edit values as "%d     " at (x, y), (x, y + step), (x, y + 2 step).
void Draw_Edit_Values(Drawing_Context& dc, int x, int y, int step);

// ---- one editor's controls ------------------------------------------------------------
// Where an editor stands in its window. Pens first_pen..18 are editable; pen k's selector
// box and row text stand at y = rows_top + 20 (k - first_pen).
struct Pen_Editor_Layout {
  int first_pen;
  int bar_top, bar_step;  // colour bar i at y = bar_top + i bar_step; the values beside them
  int list_top;           // the thickness and type lists
  int rows_top;
};

struct Pen_Editor_Controls {
  Window red = nullptr, green = nullptr, blue = nullptr;
  Window thickness = nullptr, type = nullptr;
  Window selectors[PEN_COUNT] = {};  // pens below first_pen have none
};

// Creates the colour bars (at the edit values), the two lists with their entries and the
// selector boxes of the editable pens, in that order.
void Create_Pen_Editor_Controls(Window window, const Pen_Editor_Layout& layout,
                                Pen_Editor_Controls& controls);
// The editor's control of an id (nullptr when the id is none of the editor's).
Window Pen_Editor_Control(const Pen_Editor_Controls& controls, const Pen_Editor_Layout& layout,
                          int id);
// A selector click (only that pen selected, only its box checked) or a pick in the
// thickness or type list. Returns false for an id that is neither.
bool Run_Pen_Editor_Command(const Pen_Editor_Controls& controls,
                            const Pen_Editor_Layout& layout, int id);
// What follows every command: the edit values reloaded from the selection and shown, a
// colour bar that sent `code` stepped, the colour applied to the selected pens, and their
// rows and the values repainted.
void Refresh_Pen_Editor(Drawing_Context& dc, const Pen_Editor_Controls& controls,
                        const Pen_Editor_Layout& layout, WParam code, LParam control);
// Every editable pen's row.
void Draw_Pen_Rows(Drawing_Context& dc, const Pen_Editor_Layout& layout);
// Checks the boxes of the selected pens (and unchecks none).
void Check_Selected_Pen_Boxes(const Pen_Editor_Controls& controls,
                              const Pen_Editor_Layout& layout);
// The lists' selections := the edit thickness and type.
void Set_Pen_Editor_Lists(Window thickness_list, Window type_list);

// ---- helpers of the settings windows ----------------------------------------------------
// Runs `draw` on a drawing context of the window, released afterwards.
void With_Window_DC(Window window, const std::function<void(Drawing_Context&)>& draw);
// Opaque text background in the system button-face colour.
void Use_Button_Face_Background(Drawing_Context& dc);
// The right-click action of the settings and plot windows: the frame's picture to the
// clipboard.
