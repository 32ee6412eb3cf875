#pragma once
// "Add Diffraction To": the baffle-diffraction response D of the current enclosure, multiplied into
// a destination of the processing page (0 the driver record, 1..5 the buffers, 6 the master
// buffer).
//
// Plan_Diffraction_Add checks the operands, the baffle and the drivers and freezes everything the
// sweep reads (the diaphragm lattice at each driver, as a kernel snapshot) on the UI thread. The
// sweep then forms D piece by piece of bins by phase rotation (tools/baffle_term_sum.h), on as
// many threads as asked; each piece is computed alone, so the result does not depend on the
// thread count. The sweep may run on any thread.
// Apply_Diffraction_Response writes the destination (UI thread).
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "records/message_boxes.h"
#include "tools/edge_diffraction.h"

struct Diffraction_Add_Plan {
  Box_Message refusal;         // not empty: refused (shown after any box of the baffle check)
  Box_Message baffle_message;  // the baffle check's own box, when it gave one
  int destination = 0;
  std::shared_ptr<const Baffle_Source_Snapshot> sources;
  std::size_t points_per_driver = 0;
  int drivers = 1;  // 1, or 2 weighted 0.525 each
};

// UI thread: reads diffraction_target_text, builds the baffle's edge elements and checks the driver
// record and the diffraction record.
Diffraction_Add_Plan Plan_Diffraction_Add();

// D of bins first .. first + count - 1 into re[first..], im[first..], re-seeded at `first` and at
// each piece of the sweep it reaches. Any thread.
void Diffraction_Response_Bins(const Diffraction_Add_Plan& plan, int first, int count, float* re,
                               float* im);

// D of every bin (re, im hold CURVE_BINS each) on `threads` threads (0: all cores). Stops early
// once `cancel` is set (noticed before each piece of bins); `bins_done`, when given, counts the bins finished. True when every bin was
// computed.
bool Sweep_Diffraction_Response(const Diffraction_Add_Plan& plan, float* re, float* im, int threads,
                                const std::atomic<bool>* cancel = nullptr,
                                std::atomic<int>* bins_done = nullptr);

// UI thread: multiplies destination `destination` by D; when a value would not be finite, refuses
// with "Result Out Of Range" and changes nothing. Destination 0 is followed by the measured-slot
// refresh.
Box_Message Apply_Diffraction_Response(int destination, const float* re, const float* im);
