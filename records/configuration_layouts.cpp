/*
 * Maps a configuration number to a layout window's handle and opener through one table. Opening
 * goes through that lookup, while closing walks a separate list that names each handle once.
 */
#include "records/configuration_layouts.h"

#include <iterator>

#include "records/frame_handles.h"
#include "records/window_placement.h"

Layout_Window Configuration_Layout_Window(int configuration) {
  // The configuration number is the row index, so row order matters. Rows 4 and 5 share one
  // window, so going from one to the other while it is open opens nothing.
  static const Layout_Window layouts[] = {
      {&splitter1_window, &Open_Splitter1},  // stereo
      {&splitter_window, &Open_Splitter},    // home theatre
      {&splitter2_window, &Open_Splitter2},  // quadro
      {&splitter3_window, &Open_Splitter3},  // 5.2 BBM
      {&splitter4_window, &Open_Splitter4},  // 7.2 BBM
      {&splitter4_window, &Open_Splitter4},  // 7.2 BBM + CABS
      {&splitter5_window, &Open_Splitter5},  // 2.2 BBM
  };
  if (configuration < 0 || configuration >= static_cast<int>(std::size(layouts))) return {};
  return layouts[configuration];
}

void Open_Configuration_Layout_Window(int configuration) {
  const Layout_Window layout = Configuration_Layout_Window(configuration);
  if (layout.handle && !*layout.handle) layout.open();
}

std::array<Window*, LAYOUT_WINDOW_COUNT> Layout_Window_Handles() {
  return {&splitter_window,  &splitter1_window, &splitter2_window,
          &splitter3_window, &splitter4_window, &splitter5_window};
}

void Close_Layout_Windows() {
  for (Window* layout : Layout_Window_Handles()) Mdi_Destroy(layout);
}
