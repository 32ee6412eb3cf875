#include "tools/baffle_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "records/shared_buffers.h"

Edge_Element baffle_sides[BAFFLE_NODE_SLOTS];
Baffle_Point edge_points[EDGE_CAPACITY];
Edge_Element edge_elements[EDGE_CAPACITY];
std::uint32_t edge_build_generation = 0;

namespace {

Checked_Result Refuse(const char* text) { return {1, {text}}; }

// Every side can yield its start point and up to 59 cut points; the build collects them
// here first so that an outline beyond EDGE_CAPACITY is refused before anything is stored.
using Point_Scratch = std::array<Baffle_Point, BAFFLE_NODE_SLOTS * (MAX_CUTS_PER_SIDE + 1)>;

// Appends side A-B's start and its cut points at equal steps of len/m, m = trunc(len / 2);
// only candidates strictly inside the side are kept.
void Cut_Side(Baffle_Point a, Baffle_Point b, Point_Scratch& out, int& count) {
  out[count++] = a;
  const float len = Point_Distance(a, b);
  if (!(len > 2.0f * EDGE_SPACING)) return;
  const int m = static_cast<int>(len / EDGE_SPACING);
  for (int j = 1; j <= MAX_CUTS_PER_SIDE; ++j) {
    const float fj = static_cast<float>(j);
    float x = 0.0f;
    float y = 0.0f;
    bool inside = false;
    if (std::fabs(a.X - b.X) > 0.5f) {
      const float slope = (a.Y - b.Y) / (a.X - b.X);
      x = a.X + fj * (b.X - a.X) / static_cast<float>(m);
      y = slope * x + (a.Y - slope * a.X);
      inside = a.X < b.X ? (a.X * 1.0001f < x && x < b.X * 0.9999f)
                         : (b.X * 1.0001f < x && x < a.X * 0.9999f);
    } else {
      const float step = std::fabs(a.Y - b.Y) / static_cast<float>(m);
      x = a.X;
      if (a.Y > b.Y) {
        y = a.Y - fj * step;
        inside = b.Y + 0.025f * step < y && y < a.Y * 0.9999f;
      } else {
        y = a.Y + fj * step;
        inside = a.Y * 1.0001f < y && y < b.Y - 0.025f * step;
      }
    }
    if (inside) out[count++] = Baffle_Point{x, y, 0.0f, 0.0f};
  }
}

Baffle_Point Midpoint(Baffle_Point a, Baffle_Point b) {
  return Baffle_Point{(a.X + b.X) / 2.0f, (a.Y + b.Y) / 2.0f, 0.0f, 0.0f};
}

}  // namespace

float Point_Distance(Baffle_Point a, Baffle_Point b) {
  const float dx = a.X - b.X;
  const float dy = a.Y - b.Y;
  return std::sqrt(dx * dx + dy * dy);
}

float Point_Angle(Baffle_Point p, Baffle_Point q, Baffle_Point r) {
  const float pr = Point_Distance(p, r);
  const float pq = Point_Distance(p, q);
  const float qr = Point_Distance(q, r);
  // No direction to a point lying on p; and rounding may carry the cosine just past +-1.
  if (!(pr > 0.0f) || !(pq > 0.0f)) return 0.0f;
  const float c = (pr * pr + pq * pq - qr * qr) / (2.0f * pr * pq);
  return std::acos(std::clamp(c, -1.0f, 1.0f));
}

Checked_Result Build_Baffle_Elements() {
  if (diffraction_record == nullptr) return {1, {}};
  Diffraction_Record& r = *diffraction_record;
  if (r.Closed_State != CLOSED_STATE_CLOSED) return Refuse("Unable To Find Closed SPLG (Baffle)");
  const int ns = r.Baffle_Node_Count;
  if (ns < 3 || ns > MAX_BAFFLE_NODES) return {1, {}};

  for (int i = 0; i < ns; ++i) {
    r.Nodes[i].X_Float = static_cast<float>(r.Nodes[i].X);
    r.Nodes[i].Y_Float = static_cast<float>(r.Nodes[i].Y);
    baffle_points[i] = Baffle_Point{r.Nodes[i].X_Float, r.Nodes[i].Y_Float, 0.0f, 0.0f};
  }
  for (int i = 0; i < ns; ++i) {
    const bool last = i == ns - 1;
    baffle_sides[i] = Edge_Element{i, last ? 0 : i + 1, baffle_points[i],
                                   baffle_points[last ? 0 : i + 1], Baffle_Point{}};
  }
  element_count = ns;

  for (int i = 0; i < ns; ++i) {
    for (int j = i + 1; j < ns; ++j) {
      const bool same_x = std::abs(r.Nodes[i].X - r.Nodes[j].X) < 0.1;
      if (same_x && std::abs(r.Nodes[i].Y - r.Nodes[j].Y) < 0.1)
        return Refuse(
            "Duplicate Points Found\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG");
    }
  }
  if (r.Nodes[0].X > r.Nodes[1].X)
    return Refuse(
        "Boundry Is Oriented CLOCKWISE\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG");

  static Point_Scratch scratch;
  int count = 0;
  for (int i = 0; i < ns; ++i) Cut_Side(baffle_sides[i].A, baffle_sides[i].B, scratch, count);
  // The element cache of the kernel holds EDGE_CAPACITY entries; a longer chain is refused
  // whole rather than cut short, so the last good build stays in use.
  if (count > EDGE_CAPACITY)
    return Refuse(
        "Baffle Outline Too Long (More Than 300 Edge Points)\nPlease Use 'Clear' Button\n"
        "And Then Re-draw The SLPG");

  std::copy(scratch.begin(), scratch.begin() + count, edge_points);
  edge_point_count = count;
  for (int e = 0; e < count; ++e) {
    const int next = e + 1 < count ? e + 1 : 0;
    edge_elements[e] = Edge_Element{e, next, edge_points[e], edge_points[next],
                                    Midpoint(edge_points[e], edge_points[next])};
  }
  element_count = count;
  ++edge_build_generation;
  return {};
}
