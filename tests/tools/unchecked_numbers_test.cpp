// Driver files whose numbers no editor writes (NaN distance and SPL, driver positions far off
// the raster, a diameter of 1e38) loaded through the driver loader and drawn by the HBT and
// baffle editors: every coordinate stays one the drawing takes, and the sanitizer build
// reads them without a report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/recording_drawing.h"
#include "platform/scripted_modals.h"
#include "records/diffraction_record.h"
#include "records/driver_file.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"
#include "tools/baffle_canvas.h"
#include "tools/hbt_editor_plot.h"

using records_test::Bound_Record;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every number a painter handed the drawing layer, from the recorded calls.
std::vector<long long> Coordinates(const Recording_Drawing_Context& dc) {
  std::vector<long long> numbers;
  for (const std::string& call : dc.calls) {
    if (call.rfind("text ", 0) == 0 || call.rfind("pen", 0) == 0 || call.rfind("brush", 0) == 0 ||
        call.rfind("font", 0) == 0 || call.find("colour") != std::string::npos)
      continue;
    std::istringstream words(call);
    std::string word;
    while (words >> word) {
      if (word.back() == ':') word.pop_back();
      char* end = nullptr;
      const long long v = std::strtoll(word.c_str(), &end, 10);
      if (end != word.c_str() && *end == '\0') numbers.push_back(v);
    }
  }
  return numbers;
}

class Unchecked_Numbers : public ::testing::Test {
 protected:
  void SetUp() override {
    Create_Frame_GDI_Objects();
    for (int j = 0; j < LOG_GRID_POINTS; ++j) log_freq_grid[j] = 10.0f * std::pow(1.0024f, float(j));
    Default_Diffraction_Record();
  }
  // A driver file made from the defaults with `edit` applied, loaded as Open does.
  template <class Edit>
  void Load_Fixture(Edit edit) {
    Bound_Record<Driver_Record> file(scratch_);
    Default_Driver_Record(*scratch_);
    edit(*scratch_);
    const std::string path = dir_.File("fixture.wfr");
    records_test::Write_Bytes(path, scratch_, DRIVER_FILE_SIZE);
    ASSERT_EQ(Load_Driver_File(nullptr, path.c_str()), 1);
  }
  Driver_Record* scratch_ = nullptr;
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Bound_Record<Diffraction_Record> baffle_{diffraction_record};
  records_test::Temp_Folder dir_;
  Scripted_Modals modals_;
  Scoped_Globals saved_{log_freq_grid, editor_client_width, editor_client_height, show_reference_phase};
};

TEST_F(Unchecked_Numbers, NaN_Distance_Becomes_The_Default_Metre) {
  Load_Fixture([](Driver_Record& r) { r.dr.Distance = kNaN; });
  EXPECT_EQ(TQ_Driver_Data->dr.Distance, 1.0f);
  Load_Fixture([](Driver_Record& r) { r.dr.Distance = std::numeric_limits<float>::infinity(); });
  EXPECT_EQ(TQ_Driver_Data->dr.Distance, 1.0f);
}

// The repair is skipped for an efficiency of 50 or less: the curve reaches the plot as read.
TEST_F(Unchecked_Numbers, NaN_SPL_Draws_On_The_Plots_Top_Line) {
  Load_Fixture([](Driver_Record& r) {
    std::strcpy(r.Efficiency, "40");
    std::fill(std::begin(r.Log_SPL), std::end(r.Log_SPL), kNaN);
    std::fill(std::begin(r.Log_HBT_Re), std::end(r.Log_HBT_Re), kNaN);
    r.Log_SPL[10] = -std::numeric_limits<float>::infinity();
    r.Log_SPL[11] = 3e38f;
  });
  editor_client_width = 900;
  editor_client_height = 600;
  show_reference_phase = 1;
  Recording_Drawing_Context dc({900, 600});
  Paint_HBT_Plot(dc, 0);
  for (long long v : Coordinates(dc)) ASSERT_LE(std::llabs(v), PIXEL_LIMIT);
  // The measured level is drawn in magenta: its NaN points sit on the top line (y 19), the
  // infinite ones on the top and the bottom line.
  int on_top = 0, elsewhere = 0;
  bool magenta = false;
  for (const std::string& call : dc.calls) {
    if (call.rfind("pen ", 0) == 0) magenta = call == "pen solid 4 ff00ff";
    if (!magenta || call.rfind("line ", 0) != 0) continue;
    (call.substr(call.rfind(' ') + 1) == "19" ? on_top : elsewhere)++;
  }
  EXPECT_GT(on_top, 1000);
  EXPECT_LE(elsewhere, 2) << "only the point of -inf lies below";
}

TEST_F(Unchecked_Numbers, Far_Positions_And_A_Huge_Diameter_Stay_Drawable) {
  Load_Fixture([](Driver_Record& r) {
    const std::int32_t positions[10] = {2147483647, -2147483647 - 1, 2000000000, 5, 0, 0, 0, 0, -7, 1 << 30};
    std::copy(std::begin(positions), std::end(positions), r.dr.Snapshot_Positions);
    std::strcpy(r.Diameter, "1e38");
  });
  const Diffraction_Record& d = *diffraction_record;
  EXPECT_EQ(d.Drivers[0].X, float(RASTER_MAX_X));
  EXPECT_EQ(d.Drivers[0].Y, 0.0f);
  EXPECT_EQ(d.Drivers[1].X, float(RASTER_MAX_X));
  EXPECT_EQ(d.Mike.X, 1.0f);
  EXPECT_EQ(d.Mike.Y, float(RASTER_MAX_Y));
  diffraction_record->Drivers[1].Enabled = 1;
  Recording_Drawing_Context dc({420, 480});
  Paint_Baffle(dc);
  ASSERT_GT(dc.Count("polygon"), 0) << "the driver icon is drawn";
  for (long long v : Coordinates(dc)) ASSERT_LE(std::llabs(v), PIXEL_LIMIT);
}

}  // namespace
