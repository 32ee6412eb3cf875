#pragma once
// What the user draws in the diffraction calculator: the baffle outline as a polygon of nodes
// on the raster, up to four drivers, the microphone's foot point, the raster scale and the
// editor's mode. One record exists (diffraction_record, records/shared_buffers.h); it is never
// saved whole, but a snapshot of it travels with every driver file.
//
// Raster units: X 0..101 to the right, Y 0..116 upwards; the Raster text gives centimetres
// per unit.
#include <cstddef>
#include <cstdint>

#include "platform/window_types.h"

inline constexpr int BAFFLE_NODE_SLOTS = 64;
inline constexpr int MAX_BAFFLE_NODES = 63;  // the 64th slot stays free
inline constexpr int BAFFLE_DRIVERS = 4;
inline constexpr int EDGE_CAPACITY = 300;    // edge points and elements of a build
inline constexpr int RASTER_MAX_X = 101;
inline constexpr int RASTER_MAX_Y = 116;
inline constexpr std::size_t RASTER_TEXT_SIZE = 10;

inline constexpr std::int32_t CLOSED_STATE_OPEN = 0;
inline constexpr std::int32_t CLOSED_STATE_CLOSED = 2;
inline constexpr std::int32_t EDIT_MODE_ADD = 1;
inline constexpr std::int32_t EDIT_MODE_INSERT = 2;
inline constexpr std::int32_t EDIT_MODE_DELETE = 3;
inline constexpr std::int32_t EDIT_MODE_MOVE = 8;

// A node: whole raster units, then float copies written by the baffle build.
struct Baffle_Node {
  std::int32_t X;
  std::int32_t Y;
  float X_Float;
  float Y_Float;
};
static_assert(sizeof(Baffle_Node) == 16);

// A driver: centre of its diaphragm in raster units; Z is used by no computation.
struct Baffle_Driver {
  float X;
  float Y;
  float Z;
  std::int32_t Enabled;  // 1 when the driver takes part
};
static_assert(sizeof(Baffle_Driver) == 16);

// A point of the baffle plane in raster units; Z and W stay 0.
struct Baffle_Point {
  float X;
  float Y;
  float Z;
  float W;
};
static_assert(sizeof(Baffle_Point) == 16);

struct Diffraction_Record {
  Baffle_Node Nodes[BAFFLE_NODE_SLOTS];  // drawing order; the first Baffle_Node_Count count
  std::int32_t Baffle_Node_Count;        // 0..63
  Baffle_Driver Drivers[BAFFLE_DRIVERS];
  Baffle_Point Mike;                     // foot point of the microphone
  char Raster[RASTER_TEXT_SIZE];         // cm per raster unit, up to 9 characters
  std::uint8_t Reserved_1118[2];
  std::int32_t Closed_State;             // 0 open, 2 closed
  std::int32_t Insert_After;             // node after which Insert puts the next node
  std::int32_t Edit_Mode;                // EDIT_MODE_*
  std::uint8_t Reserved_1132[708];
};
static_assert(sizeof(Diffraction_Record) == 1840);
static_assert(offsetof(Diffraction_Record, Baffle_Node_Count) == 1024);
static_assert(offsetof(Diffraction_Record, Drivers) == 1028);
static_assert(offsetof(Diffraction_Record, Mike) == 1092);
static_assert(offsetof(Diffraction_Record, Raster) == 1108);
static_assert(offsetof(Diffraction_Record, Closed_State) == 1120);
static_assert(offsetof(Diffraction_Record, Edit_Mode) == 1128);

// Globals that belong with the record and are reset with it: the counts of the last baffle
// build and the nodes as floats.
extern std::int32_t element_count;
extern std::int32_t edge_point_count;
extern Baffle_Point baffle_points[BAFFLE_NODE_SLOTS];

// Fills diffraction_record with the default baffle (closed 80 x 80 square, Move mode).
// Called once at start-up after the records are allocated.
void Default_Diffraction_Record();

// The record changes of the two example buttons (see baffle_presets.h for the dialog side).
void Apply_Diffraction_Example_1();
void Apply_Diffraction_Example_2();
