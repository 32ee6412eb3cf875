#include "measure/mls_diffraction_add.h"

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
#include "tools/diffraction_plot.h"

namespace {

constexpr double kDegPerRad = 57.288;
constexpr float kTwoDriverWeight = 0.525f;
// Bins per block of the parallel sweep; a cancel is noticed within one bin.
constexpr int kBlockBins = 256;

Box_Message Refuse(const char* text) { return Box_Message{text}; }

// Mean pressure of driver `driver` (0 or 1) of the plan at one bin.
void Driver_Mean(const Diffraction_Add_Plan& plan, int driver, int bin, float& re, float& im) {
  re = im = 0.0f;
  Add_Snapshot_Sources(*plan.sources, plan.points_per_driver * static_cast<std::size_t>(driver),
                       plan.points_per_driver, bin, re, im);
  const float n = static_cast<float>(plan.points_per_driver);
  re /= n;
  im /= n;
}

}  // namespace

Diffraction_Add_Plan Plan_Diffraction_Add() {
  Diffraction_Add_Plan plan;
  plan.destination = Operand_Index(diffraction_target_text, 4);
  if (plan.destination < 0 || plan.destination > PROCESS_MASTER) {
    plan.refusal = Refuse("Incorrect ADD Destination");
    return plan;
  }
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
  Driver_Record& d = *TQ_Driver_Data;
  const float radius = static_cast<float>(Decimal_Text_Double(d.Diameter)) * 0.5f;
  const std::vector<Diaphragm_Point> lattice = Diaphragm_Sample_Points(radius, piston_model);
  const std::int32_t configuration = d.dr.Driver_Configuration();
  plan.drivers = configuration == 0 ? 1 : 2;
  plan.points_per_driver = lattice.size();
  std::vector<Baffle_Source_Position> positions;
  positions.reserve(lattice.size() * static_cast<std::size_t>(plan.drivers));
  for (int k = 0; k < plan.drivers; ++k) {
    const Baffle_Driver& driver = diffraction_record->Drivers[k];
    for (const Diaphragm_Point& p : lattice) positions.push_back({driver.X + p.x, driver.Y + p.y});
  }
  plan.sources = Snapshot_Baffle_Sources(positions);
  return plan;
}

void Diffraction_Response_Bins(const Diffraction_Add_Plan& plan, int first, int count, float* re,
                               float* im) {
  for (int bin = first; bin < first + count; ++bin) {
    float c, b;
    Driver_Mean(plan, 0, bin, c, b);
    if (plan.drivers == 2) {
      float c2, b2;
      Driver_Mean(plan, 1, bin, c2, b2);
      c = kTwoDriverWeight * c + kTwoDriverWeight * c2;
      b = kTwoDriverWeight * b + kTwoDriverWeight * b2;
    }
    re[bin] = c;
    im[bin] = b;
  }
}

bool Sweep_Diffraction_Response(const Diffraction_Add_Plan& plan, float* re, float* im, int threads,
                                const std::atomic<bool>* cancel, std::atomic<int>* bins_done) {
  if (!plan.sources || plan.points_per_driver == 0) return false;
  const int blocks = (CURVE_BINS + kBlockBins - 1) / kBlockBins;
  std::atomic<bool> stopped{false};
  Run_Blocks_In_Parallel(blocks, threads, [&](int block) {
    const int first = block * kBlockBins;
    const int end = std::min(first + kBlockBins, CURVE_BINS);
    for (int bin = first; bin < end; ++bin) {
      if (cancel && cancel->load(std::memory_order_relaxed)) {
        stopped.store(true, std::memory_order_relaxed);
        return;
      }
      Diffraction_Response_Bins(plan, bin, 1, re, im);
      if (bins_done) bins_done->fetch_add(1, std::memory_order_relaxed);
    }
  });
  return !stopped.load();
}

Box_Message Apply_Diffraction_Response(int destination, const float* re, const float* im) {
  const Box_Message box = Change_Destination_Bins(destination, [&](int i, float& a, float& b) {
    const double c = re[i], s = im[i];
    if (destination == 0) {
      // The record's level as it stands, without the buffers' 90 dB reference.
      const double amplitude = std::pow(10.0, a * 0.05);
      const double phi = b / kDegPerRad;
      const double x = amplitude * std::cos(phi), y = amplitude * std::sin(phi);
      const double zr = c * x - s * y, zi = c * y + s * x;
      a = static_cast<float>(10.0 * std::log10(zr * zr + zi * zi + 1e-16));
      b = static_cast<float>(kDegPerRad * std::atan2(zi, zr == 0.0 ? 1e-12 : zr));
    } else {
      const double x = a, y = b;
      a = static_cast<float>(c * x - s * y);
      b = static_cast<float>(c * y + s * x);
    }
  });
  if (box.empty() && destination == 0) Refresh_Measured_Slot();
  return box;
}
