/*
 * Holds the atomics shared by the render thread and the dialog, and words a run's end for the
 * title.
 */
#include "engine/wav_run.h"

Wav_Run_Status wav_run_status;
std::atomic<int> new_song_request{0};

std::string Wav_Run_Title(Wav_Run_End end) {
  switch (end) {
    case Wav_Run_End::Setup_Failed:
    case Wav_Run_End::Device_Error:
      return Engine_End_Title(Engine_End::Render_Error);
    case Wav_Run_End::Worker_Failed:
      return Engine_End_Title(Engine_End::Worker_Failed);
    default:
      return "";
  }
}

std::string Wav_Run_Title_With_Card(Wav_Run_End end, const Engine_Status& status) {
  std::string title = Wav_Run_Title(end);
  if (end != Wav_Run_End::Device_Error && end != Wav_Run_End::Device_Timeout) return title;
  const std::string report = Card_Report_Text(status);
  if (report.empty()) return title;
  // A time-out has no title of its own, so the report then stands alone without the separator.
  return title.empty() ? report : title + " - " + report;
}
