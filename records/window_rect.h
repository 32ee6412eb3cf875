#pragma once
// The remembered rectangle of every window and dialog, kept across runs in the preferences.
#include <cstddef>
#include <cstdint>

// Outer rectangle of a window in the coordinates it is created in (MDI-client coordinates for
// MDI children, screen coordinates for dialogs). A dialog uses only X and Y.
struct Window_Rect {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Width;
  std::int32_t Height;
};
static_assert(sizeof(Window_Rect) == 16);
static_assert(offsetof(Window_Rect, Height) == 12);

inline constexpr int PLACEMENT_SLOTS = 90;

// One slot per window (the slot map is kept with the window routines); saved with the
// preferences and clamped to the usable screen when saved.
extern Window_Rect window_placement[PLACEMENT_SLOTS];

// The built-in placement of a slot (all zero for a slot no window uses). Out-of-range slots
// give the zero rectangle.
Window_Rect Default_Window_Placement(int slot);

// Every slot of window_placement := its built-in placement.
void Set_Default_Window_Placements();
