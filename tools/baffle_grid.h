#pragma once
#include "records/message_boxes.h"
// Cutting the closed baffle outline of diffraction_record into short straight edge
// elements, each of which the edge-diffraction kernel treats as one position of secondary
// sources. Points are in raster units (X to the right, Y upwards). UI thread only.
#include <cstddef>
#include <cstdint>

#include "records/diffraction_record.h"

// A straight stretch of the outline from point number First to point number Next; A and B
// are copies of those points, Mid their midpoint (only Mid.X and Mid.Y are meaningful).
struct Edge_Element {
  std::int32_t First;
  std::int32_t Next;
  Baffle_Point A;
  Baffle_Point B;
  Baffle_Point Mid;
};
static_assert(sizeof(Edge_Element) == 56);
static_assert(offsetof(Edge_Element, A) == 8);
static_assert(offsetof(Edge_Element, Mid) == 40);

// Nominal spacing of the cut points along a side, raster units.
inline constexpr float EDGE_SPACING = 2.0f;
// Cut points one side receives at most, whatever its length.
inline constexpr int MAX_CUTS_PER_SIDE = 59;

// Results of the last build (element_count, edge_point_count and baffle_points live with the
// record). A refused outline leaves edge_points, edge_point_count and edge_elements of the
// previous successful build in place.
extern Edge_Element baffle_sides[BAFFLE_NODE_SLOTS];  // side i: node i to node i+1, last to 0
extern Baffle_Point edge_points[EDGE_CAPACITY];
extern Edge_Element edge_elements[EDGE_CAPACITY];     // element e: point e to e+1, last to 0
// Counts successful builds, so that data derived from edge_elements can tell it is stale.
extern std::uint32_t edge_build_generation;

// Checks the outline of diffraction_record and cuts it into edge elements. Code 0 when the
// elements are built, 1 when the outline is refused, with the reason's box when it has one
// (the caller shows it, owned by frame_window).
Checked_Result Build_Baffle_Elements();

// Distance of two points in the baffle plane, in the points' units.
float Point_Distance(Baffle_Point a, Baffle_Point b);
// Angle at p between the directions to q and to r, radians 0..pi (0 when q or r lies on p).
float Point_Angle(Baffle_Point p, Baffle_Point q, Baffle_Point r);
