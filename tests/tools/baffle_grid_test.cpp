/*
 * Checks how a closed outline of integer nodes is cut into the edge points and elements of the
 * baffle, and which outlines are refused. A test writes an outline into the bound record and runs
 * the build through Shown, which gives 0 or 1 and leaves the message box, if there is one, in
 * modals_. The build reads the record and fills the shared tables and counts that the test then
 * inspects. A refused outline must leave the points and elements of the build before it in place,
 * so several tests build the default square first. Distance and angle are tested on plain points,
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "records/records_test_support.h"
#include "support/scoped_global.h"
#include "support/shown.h"
#include "records/shared_buffers.h"
#include "platform/scripted_modals.h"
#include "tools/baffle_grid.h"
#include "records/diffraction_record.h"

using records_test::Bound_Record;

namespace {

// This text and the next are compared whole with the box, line breaks included, so they change
// together with the program's wording.
const char* const kDuplicate =
    "Duplicate Points Found\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
const char* const kClockwise =
    "Boundry Is Oriented CLOCKWISE\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";

class Baffle_Grid_Test : public ::testing::Test {
 protected:
  // Writes only X and Y of the slots it is given; later slots keep their old contents, and no
  // closing copy of node 0 is added. The list must fit the record's node table.
  void Set_Outline(const std::vector<std::pair<int, int>>& nodes, bool closed = true) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      record_->Nodes[i].X = nodes[i].first;
      record_->Nodes[i].Y = nodes[i].second;
    }
    record_->Baffle_Node_Count = static_cast<std::int32_t>(nodes.size());
    record_->Closed_State = closed ? CLOSED_STATE_CLOSED : CLOSED_STATE_OPEN;
  }

  Bound_Record<Diffraction_Record> record_{diffraction_record};
  Scoped_Globals saved_{element_count, edge_point_count, baffle_points, baffle_sides,
                       edge_points, edge_elements, edge_build_generation};
  Scripted_Modals modals_;
};

void Expect_Point(const Baffle_Point& p, float x, float y, const char* what) {
  EXPECT_NEAR(p.X, x, 1e-4f) << what;
  EXPECT_NEAR(p.Y, y, 1e-4f) << what;
}

}  // namespace

// Each side of 80 is cut in steps of 2 into 40 elements, so four sides give 160 and the corners
// fall on points 0, 40, 80 and 120.
TEST_F(Baffle_Grid_Test, Default_Square_Gives_160_Elements_At_Steps_Of_Two) {
  Default_Diffraction_Record();
  const std::uint32_t generation = edge_build_generation;
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  EXPECT_TRUE(modals_.boxes.empty());
  // A build that succeeds raises the generation by exactly one.
  EXPECT_EQ(edge_build_generation, generation + 1);
  ASSERT_EQ(edge_point_count, 160);
  EXPECT_EQ(element_count, 160);
  // The build also fills the float copies of the nodes' integer coordinates.
  EXPECT_EQ(record_->Nodes[2].X_Float, 80.0f);
  EXPECT_EQ(record_->Nodes[3].Y_Float, 80.0f);
  Expect_Point(edge_points[0], 0, 0, "start");
  Expect_Point(edge_points[40], 80, 0, "second corner");
  Expect_Point(edge_points[80], 80, 80, "third corner");
  Expect_Point(edge_points[120], 0, 80, "fourth corner");
  for (int e = 0; e < 160; ++e) {
    const Edge_Element& el = edge_elements[e];
    ASSERT_EQ(el.First, e);
    // The ring closes on itself: element 159 has point 0 as its next.
    ASSERT_EQ(el.Next, (e + 1) % 160);
    ASSERT_NEAR(Point_Distance(el.A, el.B), 2.0f, 1e-4f) << e;
    ASSERT_NEAR(el.Mid.X, (el.A.X + el.B.X) / 2, 1e-5f);
    ASSERT_NEAR(el.Mid.Y, (el.A.Y + el.B.Y) / 2, 1e-5f);
  }
  Expect_Point(edge_elements[159].A, 0, 2, "last element's start");
  Expect_Point(edge_elements[159].B, 0, 0, "last element runs back to point 0");
  EXPECT_EQ(baffle_sides[3].Next, 0);
  Expect_Point(baffle_sides[3].B, 0, 0, "last side back to node 0");
}

// A side of up to 4 stays whole. The side from (0,0) to (4,1) is 4.12 long and is halved into
// pieces of 2.06. A side of 10 gets four cuts 2 apart, which makes 5 points. At 150 the cuts stop
// after 59, at 118, and the last element covers the remaining 32.
TEST_F(Baffle_Grid_Test, Sides_Are_Cut_By_Their_Length) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> outline;
    int first_side_points;        // points the first side contributes (its start included)
    std::pair<float, float> cut;  // first cut point, when there is one
    float last_element_length;    // of the first side
  };
  const Case cases[] = {
      {"length exactly 4: no cut", {{0, 0}, {4, 0}, {2, 40}}, 1, {0, 0}, 4.0f},
      {"length 4.12: one cut in the middle", {{0, 0}, {4, 1}, {2, 40}}, 2, {2, 0.5f}, 2.0616f},
      {"upright side", {{0, 0}, {0, 10}, {-20, 5}}, 5, {0, 2}, 2.0f},
      {"length 150: 59 cuts then one long element",
       {{0, 0}, {150, 0}, {150, 10}, {0, 10}}, 60, {2, 0}, 32.0f},
  };
  for (const Case& c : cases) {
    Set_Outline(c.outline);
    ASSERT_EQ(Shown(Build_Baffle_Elements()), 0) << c.name;
    const Baffle_Point second_node{static_cast<float>(c.outline[1].first),
                                   static_cast<float>(c.outline[1].second), 0, 0};
    // The first side's points take indices 0 to first_side_points - 1, so this index is where the
    // second side starts.
    Expect_Point(edge_points[c.first_side_points], second_node.X, second_node.Y, c.name);
    if (c.first_side_points > 1) Expect_Point(edge_points[1], c.cut.first, c.cut.second, c.name);
    const Edge_Element& last = edge_elements[c.first_side_points - 1];
    EXPECT_NEAR(Point_Distance(last.A, last.B), c.last_element_length, 1e-3f) << c.name;
    EXPECT_EQ(element_count, edge_point_count) << c.name;
  }
}

TEST_F(Baffle_Grid_Test, Refused_Outlines_Keep_The_Last_Build) {
  Default_Diffraction_Record();
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  // A copy, because a build that wrongly went on would overwrite the table entry.
  const Edge_Element kept = edge_elements[77];
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> outline;
    bool closed;
    const char* message;  // nullptr: refused silently
    // The point count stays at 160 after every refusal, but the element count does not: the
    // duplicate and clockwise rows leave it at their number of nodes, 5 and 3.
    int element_count_after;
  };
  // The order of the rows matters, because the square is not built again between them. Those
  // expecting 160 must come before those that change the element count.
  const Case cases[] = {
      {"open outline", {{0, 0}, {80, 0}, {80, 80}}, false, "Unable To Find Closed SPLG (Baffle)",
       160},
      {"two nodes", {{0, 0}, {80, 0}}, true, nullptr, 160},
      {"duplicate apart in the list", {{0, 0}, {50, 0}, {50, 50}, {0, 0}, {0, 50}}, true,
       kDuplicate, 5},
      {"first side to the left", {{80, 0}, {0, 0}, {0, 80}}, true, kClockwise, 3},
  };
  for (const Case& c : cases) {
    Set_Outline(c.outline, c.closed);
    modals_.boxes.clear();
    EXPECT_EQ(Shown(Build_Baffle_Elements()), 1) << c.name;
    if (c.message == nullptr) {
      EXPECT_TRUE(modals_.boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(modals_.boxes.size(), 1u) << c.name;
      EXPECT_EQ(modals_.boxes[0].text, c.message);
      EXPECT_EQ(modals_.boxes[0].caption, "TQ Message");
      // The mask picks the icon bits out of the box style, so the buttons do not matter here.
      EXPECT_EQ(modals_.boxes[0].style & 0xF0u, static_cast<std::uint32_t>(MB_ICONWARNING));
    }
    EXPECT_EQ(edge_point_count, 160) << c.name;
    EXPECT_EQ(element_count, c.element_count_after) << c.name;
    EXPECT_EQ(edge_elements[77].A.X, kept.A.X) << c.name;
    EXPECT_EQ(edge_elements[77].Mid.Y, kept.Mid.Y) << c.name;
  }
}

// The first side's X step decides: -80 was refused as clockwise above, while 0 passes.
TEST_F(Baffle_Grid_Test, First_Side_Straight_Up_Is_Accepted) {
  Set_Outline({{0, 0}, {0, 60}, {-40, 30}});
  EXPECT_EQ(Shown(Build_Baffle_Elements()), 0);
  EXPECT_TRUE(modals_.boxes.empty());
}

TEST_F(Baffle_Grid_Test, Outline_Beyond_Capacity_Is_Refused_Whole) {
  Default_Diffraction_Record();
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  // 63 long zigzag sides would give about 3000 edge points.
  std::vector<std::pair<int, int>> zigzag;
  // Every X is different, so no node is a duplicate, and the first side goes to the right, so it
  // does not count as clockwise. That leaves the length as the reason for refusal.
  for (int i = 0; i < MAX_BAFFLE_NODES; ++i) zigzag.push_back({i, (i % 2) * 100});
  Set_Outline(zigzag);
  modals_.boxes.clear();
  EXPECT_EQ(Shown(Build_Baffle_Elements()), 1);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_NE(modals_.boxes[0].text.find("Too Long"), std::string::npos);
  EXPECT_EQ(edge_point_count, 160);
  Expect_Point(edge_elements[159].B, 0, 0, "previous build intact");
}

TEST_F(Baffle_Grid_Test, Node_Count_Beyond_The_Record_Is_Refused) {
  Default_Diffraction_Record();
  // One more than the 63 nodes an outline may have; the negative count below must be refused just
  // the same.
  record_->Baffle_Node_Count = 64;
  EXPECT_EQ(Shown(Build_Baffle_Elements()), 1);
  record_->Baffle_Node_Count = -5;
  EXPECT_EQ(Shown(Build_Baffle_Elements()), 1);
}

// The angle is taken at p, between the directions to q and r. An arm of length zero has no
// direction, and the expected answer is then 0, not NaN. Points in line put the cosine at -1 or 1,
// where a small rounding error would be enough to make an arc cosine NaN.
TEST(Baffle_Geometry, Distance_And_Angle) {
  const Baffle_Point p{0, 0, 0, 0};
  EXPECT_FLOAT_EQ(Point_Distance(p, Baffle_Point{3, 4, 0, 0}), 5.0f);
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    const char* name;
    Baffle_Point q, r;
    float angle;
  };
  const Case cases[] = {
      {"opposite sides in line", {-3, 0, 0, 0}, {7, 0, 0, 0}, pi},
      {"same point", {2, 5, 0, 0}, {2, 5, 0, 0}, 0.0f},
      {"right angle", {0, 3, 0, 0}, {4, 0, 0, 0}, pi / 2},
      {"sixty degrees", {1, 0, 0, 0}, {0.5f, std::sqrt(3.0f) / 2, 0, 0}, pi / 3},
      {"q on p", {0, 0, 0, 0}, {4, 0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    const float a = Point_Angle(p, c.q, c.r);
    EXPECT_TRUE(std::isfinite(a)) << c.name;
    EXPECT_NEAR(a, c.angle, 1e-5f) << c.name;
  }
}
