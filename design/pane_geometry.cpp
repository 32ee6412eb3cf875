/*
 * Rounds pointer positions to the grid and answers which element or wire lies under a snapped
 * point. The hit tests compare coordinates for equality, so a caller must snap a point before
 * asking.
 */
#include "design/pane_geometry.h"

#include <algorithm>

#include "design/channel_store.h"

int Snap_To_Grid(int value) { return (value + GRID_STEP / 2) / GRID_STEP * GRID_STEP; }

Point Snap_Point(Point point) { return {Snap_To_Grid(point.x), Snap_To_Grid(point.y)}; }

Point Snap_Into_Client(Point point, Size client) {
  // The last grid line strictly inside the extent: a width of 200 gives 199 / 10 * 10 = 190, since
  // pixel 200 is already outside.
  const auto last = [](int extent) { return std::max(0, (extent - 1) / GRID_STEP * GRID_STEP); };
  // At least one step, so std::clamp below never gets an upper bound under its lower one.
  const int max_x = std::max(GRID_STEP, last(client.width));
  const int max_y = last(client.height);
  const Point p = Snap_Point({std::max(point.x, 0), std::max(point.y, 0)});
  return {std::clamp(p.x, GRID_STEP, max_x), std::clamp(p.y, 0, max_y)};
}

Point Second_Terminal(int kind, int x1, int y1) {
  if (kind == ELEMENT_DRIVER) return {x1, y1 + 40};
  if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) return {x1 + 40, y1};
  return {x1, y1};
}

bool Element_Hit_At(const Element_Geometry& g, Point p) {
  return (p.y == g.Y1 && p.y == g.Y2 && g.X1 <= p.x && p.x <= g.X2) ||
         (p.x == g.X1 && p.x == g.X2 && g.Y1 <= p.y && p.y <= g.Y2);
}

int Element_Hit(const Channel_Record& record, Point p) {
  const int count = Bounded_Count(record.Element_Count);
  for (int i = 0; i < count; ++i)
    if (Element_Hit_At(record.Geometry[i], p)) return i;
  return -1;
}

namespace {
bool Between(int v, int a, int b) { return std::min(a, b) <= v && v <= std::max(a, b); }
}  // namespace

bool Wire_Hit(const Wire& w, Point p) {
  return (p.y == w.Y1 && Between(p.x, w.X1, w.X2)) ||
         (p.x == w.X1 && Between(p.y, w.Y1, w.Y2)) ||
         (p.x == w.X2 && Between(p.y, w.Y1, w.Y2));
}
