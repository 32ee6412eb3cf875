#pragma once
// The diffraction add running in the background: one sweep at a time, on a worker thread that
// spreads the bins over all cores. The plan (taken on the UI thread at the start) and the result
// arrays belong to the run; the shared buffers are written only by Finish_Diffraction_Add, on the
// UI thread, once the sweep has ended. A cancelled sweep writes nothing.
//
// Cancelling sets a flag the sweep reads before every piece of bins, then joins the worker: the
// wait lasts at most one piece's work on each thread. The page cancels when it is destroyed (tab switch, closing the control
// dialog, closing the tool windows, shut-down); whatever replaces the driver record cancels first
// too (Before_Driver_Record_Replaced). UI thread only.
#include "measure/mls_diffraction_add.h"

// Starts the sweep of `plan` on `threads` threads (0: all cores). False when one runs.
bool Start_Diffraction_Add(Diffraction_Add_Plan plan, int threads = 0);
bool Diffraction_Add_Running();
// 0..100, the share of bins done.
int Diffraction_Add_Percent();

struct Diffraction_Add_End {
  bool ended = false;   // false: still running (or none started)
  Box_Message refusal;  // the result would not be finite: nothing written
};
// When the sweep has ended: joins it, writes the destination and forgets the run.
Diffraction_Add_End Finish_Diffraction_Add();
// Stops a running sweep and waits for it; nothing is written.
void Cancel_Diffraction_Add();
