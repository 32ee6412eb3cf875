/*
 * Drives the diffraction plot through its global state: input checks, a run that fills the curve
 * buffers, the painting of those buffers, and the driver icon's projection. The fixture sets the
 * frequency grids, the default record and one heap buffer per curve, then each test changes a few
 * globals and calls the tool. A run needs baffle elements built beforehand; it writes into the
 * slot its ring index points at and moves the index on. Painting is checked through the text, move
 * and polygon calls a recording context logs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/pen_table.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "platform/recording_drawing.h"
#include "platform/scripted_modals.h"
#include "support/scoped_global.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/diffraction_plot.h"
#include "tools/driver_icon.h"
#include "tools/edge_diffraction.h"

using records_test::Bound_Record;


namespace {

// The piston model alone sets the number of points: model 3 gives 24 at radius 1, 12.5 and 19.
// Code that averages over the points can therefore size by model, but a radius of 0 gives an empty
// list and so no divisor.
TEST(Diaphragm_Samples, Count_Per_Piston_Model_For_Any_Diameter) {
  const int counts[PISTON_MODEL_COUNT] = {5, 12, 13, 24, 37, 44, 61, 76, 89, 112, 137, 156, 177};
  for (float r : {1.0f, 12.5f, 19.0f})
    for (int model = 0; model < PISTON_MODEL_COUNT; ++model)
      EXPECT_EQ(Diaphragm_Sample_Points(r, model).size(), static_cast<std::size_t>(counts[model]))
          << "r " << r << " model " << model;
  EXPECT_TRUE(Diaphragm_Sample_Points(0, 3).empty());
}

class Diffraction_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Create_Frame_GDI_Objects();
    Reset_Pen_Table();
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 48000.0 / 32768.0);
    // At 0 Hz the coupling term sin(x) / x would be 0 / 0, so bin 0 holds a small positive
    // frequency instead.
    bin_freq_grid[0] = 0.01f;
    // Index 699 lands on 10 Hz and index 2699 on 50 kHz, since 5000 to the power 2000 / 2000 is
    // one full span.
    for (int k = 0; k < LOG_GRID_POINTS; ++k)
      log_freq_grid[k] = static_cast<float>(10.0 * std::pow(5000.0, (k - 699) / 2000.0));
    Default_Diffraction_Record();
    std::strcpy(driver_->Diameter, "20");
    std::strcpy(driver_->dr.Enclosure_Width, "80");
    std::strcpy(driver_->dr.Enclosure_Height, "80");
    driver_->dr.Mike_Distance = 100;
    // The global array holds raw pointers into buffers owned by curves_, so they are valid only
    // while the fixture lives.
    for (int i = 0; i < DIFFRACTION_CURVE_COUNT; ++i) {
      curves_[i] = std::make_unique<Curve_Buffer>();
      diffraction_curves[i] = curves_[i].get();
    }
    piston_model = 0;
    spl_curve_slot = phase_curve_slot = coupling_curve_slot = 0;
  }
  void TearDown() override { Forget_Baffle_Sources(); }

  std::string Refusal() { return Check_Diffraction_Inputs().message.text; }

  Bound_Record<Diffraction_Record> record_{diffraction_record};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Scoped_Globals saved_{element_count, edge_point_count, baffle_points, baffle_sides, edge_points,
                       edge_elements, edge_build_generation, piston_model, bin_freq_grid,
                       log_freq_grid, spl_curve_slot, phase_curve_slot, coupling_curve_slot,
                       pen_table, show_phase, block_size};
  Scoped_Global<Curve_Buffer* [DIFFRACTION_CURVE_COUNT]> keep_curves_{diffraction_curves};
  std::unique_ptr<Curve_Buffer> curves_[DIFFRACTION_CURVE_COUNT];
  Scripted_Modals modals_;
};

// Each refused row spoils one input and keeps the rest good, so the message shows which check
// fired. With x1, 2.5 passes and 2.4 fails; 77.6 lies 2.4 from the far side of a width of 80 and
// fails too.
TEST_F(Diffraction_Test, Inputs_Are_Checked_In_Order) {
  struct Case {
    const char* diameter;
    const char* width;
    float x1, x2;
    std::int32_t configuration;
    const char* refusal;
  };
  const Case cases[] = {
      {"20", "80", 40, 45, 0, ""},
      {"0", "80", 40, 45, 0, "Driver's Dia Data Error"},
      {"abc", "80", 40, 45, 0, "Driver's Dia Data Error"},
      {"20", "4", 40, 45, 0, "Enclosure Geometry Data Error"},
      {"20", "201", 40, 45, 0, "Enclosure Geometry Data Error"},
      {"20", "80", 2.5f, 45, 0, ""},
      {"20", "80", 2.4f, 45, 0, "Driver 1 Geometry Data Error"},
      {"20", "80", 77.6f, 45, 0, "Driver 1 Geometry Data Error"},
      {"20", "80", 40, 40, 1, "Driver's Distance Data Error"},
      {"20", "80", 40, 79, 1, "Driver 2 Geometry Data Error"},
      {"20", "80", 40, 45, 2, ""},
      {"20", "80", 40, 45, 3, "Driver Configuration Error"},
  };
  for (const Case& c : cases) {
    std::strcpy(driver_->Diameter, c.diameter);
    std::strcpy(driver_->dr.Enclosure_Width, c.width);
    record_->Drivers[0] = {c.x1, 40, 0, 1};
    // The last field of driver 2 stays 0 in every row, yet configuration 1 still refuses it at x =
    // 79: the check follows the configuration and not that flag.
    record_->Drivers[1] = {c.x2, 40, 0, 0};
    driver_->dr.Driver_Configuration() = c.configuration;
    EXPECT_EQ(Refusal(), c.refusal) << c.diameter << " " << c.width << " " << c.x1 << " " << c.x2;
  }
}

// A small closed triangle keeps the sweeps short (few edge elements).
void Use_Small_Baffle(Diffraction_Record& r) {
  const int corners[4][2] = {{30, 30}, {50, 30}, {40, 50}, {30, 30}};
  for (int i = 0; i < 4; ++i) r.Nodes[i] = {corners[i][0], corners[i][1], 0, 0};
  // Four nodes are written but three counted: the repeated first corner closes the outline and is
  // left out of the count.
  r.Baffle_Node_Count = 3;
  r.Closed_State = CLOSED_STATE_CLOSED;
}

// The rings have five slots, so a run made at index 4 fills the last slot and puts the index back
// to 0. A second run, with one driver, then shows that the coupling ring moves only when two
// drivers are in use.
TEST_F(Diffraction_Test, Runs_Fill_The_Rings_And_Wrap_After_Slot_4) {
  Use_Small_Baffle(*record_);
  // The elements come from the nodes, so the build has to follow the change of outline and precede
  // the run.
  ASSERT_TRUE(Build_Baffle_Elements().ok());
  driver_->dr.Driver_Configuration() = 1;
  record_->Drivers[0] = {38, 36, 0, 1};
  record_->Drivers[1] = {42, 36, 0, 1};
  spl_curve_slot = phase_curve_slot = coupling_curve_slot = 4;  // four runs were made
  Compute_Diffraction_Curves();
  for (int first : {DIFFRACTION_SPL_FIRST, DIFFRACTION_PHASE_FIRST, DIFFRACTION_COUPLING_FIRST})
    EXPECT_EQ(curves_[first + 4]->Visible, 1.0f) << first;
  EXPECT_EQ(spl_curve_slot, 0);
  EXPECT_EQ(coupling_curve_slot, 0);
  EXPECT_EQ(curves_[DIFFRACTION_SPL_FIRST + 4]->Red, static_cast<float>(pen_table[1].Red));
  EXPECT_EQ(curves_[DIFFRACTION_COUPLING_FIRST + 4]->Thickness,
            static_cast<float>(pen_table[3].Thickness));
  // Drivers 4 cm apart: at 1 kHz x = 6.284 * 1000 * 0.04 / 344.
  const int bin = static_cast<int>(1000 / bin_freq_grid[1]);
  const float x = 6.284f * bin_freq_grid[bin] * 0.04f / 344;
  EXPECT_NEAR(curves_[DIFFRACTION_COUPLING_FIRST + 4]->values[bin],
              10 * std::log10(1 + std::sin(x) / x), 1e-4);

  // One driver: the sixth run overwrites slot 0; the coupling slot's curve is hidden and
  // its ring stays where it was.
  driver_->dr.Driver_Configuration() = 0;
  // A marker value no run is expected to produce; if it is gone, the slot was really rewritten.
  curves_[DIFFRACTION_SPL_FIRST]->values[100] = 12345;
  curves_[DIFFRACTION_COUPLING_FIRST]->Visible = 1;
  Compute_Diffraction_Curves();
  EXPECT_NE(curves_[DIFFRACTION_SPL_FIRST]->values[100], 12345);
  EXPECT_EQ(curves_[DIFFRACTION_SPL_FIRST]->Visible, 1.0f);
  EXPECT_EQ(curves_[DIFFRACTION_COUPLING_FIRST]->Visible, 0.0f);
  EXPECT_EQ(coupling_curve_slot, 0);
  EXPECT_EQ(spl_curve_slot, 1);
  for (int k : {0, 1000, 131071})
    EXPECT_TRUE(std::isfinite(curves_[DIFFRACTION_SPL_FIRST]->values[k])) << k;

  Clear_Diffraction_Curves();
  for (const auto& c : curves_) EXPECT_EQ(c->Visible, 0.0f);
  EXPECT_EQ(spl_curve_slot, 0);
}

// With 90 dB as reference and 5 dB per row, row 7 is labelled 90 and row 9 is labelled 80. Row n
// lies at y = 20 * (n + 1) and its label 10 px higher, so row 7 is at 160 with its label at 150.
TEST_F(Diffraction_Test, A_Level_Is_Drawn_On_The_Row_Labelled_Ninety_Above_It) {
  diffraction_client_width = 900;
  diffraction_client_height = 400;  // 20 px per row
  std::strcpy(driver_->dr.Plot_Reference_dB, "90");
  std::strcpy(driver_->dr.Plot_dB_Per_Div, "5");
  block_size = 4096;
  Curve_Buffer& spl = *curves_[DIFFRACTION_SPL_FIRST];
  spl.Visible = 1;
  spl.Thickness = 1;
  spl.Type = 1;
  Curve_Buffer& phase = *curves_[DIFFRACTION_PHASE_FIRST];
  phase.Visible = 1;
  // The phase curve is marked visible but the switch is off, so the missing label proves that the
  // switch overrides the curve's own flag.
  show_phase = 0;
  Recording_Drawing_Context dc{Size{900, 400}};
  Paint_Diffraction_Plot(dc);
  EXPECT_EQ(dc.Count("text 3 190 80"), 1);   // row 9's label
  EXPECT_EQ(dc.Count("text 3 150 90"), 1);   // row 7's label
  EXPECT_EQ(dc.Count("move 60 160"), 1);     // the level 0 curve starts on row 7
  EXPECT_EQ(dc.Count("text 825 45 Ph"), 0);  // phase curves hidden
  show_phase = 1;
  Recording_Drawing_Context with_phase{Size{900, 400}};
  Paint_Diffraction_Plot(with_phase);
  EXPECT_EQ(with_phase.Count("text 825 45 Ph"), 1);
}

TEST(Driver_Icon, Flat_Ring_Projects_To_Its_Perspective_Radius) {
  for (float rho : {10.0f, 72.0f}) {
    const Point p = Project_Icon_Point(-rho, 0, 0, 0, 0, 0, 100, 100, 620);
    // The cast truncates after the centre is added: for rho 10, 100 - 8.06 gives 91, and for rho
    // 72, 100 - 58.06 gives 41.
    EXPECT_EQ(p.x, static_cast<int>(100 - 500 * rho / 620));
    EXPECT_EQ(p.y, 100);
  }
  // Behind the eye the depth is held at 1.
  EXPECT_EQ(Project_Icon_Point(1, 0, -1000, 0, 0, 0, 0, 0, 620).x, 500);
}

TEST(Driver_Icon, Outer_Frame_Of_A_25cm_Driver_Is_About_58_Pixels) {
  Create_Frame_GDI_Objects();
  Scoped_Global<float[ICON_INSTANCES]> keep(icon_size);
  icon_size[0] = 25 * 1.2f / 0.5f;  // Raster 1.0: S = 60
  Build_Driver_Icon(nullptr, 1, 0);
  Recording_Drawing_Context dc;
  Draw_Driver_Icon(dc, 0, 0, 0, 200, 200, 620, 1, 0);
  EXPECT_EQ(dc.Count("polygon "), 10 * ICON_RING_POINTS);
  const Point outer = Project_Icon_Point(icon_parts[6].X[0][0], icon_parts[6].Y[0][0],
                                         icon_parts[6].Z[0][0], 0, 0, 0, 200, 200, 620);
  // A flat radius of 72 projects to 500 * 72 / 620 = 58.06 pixels; the margin of 1 absorbs the
  // truncation to whole pixels.
  EXPECT_NEAR(200 - outer.x, 58, 1);
}

}  // namespace
