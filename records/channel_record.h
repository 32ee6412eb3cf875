#pragma once
// One loudspeaker channel's whole design as a fixed-size record. Its memory image is a block
// of the project file (nine of them in channel order), so the layout is byte-exact:
// little-endian i32 integers, f32 reals, zero-ended 8-bit texts, no padding anywhere.
#include <cstddef>
#include <cstdint>

inline constexpr int MAX_ELEMENTS = 32;   // also wires, nets and points per net
inline constexpr int GRID_STEP = 10;      // diagram coordinates are multiples of this
inline constexpr int CHANNEL_COUNT = 9;
inline constexpr int SPECTRUM_BINS = 65536;      // bins of a correction spectrum / response
inline constexpr int DRIVER_TEXT_BYTES = 2048;

// Channel numbers (active_channel values); record index = number - 1.
inline constexpr int CHANNEL_FL = 1;
inline constexpr int CHANNEL_CC = 2;
inline constexpr int CHANNEL_FR = 3;
inline constexpr int CHANNEL_RL = 4;
inline constexpr int CHANNEL_SB = 5;
inline constexpr int CHANNEL_RR = 6;
inline constexpr int CHANNEL_SB2 = 7;
inline constexpr int CHANNEL_SL = 8;
inline constexpr int CHANNEL_SR = 9;

// Element kinds; 0 ends the element list.
inline constexpr int ELEMENT_NONE = 0;
inline constexpr int ELEMENT_DRIVER = 1;
inline constexpr int ELEMENT_INPUT = 2;
inline constexpr int ELEMENT_FILTER = 3;
inline constexpr int ELEMENT_JUNCTION = 4;
inline constexpr int ELEMENT_GROUND = 5;
inline constexpr int ELEMENT_ROOM_EQ = 6;

// Parameter slot indexes. A slot means different things for different kinds, so the
// parameters are a plain array of 16 floats and these name the slots per kind.
// Ports, indexes and flags are whole numbers held as floats (flags are exactly 1.0 or 0.0).
enum Param_Slot : int {
  // input (2)
  P_INPUT_PORT = 0,          // sound-card input 1..9 (9 = phantom BBM port)
  P_INPUT_NODE = 14,         // derived: net of the input element
  // driver (1)
  P_OUTPUT_PORT = 1,         // sound-card output 1..16
  P_F1 = 2,                  // lower edge of the equalised band, Hz (also room EQ)
  P_F2 = 3,                  // upper edge, Hz (also room EQ)
  P_PLOT_FLAG = 7,           // 1.0 = include in filter plots
  P_CABS_DELAY_MS = 9,       // > 0 enables the port's CABS delay
  P_CHANNEL_DELAY_MS = 11,
  P_PHASE_SIGN = 12,         // +1 in phase, -1 reversed
  P_CHANNEL_GAIN_DB = 13,
  P_OUTPUT_NODE = 15,        // derived: net of the driver terminal not tied to ground
  // filter (3)
  P_FILTER_CONFIGURATION = 4,  // 0..11
  P_FILTER_TYPE = 5,           // 0..9
  P_FILTER_FREQUENCY = 6,      // Hz
  P_BYPASS = 8,                // 1.0 = by-passed (also room EQ)
  P_Q_R = 9,                   // Q, or R of the Keele configurations
  P_FILTER_GAIN_DB = 10,
  // room EQ (6)
  P_CORRECT_WITH_OUTPUT = 7,   // 0..15 = output port 1..16, 16 = none
  P_SLOPE_BELOW_10HZ = 10,
  P_ADD_DELAY_MS = 11,
  P_EQ_AMPLITUDE_ONLY = 12,
  P_ADD_DB = 13,
  P_SCALAR_AVERAGE = 14,
};

struct Element_Params {
  float slot[16];
  float& operator[](int s) { return slot[s]; }
  const float& operator[](int s) const { return slot[s]; }
};
static_assert(sizeof(Element_Params) == 64);

