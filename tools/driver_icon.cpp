/*
 * Models a driver as coaxial ring pairs and paints them as flat-filled quadrilaterals. Building
 * scales a table of relative radii and heights by the instance's size and stores the points in
 * shared tables; drawing projects those points and fills the strips between paired rings. The size
 * must be set before building, and building must precede drawing; a changed size shows only after
 * another build.
 */
#include "tools/driver_icon.h"

#include <cmath>

#include "records/gdi_objects.h"

float icon_size[ICON_INSTANCES] = {};
Icon_Part icon_parts[ICON_PARTS] = {};

namespace {

constexpr float kDegToRad = 3.1416f / 180.0f;
constexpr float kFocal = 500.0f;

// One part: ring A at radius rho and height za, ring B at radius rho * b_scale, height zb.
struct Part_Shape {
  float rho;      // in units of S
  float za;
  // Relative to rho, not to S: the part with rho 1.2 and scale 0.833 has its inner ring at about
  // 1.0 S, where the cone of rho 1.0 begins. Equal za and zb make a flat ring.
  float b_scale;
  float zb;
};

// The nine parts of the driver, in units of S (the steps 0.2 and 0.1 of S add up to the
// heights 0.7, 0.5 and 0.4).
const Part_Shape kDriverParts[9] = {
    {1.0f / 3, 0.7f, 1.0f, 0.8f},
    {0.5f, 0.5f, 1.0f, 0.7f},
    {0.5f, 0.5f, 0.533f, 0.5f},
    {1.0f / 3, 0.4f, 1.0f, 0.5f},
    {1.0f, 0.0f, 1.0f / 3, 0.4f},
    {0.4f, 1.0f / 3, 0.05f, 1.0f / 3 - 0.05f},
    {1.2f, 0.0f, 0.833f, 0.0f},
    {1.2f, 0.0f, 1.0f, -0.05f},
    {1.2f, -0.05f, 0.833f, -0.05f},
};

// Drawing order of the parts (index into icon_parts) with their fill.
struct Part_Fill {
  int part;
  const Brush* brush;
};

}  // namespace

int Build_Driver_Icon(Drawing_Context*, int kind, int instance) {
  if (kind != 1 || instance < 0 || instance >= ICON_INSTANCES) return 0;
  const float s = icon_size[instance];
  float angle = 0;
  for (int k = 0; k < ICON_RING_POINTS; ++k) {
    const float t = angle * kDegToRad;
    const float c = std::cos(t);
    const float sn = std::sin(t);
    for (int p = 0; p < 9; ++p) {
      const Part_Shape& shape = kDriverParts[p];
      Icon_Part& part = icon_parts[p];
      const float rho = shape.rho * s;
      part.X[instance][k] = -rho * c;
      part.Y[instance][k] = -rho * sn;
      part.Z[instance][k] = shape.za * s;
      part.X[instance][k + ICON_RING_POINTS] = -rho * shape.b_scale * c;
      part.Y[instance][k + ICON_RING_POINTS] = -rho * shape.b_scale * sn;
      part.Z[instance][k + ICON_RING_POINTS] = shape.zb * s;
    }
    // Steps of 11.25 degrees end at 348.75; the drawing closes the ring by wrapping the index.
    angle += 360.0f / ICON_RING_POINTS;
  }
  return 0;
}

// The rotations apply in the order angle_z about the Z axis, angle_y about the X axis, angle_x
// about the Y axis. With zero angles a larger z lies farther away: x = 20, z = 0 at distance 1000
// lands 500 * 20 / 1000 = 10 pixels right of x0.
Point Project_Icon_Point(float x, float y, float z, float angle_x, float angle_y, float angle_z,
                         int x0, int y0, int distance) {
  const float deg = 3.14159265f / 180.0f;
  const float sa = std::sin(angle_x * deg), ca = std::cos(angle_x * deg);
  const float sb = std::sin(angle_y * deg), cb = std::cos(angle_y * deg);
  const float sc = std::sin(angle_z * deg), cc = std::cos(angle_z * deg);
  const float xr = x * (ca * cc + sa * sb * sc) + y * (sa * sb * cc - ca * sc) + z * sa * cb;
  const float yr = x * sc * cb + y * cc * cb - z * sb;
  float zr = distance + x * (ca * sb * sc - sa * cc) + y * (sa * sc + ca * sb * cc) + z * ca * cb;
  // Points at or behind the eye are held at depth 1, which avoids a division by zero and a
  // mirrored image.
  if (zr < 1) zr = 1;
  return {To_Pixel(x0 + double(kFocal) * xr / zr), To_Pixel(y0 + double(kFocal) * yr / zr)};
}

int Draw_Driver_Icon(Drawing_Context& dc, float angle_x, float angle_y, float angle_z, int x0,
                     int y0, int distance, int kind, int instance) {
  if (kind < 1 || kind > 3 || instance < 0 || instance >= ICON_INSTANCES) return 0;
  // Apart from entry 9, the list runs roughly from the largest Z to the smallest, so at zero
  // angles nearer parts paint over farther ones.
  const Part_Fill order[] = {{0, &brush_grey},      {1, &brush_dark_grey}, {2, &brush_dark_grey},
                             {3, &brush_grey},      {4, &brush_mid_grey},  {5, &brush_grey},
                             {9, &brush_grey},      {6, &brush_grey},      {7, &brush_grey},
                             {8, &brush_grey}};
  for (const Part_Fill& fill : order) {
    const Icon_Part& part = icon_parts[fill.part];
    Point screen[ICON_PART_POINTS];
    for (int i = 0; i < ICON_PART_POINTS; ++i)
      screen[i] = Project_Icon_Point(part.X[instance][i], part.Y[instance][i],
                                     part.Z[instance][i], angle_x, angle_y, angle_z, x0, y0,
                                     distance);
    const Brush old = dc.Select_Brush(*fill.brush);
    for (int k = 0; k < ICON_RING_POINTS; ++k) {
      const int next = (k + 1) % ICON_RING_POINTS;
      // Along ring A, then back along ring B: this order walks the outline, where A, A, B, B in
      // equal direction would cross itself.
      const Point quad[4] = {screen[k], screen[next], screen[ICON_RING_POINTS + next],
                             screen[ICON_RING_POINTS + k]};
      dc.Polygon(quad);
    }
    dc.Select_Brush(old);
  }
  return 0;
}
