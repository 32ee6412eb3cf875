/*
 * Resets the diffraction record to its start-up state and to the two examples, and checks what
 * each reset writes. The record, the driver record and the baffle point table are globals that a
 * reset changes together, so the tests dirty them first and then look for values that were
 * overwritten or left alone.
 */
#include <gtest/gtest.h>

#include "records/driver_record.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "records/diffraction_record.h"

using namespace records_test;

namespace {

class Diffraction_Record_Test : public ::testing::Test {
 protected:
  Bound_Record<Diffraction_Record> record_{diffraction_record};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
};

// The outline has five stored nodes but a count of 4, because the closing node repeats the first.
// The float copy in baffle_points has to agree with the integer nodes.
void Expect_Default_Square(const Diffraction_Record& r) {
  const int corners[5][2] = {{0, 0}, {80, 0}, {80, 80}, {0, 80}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.Nodes[i].X, corners[i][0]) << i;
    EXPECT_EQ(r.Nodes[i].Y, corners[i][1]) << i;
    EXPECT_EQ(baffle_points[i].X, static_cast<float>(corners[i][0]));
  }
  EXPECT_EQ(r.Baffle_Node_Count, 4);
  EXPECT_EQ(r.Closed_State, CLOSED_STATE_CLOSED);
  EXPECT_EQ(edge_point_count, 4);
}

}  // namespace

TEST_F(Diffraction_Record_Test, Start_Up_Default_Is_The_Closed_Square) {
  // Node 40 lies far beyond the square, so finding it at 0 shows that the whole table is cleared
  // and not just the nodes in use.
  record_->Nodes[40].X = 9;
  TQ_Driver_Data->dr.Driver_Configuration() = 2;
  Default_Diffraction_Record();
  const Diffraction_Record& r = *diffraction_record;
  Expect_Default_Square(r);
  EXPECT_EQ(r.Nodes[40].X, 0);
  EXPECT_STREQ(r.Raster, "1.0");
  EXPECT_EQ(r.Edit_Mode, EDIT_MODE_MOVE);
  EXPECT_EQ(r.Insert_After, 1);
  EXPECT_EQ(element_count, 0);
  EXPECT_EQ(r.Drivers[0].X, 40.0f);
  EXPECT_EQ(r.Drivers[0].Enabled, 1);
  EXPECT_EQ(r.Drivers[1].X, 45.0f);
  EXPECT_EQ(r.Drivers[1].Y, 50.0f);
  EXPECT_EQ(r.Drivers[1].Z, 1.0f);
  EXPECT_EQ(r.Drivers[3].X, 35.0f);
  EXPECT_EQ(r.Drivers[3].Enabled, 0);
  EXPECT_EQ(r.Mike.X, 40.0f);
  EXPECT_EQ(TQ_Driver_Data->dr.Driver_Configuration(), 2) << "the defaults leave it alone";
}

TEST_F(Diffraction_Record_Test, Examples_Reset_The_Model) {
  TQ_Driver_Data->dr.Driver_Configuration() = 3;
  Apply_Diffraction_Example_1();
  // This reference is read again after the second example, which works because the examples
  // rewrite the record in place.
  const Diffraction_Record& r = *diffraction_record;
  Expect_Default_Square(r);
  EXPECT_EQ(r.Edit_Mode, EDIT_MODE_ADD);
  EXPECT_EQ(r.Drivers[1].X, 0.0f);
  EXPECT_EQ(r.Drivers[1].Z, 0.0f);
  EXPECT_EQ(TQ_Driver_Data->dr.Driver_Configuration(), 0);

  // Example 1 left this at 0, so it is set to 3 again; otherwise the last check would pass without
  // example 2 writing it.
  TQ_Driver_Data->dr.Driver_Configuration() = 3;
  Apply_Diffraction_Example_2();
  EXPECT_EQ(r.Baffle_Node_Count, 0);
  EXPECT_EQ(r.Closed_State, CLOSED_STATE_OPEN);
  EXPECT_EQ(edge_point_count, 0);
  // Example 1 had put 80 here.
  EXPECT_EQ(r.Nodes[1].X, 0);
  EXPECT_EQ(r.Drivers[1].X, 45.0f);
  EXPECT_EQ(r.Drivers[1].Z, 0.0f);
  EXPECT_EQ(r.Edit_Mode, EDIT_MODE_ADD);
  EXPECT_EQ(TQ_Driver_Data->dr.Driver_Configuration(), 0);
}
