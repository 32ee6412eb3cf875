/*
 * Multiplies a complex baffle-diffraction response into the driver record or a processing buffer.
 * Planning validates the inputs and freezes the source positions; the sweep reads only that plan
 * and fills separate arrays, and the destination changes in a last step. Bins are computed in
 * fixed pieces, each from its own starting point, which makes them independent of thread
 * scheduling. A plan with a refusal must not be swept.
 */
#include "measure/mls_diffraction_add.h"

#include <algorithm>
#include <cmath>

#include "measure/mls_process_commands.h"
#include "platform/parallel_blocks.h"
#include "records/decimal_text.h"
#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/baffle_presets.h"
#include "tools/baffle_term_sum.h"
#include "tools/diffraction_plot.h"

namespace {

constexpr double kDegPerRad = 57.288;
constexpr float kTwoDriverWeight = 0.525f;
Box_Message Refuse(const char* text) { return Box_Message{text}; }

// Mean pressure of driver `driver` (0 or 1) of the plan at bins first .. first + count - 1 of
// one piece of the rotation sweep.
void Driver_Mean(const Diffraction_Add_Plan& plan, int driver, int first, int count, float* re,
                 float* im) {
  // Cleared first because the source contributions are summed into these arrays.
  std::fill(re, re + count, 0.0f);
  std::fill(im, im + count, 0.0f);
  // The snapshot holds the drivers' points one after the other: with 100 points per driver, driver
  // 1 occupies 100 to 199. Plan_Diffraction_Add pushes the positions in this order.
  Add_Snapshot_Source_Bins(*plan.sources,
                           plan.points_per_driver * static_cast<std::size_t>(driver),
                           plan.points_per_driver, first, count, re, im);
  const float n = static_cast<float>(plan.points_per_driver);
  for (int j = 0; j < count; ++j) {
    re[j] /= n;
    im[j] /= n;
  }
}

// D of bins first .. first + count - 1 of one piece into re[first..], im[first..].
void Piece_Response(const Diffraction_Add_Plan& plan, int first, int count, float* re,
                    float* im) {
  // Local arrays give each thread its own workspace, and limit count to TERM_PIECE_BINS.
  float c[TERM_PIECE_BINS], b[TERM_PIECE_BINS];
  Driver_Mean(plan, 0, first, count, c, b);
  if (plan.drivers == 2) {
    float c2[TERM_PIECE_BINS], b2[TERM_PIECE_BINS];
    Driver_Mean(plan, 1, first, count, c2, b2);
    for (int j = 0; j < count; ++j) {
      // Two drivers with equal means of 1.0 add up to 1.05.
      c[j] = kTwoDriverWeight * c[j] + kTwoDriverWeight * c2[j];
      b[j] = kTwoDriverWeight * b[j] + kTwoDriverWeight * b2[j];
    }
  }
  std::copy(c, c + count, re + first);
  std::copy(b, b + count, im + first);
}

}  // namespace

Diffraction_Add_Plan Plan_Diffraction_Add() {
  Diffraction_Add_Plan plan;
  plan.destination = Operand_Index(diffraction_target_text, 4);
  if (plan.destination < 0 || plan.destination > PROCESS_MASTER) {
    plan.refusal = Refuse("Incorrect ADD Destination");
    return plan;
  }
  // The edge elements are built before the snapshot is taken. On failure the plan carries both the
  // baffle check's own message and the general refusal.
  const Checked_Result baffle = Build_Baffle_Elements();
  if (!baffle.ok()) {
    plan.baffle_message = baffle.message;
    plan.refusal = Refuse("Front Baffle Setup Error");
    return plan;
  }
  // Positions are kept in raster units; the enclosure is measured in cm.
  const Checked_Result inputs =
      Check_Diffraction_Inputs(Raster_Centimetres(), "Diffraction Add Needs One Or Two Drivers");
  if (!inputs.ok()) {
    plan.refusal = inputs.message;
    return plan;
  }
  // This pointer and diffraction_record are dereferenced only once the input check has passed.
  Driver_Record& d = *TQ_Driver_Data;
  const float radius = static_cast<float>(Decimal_Text_Double(d.Diameter)) * 0.5f;
  const std::vector<Diaphragm_Point> lattice = Diaphragm_Sample_Points(radius, piston_model);
  const std::int32_t configuration = d.dr.Driver_Configuration();
  // Configuration 0 means one driver; every other value takes the first two entries of the
  // diffraction record.
  plan.drivers = configuration == 0 ? 1 : 2;
  plan.points_per_driver = lattice.size();
  std::vector<Baffle_Source_Position> positions;
  positions.reserve(lattice.size() * static_cast<std::size_t>(plan.drivers));
  for (int k = 0; k < plan.drivers; ++k) {
    const Baffle_Driver& driver = diffraction_record->Drivers[k];
    // The same lattice is moved to each driver's centre, so both drivers have points_per_driver
    // points and can share one divisor.
    for (const Diaphragm_Point& p : lattice) positions.push_back({driver.X + p.x, driver.Y + p.y});
  }
  plan.sources = Snapshot_Baffle_Sources(positions);
  return plan;
}

