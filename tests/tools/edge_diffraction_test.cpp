/*
 * Checks the kernel that adds one source point's direct sound and edge waves to two global
 * pressure accumulators, one frequency bin per call. The kernel reads the microphone, raster,
 * profile and edge elements from globals and keeps derived distances and angles per source point.
 * Results are compared with a direct sum in double precision, with closed formulas for a single
 * element, and with the cached geometry itself. Other tests change the globals between calls to
 * show that stored data is neither mixed between points nor used once it is out of date. Elements
 * have to be built or set by hand before the kernel is called, unless a test wants none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "records/driver_record.h"
#include "support/shown.h"
#include "records/engine_globals.h"
#include "records/records_test_support.h"
#include "support/scoped_global.h"
#include "records/shared_buffers.h"
#include "platform/scripted_modals.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "records/diffraction_record.h"
#include "tools/edge_diffraction.h"

using records_test::Bound_Record;
using Complex = std::complex<double>;

namespace {

constexpr double kPi = std::numbers::pi;

class Edge_Diffraction_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Forget_Baffle_Sources();
    // The step is 11.72 Hz, so bin 131071 lies near 1.5 MHz. Phases there run to many turns, which
    // makes small errors in a path length visible.
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 48000.0 / 4096.0);
    bin_freq_grid[0] = 0.01f;
    edge_type = EDGE_TYPE_SQUARE;
    bevel_a = bevel_b = round_r = 10.0f;
    directivity = dipole = 0;
    Default_Diffraction_Record();
    TQ_Driver_Data->dr.Mike_Distance = 100.0f;
  }
  void TearDown() override { Forget_Baffle_Sources(); }

  // The position is in raster units but the height is in centimetres and lives in the driver
  // record, so a change of raster moves the microphone sideways only.
  void Set_Mike(float x, float y, float height_cm) {
    record_->Mike.X = x;
    record_->Mike.Y = y;
    TQ_Driver_Data->dr.Mike_Distance = height_cm;
  }
  void Set_Raster(const char* text) {
    // Clearing the field first leaves nothing of a longer earlier text behind the new terminator.
    std::memset(record_->Raster, 0, sizeof record_->Raster);
    std::strcpy(record_->Raster, text);
  }
  // One element from a to b, the whole baffle.
  void Set_Single_Element(Baffle_Point a, Baffle_Point b) {
    const Baffle_Point mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2, 0, 0};
    edge_elements[0] = Edge_Element{0, 0, a, b, mid};
    edge_point_count = 1;
  }

  // The accumulators are cleared first, so the result is this one source point's share and not a
  // running sum.
  Complex Kernel(float x, float y, int bin) {
    pressure_re = pressure_im = 0.0f;
    Add_Baffle_Source(x, y, bin);
    return {pressure_re, pressure_im};
  }

  // The pressure of source point (x, y) summed directly in double precision: the element
  // seen under the angle between the vectors to its ends, every edge source of the profile
  // written out.
  Complex Reference(double x, double y, int bin) const {
    // The raster text is centimetres per unit, so "1.0" makes one unit 0.01 m; all lengths below
    // are in metres.
    const double u = std::strtod(record_->Raster, nullptr) * 0.01;
    const double h = TQ_Driver_Data->dr.Mike_Distance * 0.01;
    const double mx = record_->Mike.X, my = record_->Mike.Y;
    // The factor is 6.284 and not 2 pi, to match the kernel. At bin 131071 the exact value would
    // turn the phase by about 3.6 rad for each metre of path.
    const double w = 6.284 * bin_freq_grid[bin];
    const double d = std::hypot(std::hypot(x - mx, y - my) * u, h);
    // Without directivity phases are measured against the direct path, which gives the direct wave
    // phase zero. With it they are absolute, so every wave carries its full delay.
    const double ref = directivity == 1 ? 0.0 : d;
    auto wave = [&](double amplitude, double path) {
      return std::polar(amplitude, -w * (path - ref) / 344.0);
    };
    Complex p = wave(2.0 / d, d);
    const double k2 = dipole == 1 ? 2.0 : 1.0;
    for (int e = 0; e < edge_point_count; ++e) {
      const Edge_Element& el = edge_elements[e];
      const double ax = el.A.X - x, ay = el.A.Y - y, bx = el.B.X - x, by = el.B.Y - y;
      // Taking atan2 of the cross and dot products gives 0 to pi and stays accurate at both ends,
      // where an arc cosine loses digits.
      const double alpha = std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
      const double s = std::hypot(el.Mid.X - x, el.Mid.Y - y) * u;
      const double m = std::hypot(h, std::hypot(el.Mid.X - mx, el.Mid.Y - my) * u);
      // The minus sign sets each edge wave against the direct sound. The path sets only the phase
      // and the spread only the amplitude, so the way from source to edge delays the wave without
      // weakening it.
      auto edge = [&](double k_pi, double weight, double path, double spread) {
        p += wave(-6.0 / 7.0 / (k_pi * kPi) * alpha * weight * k2 / spread, path);
      };
      if (edge_type == EDGE_TYPE_SQUARE) {
        edge(1.55, 1.0, s + m, m);
      } else if (edge_type == EDGE_TYPE_BEVEL) {
        // The bevel has two edges: the upper one, and one that lies a lower and b further out,
        // reached across a face of length c. With a = 4 cm and b = 10 cm, c is 10.77 cm.
        const double a = bevel_a * 0.01, b = bevel_b * 0.01;
        const double c = std::sqrt(a * a + b * b);
        const double r2 = std::sqrt((h + a) * (h + a) + (s + b) * (s + b));
        edge(1.7, 0.65, s + m, m);
        edge(1.7, 0.55, s + c + r2, r2 + c);
      } else {
        const double r = round_r * 0.01;
        // The quarter circle is walked in four chords of 22.5 degrees each. For a radius of 6.5 cm
        // one chord is 2.54 cm.
        const double c = 2.0 * r * std::sin(kPi / 16.0);
        edge(1.75, 0.45, s + m, m);
        // The second angle is the rounded 0.7855 and not pi / 4, again so that high bins agree
        // with the kernel.
        const double betas[4] = {kPi / 8, 0.7855, 3 * kPi / 8, kPi / 2};
        const double weights[4] = {0.25, 0.12, 0.06, 0.03};
        for (int j = 0; j < 4; ++j) {
          // This is the straight way from a point on the arc to the microphone; at 90 degrees the
          // point lies r lower and r further out. Source j is reached over j + 1 chords, which
          // count in both path and spread.
          const double rj =
              std::hypot(h + r * (1 - std::cos(betas[j])), s + r * std::sin(betas[j]));
          edge(1.75, weights[j], s + (j + 1) * c + rj, (j + 1) * c + rj);
        }
      }
    }
    return p;
  }

  Bound_Record<Diffraction_Record> record_{diffraction_record};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Scoped_Globals saved_{element_count, edge_point_count, baffle_points, baffle_sides, edge_points,
                       edge_elements, edge_build_generation, edge_type, bevel_a, bevel_b,
                       round_r, directivity, dipole, pressure_re, pressure_im, bin_freq_grid};
  Scripted_Modals modals_;
};

// Real and imaginary parts are compared separately, so a phase error shows even when the magnitude
// is right.
void Expect_Near(Complex got, Complex want, double tolerance, const std::string& what) {
  EXPECT_NEAR(got.real(), want.real(), tolerance) << what;
  EXPECT_NEAR(got.imag(), want.imag(), tolerance) << what;
}

}  // namespace

TEST_F(Edge_Diffraction_Test, Default_Square_Matches_A_Direct_Double_Sum) {
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  struct Setting {
    std::int32_t profile, directivity, dipole;
  };
  const Setting settings[] = {{EDGE_TYPE_SQUARE, 0, 0}, {EDGE_TYPE_SQUARE, 1, 0},
                              {EDGE_TYPE_BEVEL, 0, 1},  {EDGE_TYPE_BEVEL, 1, 0},
                              {EDGE_TYPE_ROUND, 0, 0},  {EDGE_TYPE_ROUND, 1, 1}};
  const float points[][2] = {{40, 40}, {25.5f, 61.25f}, {70, 10}};
  const int bins[] = {0, 1, 37, 2000, 131071};
  for (const Setting& s : settings) {
    edge_type = s.profile;
    directivity = s.directivity;
    dipole = s.dipole;
    // With bevel_b still at 10 the two bevel sides differ, so swapping them would be caught. The
    // microphone is also off centre, so that symmetry cannot hide a mistake.
    bevel_a = 4.0f;
    round_r = 6.5f;
    Set_Mike(30, 50, 35);
    for (const auto& pt : points) {
      for (int bin : bins) {
        const std::string what = "profile " + std::to_string(s.profile) + " dir " +
                                 std::to_string(s.directivity) + " dipole " +
                                 std::to_string(s.dipole) + " point " + std::to_string(pt[0]) +
                                 " bin " + std::to_string(bin);
        Expect_Near(Kernel(pt[0], pt[1], bin), Reference(pt[0], pt[1], bin), 2e-5, what);
      }
    }
  }
}

// With no elements just 2 / d is left, here about 1.9975 at every bin.
TEST_F(Edge_Diffraction_Test, Without_Edges_Only_The_Direct_Sound_Remains) {
  edge_point_count = 0;
  Set_Mike(40, 40, 100);
  const double d = std::hypot(0.05, 1.0);  // source 3, 4 raster units beside the microphone
  for (int bin : {0, 1000, 131071}) {
    const Complex p = Kernel(43, 44, bin);
    EXPECT_FLOAT_EQ(static_cast<float>(p.real()), static_cast<float>(2.0 / d)) << bin;
    EXPECT_EQ(p.imag(), 0.0) << bin;
  }
  directivity = 1;
  const Complex p = Kernel(43, 44, 1000);
  EXPECT_NEAR(std::abs(p), 2.0 / d, 1e-6);
  // The phase is about -214.3 rad, while std::arg returns a value within half a turn, so the
  // expected phase is folded into the same range.
  EXPECT_NEAR(std::arg(p), std::remainder(-6.284 * bin_freq_grid[1000] * d / 344.0, 2 * kPi), 1e-4);
}

TEST_F(Edge_Diffraction_Test, Square_Element_Opposes_The_Direct_Sound_At_Low_Frequency) {
  Set_Single_Element({0, -10, 0, 0}, {0, 10, 0, 0});
  Set_Mike(10, 0, 100);
  const Complex total = Kernel(10, 0, 0);
  ASSERT_NE(element_cache, nullptr);
  // The kernel fills the cache, so it can be read only after a call; the copy keeps the values
  // apart from later calls.
  const Element_Cache c = element_cache[0];
  EXPECT_NEAR(c.Length, 0.2, 1e-6);
  EXPECT_NEAR(c.Angle, kPi / 2, 1e-6);  // seen under 90 degrees from 10 units in front
  EXPECT_NEAR(c.Source_Path, 0.1, 1e-6);
  const double m = std::hypot(1.0, 0.1);
  EXPECT_NEAR(c.Mike_Path, m, 1e-6);
  const Complex edge = total - Complex(2.0, 0.0);  // direct: 2/d with d = 1 m
  // The edge wave comes to about 0.275 against a direct 2.0. At 0.01 Hz the extra path of 0.105 m
  // gives practically no phase, so the wave is a plain negative real number.
  EXPECT_NEAR(std::abs(edge), 6.0 / 7.0 * (kPi / 2) / (1.55 * kPi * m), 1e-6);
  EXPECT_LT(edge.real(), 0.0);
}

TEST_F(Edge_Diffraction_Test, Edge_On_The_Direct_Path_Has_No_Phase) {
  // Source on the element's midpoint, microphone straight above it: both paths are h.
  Set_Single_Element({20, 10, 0, 0}, {20, 14, 0, 0});
  Set_Mike(20, 12, 50);
  for (int bin : {0, 5000, 131071}) {
    const Complex p = Kernel(20, 12, bin);
    // Seen from its own midpoint the element spans pi, so the sum is 4 - 1.106 = 2.894 at any bin.
    EXPECT_NEAR(p.real(), 2.0 / 0.5 - 6.0 / 7.0 * kPi / (1.55 * kPi * 0.5), 1e-5) << bin;
    EXPECT_NEAR(p.imag(), 0.0, 1e-5) << bin;
  }
}

// The direct sound is measured alone with the element count at 0 and subtracted, because only the
// remainder may double. Comparing the totals would mix in the direct part, which has to stay
// exactly the same.
TEST_F(Edge_Diffraction_Test, Dipole_Doubles_Every_Edge_Source_Only) {
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  Set_Mike(35, 45, 80);
  for (std::int32_t profile : {EDGE_TYPE_SQUARE, EDGE_TYPE_BEVEL, EDGE_TYPE_ROUND}) {
    edge_type = profile;
    for (int bin : {0, 300}) {
      dipole = 0;
      const Complex plain = Kernel(40, 40, bin);
      dipole = 1;
      const Complex doubled = Kernel(40, 40, bin);
      Complex direct_dipole, direct;
      {
        Scoped_Global no_edges(edge_point_count, 0);
        direct_dipole = Kernel(40, 40, bin);
        dipole = 0;
        direct = Kernel(40, 40, bin);
      }
      EXPECT_EQ(direct, direct_dipole);
      Expect_Near(doubled - direct, 2.0 * (plain - direct), 1e-5,
                  "profile " + std::to_string(profile) + " bin " + std::to_string(bin));
    }
  }
}

TEST_F(Edge_Diffraction_Test, Angle_Is_The_Angle_Under_Which_The_Element_Is_Seen) {
  Set_Single_Element({10, 10, 0, 0}, {14, 10, 0, 0});
  Set_Mike(50, 50, 100);
  struct Case {
    const char* name;
    float x, y;
    double angle;  // -1: from the vectors
  };
  // The fixed angles follow from the geometry: from 2 units in front, the 4 unit element spans 90
  // degrees. Beyond its end both vectors point the same way, which gives 0, and on the element
  // they are opposite, which gives pi.
  const Case cases[] = {
      {"straight in front", 12, 12, kPi / 2},
      {"off to one side", 30, 25, -1},
      {"far away", 90, 100, -1},
      {"behind the start", 8, 6, -1},
      {"in line beyond the end", 20, 10, 0.0},
      {"on the element", 13, 10, kPi},
      {"on the midpoint", 12, 10, kPi},
  };
  for (const Case& c : cases) {
    // Bin 0 makes the kernel take the geometry of the new point, so element 0 of the cache belongs
    // to this case.
    Kernel(c.x, c.y, 0);
    // -1: the angle between the vectors from the source to the element's ends.
    const double ax = 10 - c.x, ay = 10 - c.y, bx = 14 - c.x, by = 10 - c.y;
    const double want =
        c.angle >= 0 ? c.angle : std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
    EXPECT_NEAR(element_cache[0].Angle, want, 1e-5) << c.name;
    EXPECT_TRUE(std::isfinite(pressure_re) && std::isfinite(pressure_im)) << c.name;
  }
  Kernel(14, 10, 0);  // on the element's end the angle is undefined; it must stay a number
  EXPECT_TRUE(element_cache[0].Angle >= 0.0f && element_cache[0].Angle <= kPi);
  EXPECT_TRUE(std::isfinite(pressure_re) && std::isfinite(pressure_im));
}

// Two points are swept apart and then in turn, and the results must be equal to the last bit. A
// kernel that kept only the latest point's data would fail in the interleaved loop.
TEST_F(Edge_Diffraction_Test, Interleaved_Source_Points_Keep_Their_Own_Data) {
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  edge_type = EDGE_TYPE_ROUND;
  Set_Mike(40, 40, 100);
  const float a[2] = {38, 41}, b[2] = {45.5f, 36};
  const int bins[] = {0, 1, 2, 700, 131071};
  std::vector<Complex> alone_a, alone_b, together_a, together_b;
  for (int bin : bins) alone_a.push_back(Kernel(a[0], a[1], bin));
  // Forgetting between the passes makes each one start without stored data.
  Forget_Baffle_Sources();
  for (int bin : bins) alone_b.push_back(Kernel(b[0], b[1], bin));
  Forget_Baffle_Sources();
  for (int bin : bins) {
    together_a.push_back(Kernel(a[0], a[1], bin));
    together_b.push_back(Kernel(b[0], b[1], bin));
  }
  EXPECT_EQ(together_a, alone_a);
  EXPECT_EQ(together_b, alone_b);
  // Guards the test itself: if both points gave the same pressure, mixing them up would go
  // unnoticed.
  EXPECT_NE(alone_a[3], alone_b[3]);
  // And the accumulators sum the two points of one bin.
  pressure_re = pressure_im = 0.0f;
  Add_Baffle_Source(a[0], a[1], 700);
  // The second entry point adds to the same accumulators, so one bin can be built up from both
  // calls.
  Add_Baffle_Source_MLS(b[0], b[1], 700);
  Expect_Near(Complex(pressure_re, pressure_im), alone_a[3] + alone_b[3], 1e-5, "sum");
}

// Every step changes one thing and asks for bin 500 again without a new bin 0. The changes pile
// up, and Reference reads the globals afresh each time, so stale distances would show at once.
TEST_F(Edge_Diffraction_Test, Changed_Geometry_Is_Never_Served_From_Old_Data) {
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  Set_Mike(40, 40, 100);
  Kernel(30, 30, 0);
  Kernel(30, 30, 500);
  // Mid-sweep changes, no new bin 0: microphone, height, profile, raster, a new build.
  Set_Mike(20, 60, 100);
  Expect_Near(Kernel(30, 30, 500), Reference(30, 30, 500), 2e-5, "microphone moved");
  TQ_Driver_Data->dr.Mike_Distance = 40;
  Expect_Near(Kernel(30, 30, 500), Reference(30, 30, 500), 2e-5, "height changed");
  edge_type = EDGE_TYPE_BEVEL;
  Expect_Near(Kernel(30, 30, 500), Reference(30, 30, 500), 2e-5, "profile changed");
  Set_Raster("2.0");
  Expect_Near(Kernel(30, 30, 500), Reference(30, 30, 500), 2e-5, "raster changed");
  record_->Nodes[2].X = 60;
  record_->Nodes[2].Y = 70;
  // Moving a node does not change the elements by itself; the build carries the new corner into
  // them.
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  Expect_Near(Kernel(30, 30, 500), Reference(30, 30, 500), 2e-5, "baffle rebuilt");
}

TEST_F(Edge_Diffraction_Test, Raster_Scales_Every_Length) {
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  Kernel(30, 30, 0);
  // Element 17 is simply one of the square's elements. Mike_Path is not compared, because it
  // includes the microphone height in centimetres, which the raster does not scale.
  const Element_Cache one = element_cache[17];
  Set_Raster("2.0");
  Kernel(30, 30, 0);
  const Element_Cache two = element_cache[17];
  EXPECT_FLOAT_EQ(two.Length, 2 * one.Length);
  EXPECT_FLOAT_EQ(two.Source_Path, 2 * one.Source_Path);
  EXPECT_FLOAT_EQ(two.Angle, one.Angle);
}

// There are two kinds of refusal. A bad raster overwrites the accumulators with 1 and 0, whatever
// they held, while a bad bin, height or position leaves the running sum alone and returns 0.
TEST_F(Edge_Diffraction_Test, Unusable_Input_Adds_Nothing_Or_Gives_Unity) {
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  for (const char* raster : {"0", "-1", "abc", ""}) {
    Set_Raster(raster);
    pressure_re = 5.0f;
    pressure_im = 5.0f;
    Add_Baffle_Source(30, 30, 100);
    EXPECT_EQ(pressure_re, 1.0f) << raster;
    EXPECT_EQ(pressure_im, 0.0f) << raster;
  }
  // The loop ends on an unusable raster, which would give unity in the cases below and hide their
  // own checks.
  Set_Raster("1.0");
  struct Case {
    const char* name;
    float x, y, height_cm;
    int bin;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"microphone on the source at height 0", 40, 40, 0.0f, 100},
      {"bin below the grid", 30, 30, 100.0f, -1},
      {"bin beyond the grid", 30, 30, 100.0f, FFT_BINS},
      {"height not a number", 30, 30, nan, 100},
      {"source not a number", nan, 30, 100.0f, 100},
  };
  for (const Case& c : cases) {
    Set_Mike(40, 40, c.height_cm);
    pressure_re = 3.0f;
    pressure_im = -2.0f;
    EXPECT_EQ(Add_Baffle_Source(c.x, c.y, c.bin), 0);
    EXPECT_EQ(pressure_re, 3.0f) << c.name;
    EXPECT_EQ(pressure_im, -2.0f) << c.name;
  }
}

// A count that is too large must not lead the kernel past the element table, and a negative one
// has to act like 0, leaving exactly the direct sound.
TEST_F(Edge_Diffraction_Test, Element_Count_Beyond_Capacity_Reads_Only_The_Table) {
  ASSERT_EQ(Shown(Build_Baffle_Elements()), 0);
  edge_point_count = 100000;
  const Complex p = Kernel(30, 30, 10);
  EXPECT_TRUE(std::isfinite(p.real()) && std::isfinite(p.imag()));
  edge_point_count = -4;
  edge_type = EDGE_TYPE_SQUARE;
  const Complex direct = Kernel(30, 30, 10);
  edge_point_count = 0;
  EXPECT_EQ(direct, Kernel(30, 30, 10));
}
