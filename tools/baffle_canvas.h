#pragma once
// What the diffraction calculator draws on its two controls: the raster canvas (raster,
// outline, nodes, drivers with their diaphragm sample points, microphone, and after a
// computation the edge elements) and the edge-profile legend. Each operation gets and
// releases its own device context of the control, so it can be called outside painting.
// UI thread only.
#include <vector>

#include "platform/drawing.h"
#include "platform/drawing.h"
#include "platform/window_types.h"

// Canvas pixel of a raster point, and the dialog-client pixel the mouse is put on for one.
inline constexpr int Canvas_X(float x) { return To_Pixel(4.0 * x + 4); }
inline constexpr int Canvas_Y(float y) { return To_Pixel(468 - 4.0 * y); }

// The sample points of a driver's diaphragm of radius r (cm), relative to its centre: a
// square lattice of step 2r / (piston_model + 2) from -r while below 1.1 r, kept within
// 1.075 r of the centre.
struct Diaphragm_Point {
  float x;
  float y;
};
std::vector<Diaphragm_Point> Diaphragm_Sample_Points(float r, int piston_model);

// The drawings on a context (for tests) ...
void Paint_Baffle_Raster(Drawing_Context& dc, Size canvas);
void Paint_Baffle(Drawing_Context& dc);
void Paint_Baffle_Elements(Drawing_Context& dc);
void Paint_Edge_Legend(Drawing_Context& dc, Size legend);

// ... and on the controls. Each returns 0; a null control draws nothing.
int Draw_Baffle_Raster(Window canvas);
int Draw_Baffle(Window canvas);
int Draw_Baffle_Elements(Window canvas);
int Draw_Edge_Legend(Window legend);
