#pragma once
// The grid and the hit tests of the channel panes: every stored diagram coordinate is a
// multiple of GRID_STEP in the pane's client area.
#include "platform/window_types.h"
#include "records/channel_record.h"

// The nearest grid point, a tie (remainder 5) going up: ((v + 5) / 10) * 10.
int Snap_To_Grid(int value);
Point Snap_Point(Point point);

// A snapped drop that must land inside the client area (a release outside the pane or a
// lost capture): the nearest grid point with x >= 10 and y >= 0 that lies within `client`.
// x = 0 is never returned: it marks an empty slot.
Point Snap_Into_Client(Point point, Size client);

// The second terminal of an element of `kind` whose first terminal is (x1, y1): 40 px
// below for a driver, 40 px to the right for a filter or room EQ, the same point otherwise.
Point Second_Terminal(int kind, int x1, int y1);

// Whether a snapped point lies on an element: on its horizontal or vertical run between its
// two terminals, ends included.
bool Element_Hit_At(const Element_Geometry& g, Point p);
// The first of the record's used elements (slot order) that the snapped point hits, or -1.
int Element_Hit(const Channel_Record& record, Point p);
// Whether a snapped point lies on a wire: along its horizontal run, its start column or
// its end column, ends included, either order.
bool Wire_Hit(const Wire& wire, Point p);

// Placements and drops with X1 at or beyond this column are refused: the painter never
// draws them.
inline constexpr int PANE_MAX_X = 1000;
