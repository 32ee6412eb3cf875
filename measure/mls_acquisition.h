#pragma once
// Run MLS of the acquisition page, apart from its window: clears the working buffers,
// measures (or takes a capture loaded from a file), splits the two channels, removes the
// start offset, deconvolves Ref and then In, and fills the two view curves. The results a
// window shows come back as texts. UI thread only; the threads it starts never wait on it:
// the page starts a measurement, goes back to its message loop and finishes it when the
// run's end message comes.
#include <cstdint>
#include <string>

#include "records/audio_run.h"

struct MLS_Acquisition_Result {
  bool ran = false;         // false: audio was running, nothing was done
  std::string frame_title;  // an audio thread's error title, or ""
  std::string spl_title;    // "Ref %d,  Meas %d, IR[Meas] %.1f, Delta %d  "
  int shift = 0;            // samples the start offset removed
  std::uint32_t render_count = 0;   // counter values at the first packets
  std::uint32_t capture_count = 0;
};

// The start of a run: refuses while playing_flag is 1, else clears the buffers.
bool Prepare_MLS_Run();
// A live measurement: the excitation, then the run's threads; returns at once. False when
// the buffers are missing or the threads could not start (nothing runs then).
bool Start_MLS_Acquisition(Audio_Run::End_Notice notice);
// Once the run has ended: joins it and takes the capture as Deconvolve_MLS_Capture, with the
// run's error title.
MLS_Acquisition_Result End_MLS_Acquisition();
// From mls_capture_buffer (a live capture, divisor 102, or a loaded file, divisor 205): the
// saved copy, the split with polarities and read offset, the peaks, the start-offset shift
// and both deconvolutions into ref_channel and in_channel, and view curves 20 and 21.
MLS_Acquisition_Result Deconvolve_MLS_Capture(float divisor_24);
// View curves 20 (Ref) and 21 (In) from the first 2000 samples of the two channels.
void Fill_MLS_View_Curves();
// The run's last step: the time windows, and playing_flag back to 0.
void Finish_MLS_Run();
