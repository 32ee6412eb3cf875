/*
 * Creates the drawing objects that painters share. Create_Frame_GDI_Objects assigns the fonts,
 * pens and brushes in one pass, and the meter brushes come from a constant colour table. Before
 * that call these objects are merely default-constructed; background_brush is the exception.
 */
#include "records/gdi_objects.h"

Font small_font;
Font big_font;
Font medium_font;
Font system_font;

Pen pen_black, pen_dark_red, pen_blue, pen_blue_2, pen_green_2, pen_dark_green, pen_magenta_4,
    pen_white_6, pen_black_4, pen_red_2, pen_red_5, pen_green_5, pen_azure_5, pen_orange_5,
    pen_magenta_5, pen_purple_5, pen_magenta_2;

Brush brush_cyan, brush_yellow, brush_light_grey, brush_grey, brush_dark_grey, brush_white,
    brush_pale_cyan, brush_mid_grey;

// Initialised with the program's globals, not in Create_Frame_GDI_Objects, so it does not depend
// on the frame having been created.
Brush background_brush = Create_Solid_Brush(BACKGROUND_COLOUR);

// Filled in the order of kMeterColours, so an index means the same in both. Each ramp ends in the
// same green, (0,228,0), at 17 and 35.
Brush meter_brushes[METER_BRUSH_COUNT];

namespace {

struct Rgb {
  int r, g, b;
};

// The ramps are not mirror images of each other (entries 8 and 26 differ).
constexpr Rgb kMeterColours[METER_BRUSH_COUNT] = {
    {128, 0, 0},   {196, 0, 0},   {228, 0, 0},   {255, 32, 0},  {255, 64, 0},  {255, 96, 0},
    {255, 128, 0}, {255, 164, 0}, {255, 192, 0}, {255, 228, 0}, {255, 255, 0}, {228, 255, 0},
    {196, 255, 0}, {164, 255, 0}, {128, 255, 0}, {96, 255, 0},  {64, 255, 0},  {0, 228, 0},
    {0, 0, 128},   {0, 0, 196},   {0, 0, 228},   {0, 32, 255},  {0, 64, 255},  {0, 96, 255},
    {0, 128, 255}, {0, 164, 255}, {0, 196, 255}, {0, 228, 255}, {0, 255, 255}, {0, 255, 228},
    {0, 255, 196}, {0, 255, 164}, {0, 255, 128}, {0, 255, 96},  {0, 255, 64},  {0, 228, 0},
};

// The width comes first, then the colour components; swapping them would still compile, as all
// four are ints.
Pen Solid(int width, int r, int g, int b) {
  return Create_Pen(Line_Style::Solid, width, Make_Colour(r, g, b));
}

Brush Solid_Brush(int r, int g, int b) { return Create_Solid_Brush(Make_Colour(r, g, b)); }

}  // namespace

void Create_Frame_GDI_Objects() {
  small_font = Create_Font("Helv", 6, 4, WEIGHT_THIN);
  big_font = Create_Font("Arial", 24, 14, WEIGHT_BOLD);
  medium_font = Create_Font("Arial", 12, 5, WEIGHT_THIN);
  system_font = System_Font();

  // A digit at the end of a pen's name is its width in pixels, and names without one are 1 pixel
  // wide. Similar names can differ in shade: pen_dark_red uses red 164, pen_red_2 uses 192.
  pen_black = Solid(1, 0, 0, 0);
  pen_dark_red = Solid(1, 164, 0, 0);
  pen_blue = Solid(1, 0, 0, 192);
  pen_blue_2 = Solid(2, 0, 0, 192);
  pen_green_2 = Solid(2, 0, 164, 0);
  pen_dark_green = Solid(1, 0, 128, 0);
  pen_magenta_4 = Solid(4, 255, 0, 255);
  pen_white_6 = Solid(6, 255, 255, 255);
  pen_black_4 = Solid(4, 0, 0, 0);
  pen_red_2 = Solid(2, 192, 0, 0);
  pen_red_5 = Solid(5, 192, 0, 0);
  pen_green_5 = Solid(5, 0, 164, 0);
  pen_azure_5 = Solid(5, 0, 128, 255);
  pen_orange_5 = Solid(5, 255, 164, 0);
  pen_magenta_5 = Solid(5, 255, 0, 255);
  pen_purple_5 = Solid(5, 128, 0, 128);
  pen_magenta_2 = Solid(2, 255, 0, 255);

  brush_cyan = Solid_Brush(0, 255, 255);
  brush_yellow = Solid_Brush(255, 255, 0);
  brush_light_grey = Solid_Brush(212, 212, 212);
  brush_grey = Solid_Brush(164, 164, 164);
  brush_dark_grey = Solid_Brush(64, 64, 64);
  brush_white = Solid_Brush(255, 255, 255);
  brush_pale_cyan = Solid_Brush(228, 255, 255);
  brush_mid_grey = Solid_Brush(128, 128, 128);

  // Table and array share METER_BRUSH_COUNT, so the loop covers both exactly: brush 0 becomes
  // (128,0,0) and brush 18, the start of the second ramp, (0,0,128).
  for (int i = 0; i < METER_BRUSH_COUNT; ++i)
    meter_brushes[i] = Solid_Brush(kMeterColours[i].r, kMeterColours[i].g, kMeterColours[i].b);
}
