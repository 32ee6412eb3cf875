#pragma once
// The fonts, fixed pens and brushes the frame makes when it is created, shared by every
// painter of the program. They are plain values (nothing to free); they are set once by
// Create_Frame_GDI_Objects and stay unchanged until the exit.
#include "platform/drawing.h"

extern Font small_font;   // "Helv" 6 x 4 thin (a substitute face where it is missing)
extern Font big_font;     // "Arial" 24 x 14 bold
extern Font medium_font;  // "Arial" 12 x 5 thin
extern Font system_font;  // the system font

extern Pen pen_black;       // 1 px RGB(0,0,0)
extern Pen pen_dark_red;    // 1 px RGB(164,0,0)
extern Pen pen_blue;        // 1 px RGB(0,0,192)
extern Pen pen_blue_2;      // 2 px RGB(0,0,192)
extern Pen pen_green_2;     // 2 px RGB(0,164,0)
extern Pen pen_dark_green;  // 1 px RGB(0,128,0)
extern Pen pen_magenta_4;   // 4 px RGB(255,0,255)
extern Pen pen_white_6;     // 6 px RGB(255,255,255)
extern Pen pen_black_4;     // 4 px RGB(0,0,0)
extern Pen pen_red_2;       // 2 px RGB(192,0,0)
extern Pen pen_red_5;       // 5 px RGB(192,0,0)
extern Pen pen_green_5;     // 5 px RGB(0,164,0)
extern Pen pen_azure_5;     // 5 px RGB(0,128,255)
extern Pen pen_orange_5;    // 5 px RGB(255,164,0)
extern Pen pen_magenta_5;   // 5 px RGB(255,0,255)
extern Pen pen_purple_5;    // 5 px RGB(128,0,128)
extern Pen pen_magenta_2;   // 2 px RGB(255,0,255)

extern Brush brush_cyan;        // RGB(0,255,255)
extern Brush brush_yellow;      // RGB(255,255,0)
extern Brush brush_light_grey;  // RGB(212,212,212)
extern Brush brush_grey;        // RGB(164,164,164)
extern Brush brush_dark_grey;   // RGB(64,64,64)
extern Brush brush_white;       // RGB(255,255,255)
extern Brush brush_pale_cyan;   // RGB(228,255,255)
extern Brush brush_mid_grey;    // RGB(128,128,128)

// Background of most MDI child classes, RGB(158,194,216); made at start-up.
inline constexpr Colour BACKGROUND_COLOUR = Make_Colour(158, 194, 216);
extern Brush background_brush;

// Two colour ramps of 18 brushes for the level meters: 0..17 dark red through yellow to
// green, 18..35 dark blue through cyan to green.
inline constexpr int METER_BRUSH_COUNT = 36;
extern Brush meter_brushes[METER_BRUSH_COUNT];

// Sets the fonts, the 17 pens, the 8 brushes and the 36 meter brushes.
void Create_Frame_GDI_Objects();
