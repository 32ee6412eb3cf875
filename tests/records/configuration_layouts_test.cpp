// The one table from configuration type to layout window that project loads, profile
// recalls and system designs share.
#include <gtest/gtest.h>

#include <set>

#include "records/configuration_layouts.h"
#include "records/frame_handles.h"

namespace {

// One table gives the layout window of each configuration, for project loads and designs.
TEST(Configuration_Layouts, EachTypeHasItsWindow) {
  const struct { int configuration; Window* handle; } cases[] = {
      {0, &splitter1_window}, {1, &splitter_window},  {2, &splitter2_window},
      {3, &splitter3_window}, {4, &splitter4_window}, {5, &splitter4_window},
      {6, &splitter5_window}, {-1, nullptr},          {7, nullptr}};
  for (const auto& c : cases) {
    const Layout_Window layout = Configuration_Layout_Window(c.configuration);
    EXPECT_EQ(layout.handle, c.handle) << c.configuration;
    EXPECT_EQ(layout.open == nullptr, c.handle == nullptr) << c.configuration;
  }
}

// Closing and the design command walk these; each layout window must be among them once.
TEST(Configuration_Layouts, TheHandlesListEveryLayoutWindowOnce) {
  const auto handles = Layout_Window_Handles();
  const std::set<Window*> distinct(handles.begin(), handles.end());
  EXPECT_EQ(distinct.size(), handles.size());
  for (int c = 0; c <= 6; ++c) EXPECT_TRUE(distinct.count(Configuration_Layout_Window(c).handle)) << c;
}

}  // namespace
