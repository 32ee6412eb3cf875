#pragma once
// One output port's impulse-response fade-in window, as stored in the project file.
#include <cstddef>
#include <cstdint>

struct Output_Window {
  std::int32_t IR_Window_Length;  // L in samples; the fade-in covers samples 0 .. L/8 - 1
  std::int32_t IR_Window_Type;    // fade-in type 0..9 (6 "Hanning")
  std::uint8_t Reserved[24];      // never read; kept as the file holds it
};
static_assert(sizeof(Output_Window) == 32);
static_assert(offsetof(Output_Window, IR_Window_Type) == 4);
static_assert(offsetof(Output_Window, Reserved) == 8);

// Entries 0..15 belong to output ports 1..16; 16..31 belong to no port. The first word of
// entry 17 is the project's IR_Method, not a window length.
inline constexpr int OUTPUT_WINDOW_COUNT = 32;
inline constexpr int OUTPUT_WINDOW_PORTS = 16;
inline constexpr int IR_METHOD_WINDOW_ENTRY = 17;

inline constexpr std::int32_t DEFAULT_IR_WINDOW_LENGTH = 256;
inline constexpr std::int32_t DEFAULT_IR_WINDOW_TYPE = 6;
// Longest window any method produces (2N at the largest block of 4096 frames).
inline constexpr std::int32_t MAX_IR_WINDOW_LENGTH = 8192;
inline constexpr std::int32_t IR_WINDOW_TYPE_COUNT = 10;
