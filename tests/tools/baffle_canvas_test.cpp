#include <gtest/gtest.h>

#include <cstring>

#include "support/scoped_global.h"
#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/gdi_objects.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "platform/recording_drawing.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"

using records_test::Bound_Record;


namespace {

class Baffle_Canvas_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Create_Frame_GDI_Objects();
    Default_Diffraction_Record();
    std::strcpy(driver_->Diameter, "25");
  }
  Bound_Record<Diffraction_Record> record_{diffraction_record};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Scoped_Globals saved_{element_count, edge_point_count, baffle_points, edge_elements, edge_type,
                       piston_model};
  Recording_Drawing_Context dc_{Size{412, 471}};
};

TEST_F(Baffle_Canvas_Test, Outline_Nodes_And_Only_Drivers_1_And_2) {
  for (auto& d : record_->Drivers) d.Enabled = 1;  // as a file's configuration 3 leaves them
  piston_model = 0;
  Paint_Baffle(dc_);
  // The closed square: three sides and the closing one, from node 3 at (0,80) to node 0.
  EXPECT_EQ(dc_.Count("move 4 148"), 1);
  EXPECT_EQ(dc_.Count("line 4 468"), 1);
  for (const char* number : {"text 7 460 0", "text 327 460 1", "text 327 140 2", "text 7 140 3"})
    EXPECT_EQ(dc_.Count(number), 1) << number;
  // Two drivers: each its icon (10 parts of 32), its number and five sample points.
  EXPECT_EQ(dc_.Count("polygon "), 2 * 10 * 32);
  EXPECT_EQ(dc_.Count("text 168 308 1"), 1);  // driver 1 at (40, 40)
  EXPECT_EQ(dc_.Count("text 188 268 2"), 1);  // driver 2 at (45, 50)
  EXPECT_EQ(dc_.Count("rect "), 4 + 2 * 5);   // node markers, diaphragm samples
  EXPECT_EQ(dc_.Count("ellipse 156 301 172 317"), 1);  // the microphone at (40, 40)
}

TEST_F(Baffle_Canvas_Test, Legend_Sketches_The_Edge_Profile) {
  struct Case {
    std::int32_t type;
    int lines;
    int arcs;
    const char* label;  // nullptr: none
  };
  const Case cases[] = {{EDGE_TYPE_SQUARE, 2, 0, nullptr},
                        {EDGE_TYPE_BEVEL, 5, 0, "text 85 17 b"},
                        {EDGE_TYPE_ROUND, 3, 1, "text 85 45 r"}};
  for (const Case& c : cases) {
    edge_type = c.type;
    Recording_Drawing_Context dc{Size{180, 90}};
    Paint_Edge_Legend(dc, Size{180, 90});
    EXPECT_EQ(dc.Count("line "), c.lines) << c.type;
    EXPECT_EQ(dc.Count("arc "), c.arcs) << c.type;
    EXPECT_EQ(dc.Count("text 40 2 Baffle Edge"), 1);
    EXPECT_EQ(dc.Count("fill 0 1 180 90"), 1);
    if (c.label) {
      EXPECT_EQ(dc.Count(c.label), 1) << c.type;
    }
  }
}

TEST_F(Baffle_Canvas_Test, Elements_Of_The_Last_Build) {
  ASSERT_TRUE(Build_Baffle_Elements().ok());
  Paint_Baffle_Elements(dc_);
  EXPECT_EQ(dc_.Count("line "), element_count);
  EXPECT_EQ(dc_.Count("rect "), 2 * element_count);  // start and midpoint markers
  element_count = 100000;  // a count from nowhere draws no more than the table holds
  Recording_Drawing_Context dc;
  Paint_Baffle_Elements(dc);
  EXPECT_EQ(dc.Count("line "), EDGE_CAPACITY);
}

}  // namespace
