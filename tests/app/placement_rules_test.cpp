// The rules by which windows remember where they were: MDI children keep their outer
// rectangle, dialogs their position, and nothing outside the usable area is kept.
#include <gtest/gtest.h>

#include "records/window_placement.h"

namespace {

// Metrics chosen so that every term of the formulas is visible in the results.
constexpr Placement_Metrics kMetrics{
    /*frame_x=*/4, /*frame_y=*/5, /*caption_y=*/20, /*edge_x=*/2, /*edge_y=*/3,
    /*hscroll_y=*/17, /*usable_width=*/1000, /*usable_height=*/700};

struct Rect_Case {
  const char* what;
  int a, b;  // x, y or w, h
  Window_Rect before;
  Window_Rect expected;
};

}  // namespace

TEST(PlacementRules, ChildMoveStoresOuterOrigin) {
  const Rect_Case cases[] = {
      {"inside", 104, 225, {0, 0, 300, 200}, {100, 200, 300, 200}},
      {"partly off left/top is kept on move", 0, 10, {7, 7, 300, 200}, {-4, -15, 300, 200}},
      {"beyond right edge", 1005, 50, {0, 0, 300, 200}, {0, 25, 300, 200}},
      {"beyond bottom edge", 50, 726, {0, 0, 300, 200}, {46, 0, 300, 200}},
      {"exactly at the edge stays", 1004, 725, {0, 0, 1, 1}, {1000, 700, 1, 1}},
  };
  for (const Rect_Case& c : cases) {
    Window_Rect slot = c.before;
    Apply_Child_Move(slot, c.a, c.b, kMetrics);
    EXPECT_EQ(slot.X, c.expected.X) << c.what;
    EXPECT_EQ(slot.Y, c.expected.Y) << c.what;
    EXPECT_EQ(slot.Width, c.expected.Width) << c.what;
    EXPECT_EQ(slot.Height, c.expected.Height) << c.what;
  }
}

TEST(PlacementRules, ChildSizeStoresOuterSizeAndClamps) {
  const Rect_Case cases[] = {
      {"plain", 300, 200, {10, 20, 0, 0}, {10, 20, 308, 230}},
      {"off left/top reset at resize", 300, 200, {-4, -15, 0, 0}, {0, 0, 308, 230}},
      {"beyond right reset", 300, 200, {1001, 20, 0, 0}, {0, 20, 308, 230}},
      {"too large clamps to usable area", 2000, 2000, {10, 20, 0, 0}, {10, 20, 1000, 700}},
  };
  for (const Rect_Case& c : cases) {
    Window_Rect slot = c.before;
    Apply_Child_Size(slot, c.a, c.b, false, kMetrics);
    EXPECT_EQ(slot.X, c.expected.X) << c.what;
    EXPECT_EQ(slot.Y, c.expected.Y) << c.what;
    EXPECT_EQ(slot.Width, c.expected.Width) << c.what;
    EXPECT_EQ(slot.Height, c.expected.Height) << c.what;
  }
}

TEST(PlacementRules, ScrollBarHeightCountsForWindowsThatHaveOne) {
  Window_Rect slot{0, 0, 0, 0};
  Apply_Child_Size(slot, 300, 200, true, kMetrics);
  EXPECT_EQ(slot.Height, 200 + 20 + 10 + 17);
}

TEST(PlacementRules, MoveThenSizeRecreatesTheSameOuterRectangle) {
  // A child whose client area sits at (x, y) with size (w, h) has its outer rectangle at
  // (x - frame, y - caption - frame); re-creating it from the slot must give that back.
  Window_Rect slot{};
  Apply_Child_Move(slot, 54, 75, kMetrics);
  Apply_Child_Size(slot, 400, 300, false, kMetrics);
  EXPECT_EQ(slot.X + kMetrics.frame_x, 54);
  EXPECT_EQ(slot.Y + kMetrics.caption_y + kMetrics.frame_y, 75);
  EXPECT_EQ(slot.Width - 2 * kMetrics.frame_x, 400);
  EXPECT_EQ(slot.Height - kMetrics.caption_y - 2 * kMetrics.frame_y, 300);
}

TEST(PlacementRules, DialogMoveStoresPositionOnly) {
  const Rect_Case cases[] = {
      {"inside", 663, 84, {0, 0, 355, 652}, {660, 60, 355, 652}},
      {"beyond right", 1100, 84, {0, 0, 355, 652}, {0, 60, 355, 652}},
      {"beyond bottom", 663, 800, {0, 0, 355, 652}, {660, 0, 355, 652}},
      {"negative kept", 0, 0, {5, 5, 355, 652}, {-3, -24, 355, 652}},
  };
  for (const Rect_Case& c : cases) {
    Window_Rect slot = c.before;
    Apply_Dialog_Move(slot, c.a, c.b, kMetrics);
    EXPECT_EQ(slot.X, c.expected.X) << c.what;
    EXPECT_EQ(slot.Y, c.expected.Y) << c.what;
    EXPECT_EQ(slot.Width, c.expected.Width) << c.what;
    EXPECT_EQ(slot.Height, c.expected.Height) << c.what;
  }
}
