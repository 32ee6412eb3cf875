#pragma once
// The layout window each configuration type shows (the types of the project's
// Configuration_Type): 0 stereo, 1 home theatre, 2 quadro, 3 5.2 BBM, 4 and 5 7.2 BBM (the
// second with CABS cabinets, which live inside the same panes), 6 2.2 BBM. Loading a project,
// recalling a profile and choosing a system design all go through this one table.
#include <array>

#include "platform/window_types.h"

// A layout window's handle and its opener (records/window_placement.h).
struct Layout_Window {
  Window* handle;
  void (*open)();
};

// Both nullptr for a type outside 0..6.
Layout_Window Configuration_Layout_Window(int configuration);

// Opens the layout window of `configuration` unless it is open already; an unknown type
// opens none.
void Open_Configuration_Layout_Window(int configuration);

// The handles of the six layout windows, each once.
inline constexpr int LAYOUT_WINDOW_COUNT = 6;
std::array<Window*, LAYOUT_WINDOW_COUNT> Layout_Window_Handles();

// MDI-destroys every open layout window and clears its handle.
void Close_Layout_Windows();