void Diffraction_Response_Bins(const Diffraction_Add_Plan& plan, int first, int count, float* re,
                               float* im) {
  // The range is cut to 0 .. CURVE_BINS - 1; when nothing is left, re and im stay unwritten.
  const int end = std::min(first + count, CURVE_BINS);
  for (int bin = std::max(first, 0); bin < end;) {
    int piece_first = 0, piece_count = 0;
    Term_Piece_Bins(Term_Piece_Of(bin), CURVE_BINS, piece_first, piece_count);
    // Stops at the end of the piece containing bin, so a range that begins inside a piece first
    // takes the rest of it and then continues with whole pieces. This keeps count within the local
    // arrays of Piece_Response.
    const int n = std::min(piece_first + piece_count, end) - bin;
    Piece_Response(plan, bin, n, re, im);
    bin += n;
  }
}

bool Sweep_Diffraction_Response(const Diffraction_Add_Plan& plan, float* re, float* im, int threads,
                                const std::atomic<bool>* cancel, std::atomic<int>* bins_done) {
  // An empty lattice would make Driver_Mean divide by zero.
  if (!plan.sources || plan.points_per_driver == 0) return false;
  std::atomic<bool> stopped{false};
  // Pieces cover separate bins, so the threads write re and im without a lock.
  Run_Blocks_In_Parallel(Term_Pieces(CURVE_BINS), threads, [&](int piece) {
    // Checked only at the start of a piece: a cancel that arrives after the last piece has begun
    // still yields true.
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      stopped.store(true, std::memory_order_relaxed);
      return;
    }
    int first = 0, count = 0;
    Term_Piece_Bins(piece, CURVE_BINS, first, count);
    Piece_Response(plan, first, count, re, im);
    if (bins_done) bins_done->fetch_add(count, std::memory_order_relaxed);
  });
  return !stopped.load();
}

Box_Message Apply_Diffraction_Response(int destination, const float* re, const float* im) {
  const Box_Message box = Change_Destination_Bins(destination, [&](int i, float& a, float& b) {
    // The values at a and b are level in dB and phase in degrees for the driver record, but real
    // and imaginary parts for the buffers, hence the two branches.
    const double c = re[i], s = im[i];
    if (destination == 0) {
      // The record's level as it stands, without the buffers' 90 dB reference.
      const double amplitude = std::pow(10.0, a * 0.05);
      const double phi = b / kDegPerRad;
      const double x = amplitude * std::cos(phi), y = amplitude * std::sin(phi);
      const double zr = c * x - s * y, zi = c * y + s * x;
      // With a level of 20 dB, phase 0 and D = 0.1, the amplitude 10 becomes 1 and the level 0 dB.
      // The 1e-16 keeps log10 away from zero: a complete null reads -160 dB.
      a = static_cast<float>(10.0 * std::log10(zr * zr + zi * zi + 1e-16));
      // The same factor converts both ways, so it cancels out. atan2 folds the phase into one
      // turn: 270 degrees with D = 1 comes back as about -90.
      b = static_cast<float>(kDegPerRad * std::atan2(zi, zr == 0.0 ? 1e-12 : zr));
    } else {
      // Both old parts are saved first, since b still needs the real part after a has been
      // overwritten.
      const double x = a, y = b;
      a = static_cast<float>(c * x - s * y);
      b = static_cast<float>(c * y + s * x);
    }
  });
  // Only a successful change of the driver record needs the refresh.
  if (box.empty() && destination == 0) Refresh_Measured_Slot();
  return box;
}