// A wire is drawn as an L: horizontally from (X1, Y1) to (X2, Y1), then vertically to
// (X2, Y2). Only its two end points connect.
struct Wire {
  std::int32_t X1, Y1, X2, Y2;
  std::int32_t Move_Tag;   // 0..4 while the Move tool drags an element
  std::int32_t reserved;
};
static_assert(sizeof(Wire) == 24);
static_assert(offsetof(Wire, Move_Tag) == 16);

// A point of a net; x == 0 marks an empty slot.
struct Net_Point {
  std::int32_t x, y;
};
static_assert(sizeof(Net_Point) == 8);

struct Element_Geometry {
  std::int32_t X1, Y1;          // first terminal point
  std::int32_t X2, Y2;          // second terminal point (a point element repeats the first)
  std::int32_t Element_Kind;    // ELEMENT_*, 0 = no element
  std::int32_t Node1, Node2;    // net numbers of the terminals, -1 = unconnected
  std::int32_t X3, Y3;          // reserved third terminal, always 0
  std::int32_t Selected;        // 1 while the Move tool holds it
  std::int32_t Node3;           // reserved, reset to -1
  std::int32_t reserved[5];
};
static_assert(sizeof(Element_Geometry) == 64);
static_assert(offsetof(Element_Geometry, Element_Kind) == 16);
static_assert(offsetof(Element_Geometry, Node1) == 20);
static_assert(offsetof(Element_Geometry, Node2) == 24);
static_assert(offsetof(Element_Geometry, X3) == 28);
static_assert(offsetof(Element_Geometry, Selected) == 36);
static_assert(offsetof(Element_Geometry, Node3) == 40);

// The loaded driver's complex response per bin, then its reference efficiency in dB.
struct Driver_Response {
  float re[SPECTRUM_BINS];
  float im[SPECTRUM_BINS];
  float Driver_Efficiency;
};
static_assert(sizeof(Driver_Response) == 524292);
static_assert(offsetof(Driver_Response, im) == 262144);
static_assert(offsetof(Driver_Response, Driver_Efficiency) == 524288);

struct Channel_Record {
  std::int32_t Net_Count;        // nets 0 .. Net_Count-1 in use
  std::int32_t Wire_Count;       // 0..32
  std::int32_t Edit_Tool;        // diagram tool in force when stored
  std::int32_t Element_Count;    // 0..32
  Element_Params Params[MAX_ELEMENTS];
  Wire Wires[MAX_ELEMENTS];
  std::int32_t Reserved_Block[MAX_ELEMENTS][MAX_ELEMENTS];  // always 0; copied, never read
  Net_Point Nets[MAX_ELEMENTS][MAX_ELEMENTS];
  Element_Geometry Geometry[MAX_ELEMENTS];
  float Correction_Spectra[MAX_ELEMENTS][2 * SPECTRUM_BINS];  // interleaved re, im
  Driver_Response Responses[MAX_ELEMENTS];
  char Driver_Titles[MAX_ELEMENTS][DRIVER_TEXT_BYTES];
  char Driver_Paths[MAX_ELEMENTS][DRIVER_TEXT_BYTES];
};
inline constexpr std::size_t CHANNEL_RECORD_BYTES = 33702800;
static_assert(sizeof(Channel_Record) == CHANNEL_RECORD_BYTES);
static_assert(alignof(Channel_Record) == 4);
static_assert(offsetof(Channel_Record, Net_Count) == 0);
static_assert(offsetof(Channel_Record, Wire_Count) == 4);
static_assert(offsetof(Channel_Record, Edit_Tool) == 8);
static_assert(offsetof(Channel_Record, Element_Count) == 12);
static_assert(offsetof(Channel_Record, Params) == 16);
static_assert(offsetof(Channel_Record, Wires) == 2064);
static_assert(offsetof(Channel_Record, Reserved_Block) == 2832);
static_assert(offsetof(Channel_Record, Nets) == 6928);
static_assert(offsetof(Channel_Record, Geometry) == 15120);
static_assert(offsetof(Channel_Record, Correction_Spectra) == 17168);
static_assert(offsetof(Channel_Record, Responses) == 16794384);
static_assert(offsetof(Channel_Record, Driver_Titles) == 33571728);
static_assert(offsetof(Channel_Record, Driver_Paths) == 33637264);
