#pragma once
// The design plot's MDI child "SPL_Plotting": keeps its rectangle in its placement slot,
// records its client size for the painter, paints with Paint_SPL_Plot and shows the values
// under the mouse in its title.
#include "platform/messages.h"
#include "platform/window_types.h"

// Client size the painter lays the plot out in (pixels, written on every size).
extern int spl_plot_width, spl_plot_height;

// Resting title of "SPL_Plotting".
inline constexpr int SPL_PLOT_TITLE_SIZE = 64;
extern char spl_plot_title[SPL_PLOT_TITLE_SIZE];

LResult SPL_Plotting_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);

// The read-out title for the mouse at (x, y), from the current globals.
void Update_SPL_Readout(Window window, int x, int y);
