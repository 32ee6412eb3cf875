#pragma once
// The "Pen Colours" MDI child (class "PenColour_Child"), where pens 1..18 of pen_table are
// edited, and the pen-editing state it shares with the preferences window: the selection
// (pen_selected, app/pen_table.h) and the edit values shown in the bars and lists.
//
// The stored pens are the truth: every command first reloads the edit values from the
// selected pen, then applies the change to it.
#include <cstdint>
#include <functional>

#include "platform/window_types.h"

class Drawing_Context;

inline constexpr char PEN_COLOUR_CLASS[] = "PenColour_Child";
inline constexpr char PEN_COLOUR_TITLE[] = "Pen Colours";

// Control ids shared by both pen editors.
inline constexpr int ID_RED_BAR = 10005;
inline constexpr int ID_GREEN_BAR = 10006;
inline constexpr int ID_BLUE_BAR = 10007;
inline constexpr int ID_THICKNESS_LIST = 10036;
inline constexpr int ID_TYPE_LIST = 10037;
inline constexpr int ID_PEN_0_SELECTOR = 10008;  // only in the preferences window

// Edit values: colour 0..255 each; thickness 1..4 and type 1..3.
extern int edit_red;
extern int edit_green;
extern int edit_blue;
extern int edit_thick_type[2];

// Selector id of pen k (0..18): 10008..10022 for pens 0..14, 10038..10041 for 15..18.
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

// One pen's values as plain numbers, for the painters.
struct Pen_Values {
  int red, green, blue, thickness, type;
};
Pen_Values Get_Pen_Values(int pen);
bool Is_Pen_Selected(int pen);

// Paints a pen's row: swatch (left, top) .. (left + 100, top + 10) in its colour outlined
// by the black pen, then "%d   " of its thickness at (left + 110, text_y) and of its type
// at (left + 150, text_y).
void Draw_Pen_Row(Drawing_Context& dc, int pen, int left, int top, int text_y);
// The three edit values as "%d     " at (x, y), (x, y + step), (x, y + 2 step).
void Draw_Edit_Values(Drawing_Context& dc, int x, int y, int step);

// The window.
LResult PenColour_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
bool Register_Pen_Colour_Class();
// Creates the controls of pen_colour_window (after Open_PenColour_Child). Returns 0.
int Create_Pen_Colour_Controls();
int Paint_Pen_Colours(Drawing_Context& dc);
// code: the whole wparam (control id, or scroll code and thumb position); control: the
// sender. Returns 0.
int Handle_Pen_Colour_Command(Drawing_Context& dc, WParam code, LParam control);

// ---- helpers of the settings windows (drawing lives apart from the pen record) -----------
// Runs `draw` on a drawing context of the window, released afterwards.
void With_Window_DC(Window window, const std::function<void(Drawing_Context&)>& draw);
// Opaque text background in the system button-face colour.
void Use_Button_Face_Background(Drawing_Context& dc);
// The right-click action of the settings and plot windows: the frame's picture to the
// clipboard.
void Copy_Frame_Screen();

// The pen window's pieces used by its painter.
Window Pen_Colour_Control(int id);
void Set_Pen_Editor_Lists(Window thickness_list, Window type_list);
void Check_Selected_Pen_Boxes();
void Paint_Pen_Colour_Window(Window window);
void Erase_Pen_Colour_Background(Drawing_Context& dc, Window window);
