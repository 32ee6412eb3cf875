/*
 * Resets the global diffraction record and its build counts to one of three presets. Each public
 * function only picks a preset; Apply_Preset empties the outline, draws the default square for two
 * of them, then places drivers and microphone. The record must be allocated before any of them
 * runs.
 */
#include "records/diffraction_record.h"

#include <cstring>

#include "records/driver_record.h"
#include "records/shared_buffers.h"

std::int32_t element_count = 0;
std::int32_t edge_point_count = 0;
Baffle_Point baffle_points[BAFFLE_NODE_SLOTS];

namespace {

enum class Baffle_Preset { defaults, example_1, example_2 };

// The default square, closed by a copy of node 0.
void Set_Default_Square(Diffraction_Record& r) {
  constexpr float corners[5][2] = {{0, 0}, {80, 0}, {80, 80}, {0, 80}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    baffle_points[i] = Baffle_Point{corners[i][0], corners[i][1], 0.0f, 0.0f};
    r.Nodes[i].X = static_cast<std::int32_t>(baffle_points[i].X);
    r.Nodes[i].Y = static_cast<std::int32_t>(baffle_points[i].Y);
  }
  // Five slots are written but four nodes count: the copy at index 4 gives the last edge, from (0,
  // 80), its end point at (0, 0).
  edge_point_count = 4;
  r.Baffle_Node_Count = 4;
  r.Closed_State = CLOSED_STATE_CLOSED;
}

void Apply_Preset(Baffle_Preset preset) {
  Diffraction_Record& r = *diffraction_record;
  std::memset(r.Nodes, 0, sizeof r.Nodes);
  r.Baffle_Node_Count = 0;
  std::strcpy(r.Raster, "1.0");
  r.Edit_Mode = preset == Baffle_Preset::defaults ? EDIT_MODE_MOVE : EDIT_MODE_ADD;
  // Must precede Set_Default_Square, which turns the state to closed and the edge count to 4.
  // Example 2 skips the square and so stays open and empty, ready for adding nodes.
  r.Closed_State = CLOSED_STATE_OPEN;
  r.Insert_After = 1;
  element_count = 0;
  edge_point_count = 0;
  if (preset != Baffle_Preset::example_2) Set_Default_Square(r);

  r.Drivers[0] = Baffle_Driver{40.0f, 40.0f, 0.0f, 1};
  if (preset == Baffle_Preset::example_1) {
    for (int d = 1; d < BAFFLE_DRIVERS; ++d) r.Drivers[d] = Baffle_Driver{0.0f, 0.0f, 0.0f, 0};
  } else {
    // The start-up defaults and example 2 differ here only in Z.
    const float z = preset == Baffle_Preset::defaults ? 1.0f : 0.0f;
    r.Drivers[1] = Baffle_Driver{45.0f, 50.0f, z, 0};
    r.Drivers[2] = Baffle_Driver{40.0f, 45.0f, z, 0};
    r.Drivers[3] = Baffle_Driver{35.0f, 40.0f, z, 0};
  }
  r.Mike = Baffle_Point{40.0f, 40.0f, 0.0f, 0.0f};
  // The examples start a one-driver model; the start-up defaults leave the driver record alone.
  if (preset != Baffle_Preset::defaults && TQ_Driver_Data != nullptr)
    TQ_Driver_Data->dr.Driver_Configuration() = 0;
}

}  // namespace

void Default_Diffraction_Record() { Apply_Preset(Baffle_Preset::defaults); }
void Apply_Diffraction_Example_1() { Apply_Preset(Baffle_Preset::example_1); }
void Apply_Diffraction_Example_2() { Apply_Preset(Baffle_Preset::example_2); }
