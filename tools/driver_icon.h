#pragma once
// A small shaded front view of a loudspeaker driver for the baffle canvas: nine ring-shaped
// parts, each two rings of 32 points joined by filled quadrilaterals, rotated by three
// angles and projected with a simple perspective. No depth sorting: the drawing order
// decides what covers what. UI thread only.
#include "platform/drawing.h"

inline constexpr int ICON_RING_POINTS = 32;
inline constexpr int ICON_INSTANCES = 10;
inline constexpr int ICON_PARTS = 10;
inline constexpr int ICON_PART_POINTS = 2 * ICON_RING_POINTS;  // ring A, then ring B

// Size S of each instance in canvas pixels (only instance 0 is used).
extern float icon_size[ICON_INSTANCES];

struct Icon_Part {
  float X[ICON_INSTANCES][ICON_PART_POINTS];
  float Y[ICON_INSTANCES][ICON_PART_POINTS];
  float Z[ICON_INSTANCES][ICON_PART_POINTS];
};
extern Icon_Part icon_parts[ICON_PARTS];

// Fills the parts of `instance` for picture `kind` (only kind 1, the driver, is made; the
// others leave the tables alone). The context is not used. Returns 0.
int Build_Driver_Icon(Drawing_Context* dc, int kind, int instance);
// Rotates (degrees), projects around (x0, y0) at `distance` and fills the parts of
// `instance`. Returns 0.
int Draw_Driver_Icon(Drawing_Context& dc, float angle_x, float angle_y, float angle_z, int x0,
                     int y0, int distance, int kind, int instance);

// The screen point of a model point after rotation and projection.
Point Project_Icon_Point(float x, float y, float z, float angle_x, float angle_y, float angle_z,
                         int x0, int y0, int distance);
