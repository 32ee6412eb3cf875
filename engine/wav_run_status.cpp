#include <cstdio>

#include "engine/wav_run.h"

Wav_Run_Status wav_run_status;
std::atomic<int> new_song_request{0};

std::vector<Control_Text> Wav_Status_Texts(const Wav_Run_Status& s) {
  const int tenths = s.played_tenths.load(std::memory_order_relaxed);
  char played[48];
  std::snprintf(played, sizeof played, "Played=%u.%u%%", static_cast<unsigned>(tenths / 10),
                static_cast<unsigned>(tenths % 10));
  std::vector<Control_Text> texts;
  texts.push_back({5030, played});
  texts.push_back({5034, "Fr=" + std::to_string(s.frame.load(std::memory_order_relaxed))});
  texts.push_back({50, "Pt=" + Format_Milliseconds(s.pt_ms.load(std::memory_order_relaxed)) + "  "});
  texts.push_back({s.lt_control.load(std::memory_order_relaxed),
                   "Lt=" + Format_Milliseconds(s.lt_ms.load(std::memory_order_relaxed))});
  return texts;
}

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
  return title.empty() ? report : title + " - " + report;
}
