#include "engine/engine_status.h"

#include <cmath>
#include <cstdio>
#include <cstring>

Engine_Status engine_status;
Status_Line_Slot status_lines[2][STATUS_LINE_STEPS];

const char* Engine_End_Title(Engine_End end) {
  switch (end) {
    case Engine_End::Capture_Error: return "CAPTURING ERROR - RESTART";
    case Engine_End::Render_Error: return "RENDERING ERROR - RESTART";
    case Engine_End::Capture_Timeout: return "CAPTURE TIMEOUT - RESTART";
    case Engine_End::Render_Timeout: return "RENDER TIMEOUT - RESTART";
    case Engine_End::Handshake_Timeout: return "AUDIO START TIMEOUT - RESTART";
    case Engine_End::Queue_Full: return "OUTPUT QUEUE FULL - RESTART";
    case Engine_End::Worker_Failed: return "ENGINE THREAD FAILED - RESTART";
    // The music stops: the dialogs must say why, like every other end.
    case Engine_End::Queue_Underrun: return "OUTPUT QUEUE UNDERRUN - RESTART";
    case Engine_End::Running:
    case Engine_End::Stopped: break;
  }
  return "";
}

std::string Format_Milliseconds(double ms) {
  if (!std::isfinite(ms)) ms = 0.0;
  const auto whole = static_cast<long long>(std::trunc(ms));
  const auto hundredths = static_cast<long long>(std::trunc(100.0 * ms)) - 100 * whole;
  // The texts print both parts unsigned, as the 32-bit values they are.
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u", static_cast<unsigned>(whole),
                static_cast<unsigned>(hundredths));
  return text;
}

std::vector<Control_Text> Engine_Status_Texts(const Engine_Status& s) {
  std::vector<Control_Text> texts;
  texts.push_back({50, "Pt=" + Format_Milliseconds(s.pt_ms.load(std::memory_order_relaxed)) + "  "});
  texts.push_back({5032, "Lt=" + Format_Milliseconds(s.lt_ms.load(std::memory_order_relaxed))});
  texts.push_back({5034, "Fr=" + std::to_string(s.frame.load(std::memory_order_relaxed))});
  texts.push_back({s.d1_control.load(std::memory_order_relaxed),
                   "D1=" + Format_Milliseconds(s.d1_ms.load(std::memory_order_relaxed)) + "  "});
  texts.push_back({5036, "Buffers=" + std::to_string(s.buffers.load(std::memory_order_relaxed)) + " "});
  return texts;
}

std::string Engine_Status_Title(const Engine_Status& s) {
  const char* capture = Engine_End_Title(static_cast<Engine_End>(s.capture_title.load()));
  if (*capture) return capture;
  return Engine_End_Title(static_cast<Engine_End>(s.render_title.load()));
}

std::string Re_Record_Title(const Engine_Status& s) {
  if (s.record_full.load(std::memory_order_relaxed)) return "WAV File Buffer = FULL";
  const int chunks = s.record_chunks.load(std::memory_order_relaxed);
  if (chunks < 0) return "";
  return "WAV Buffers = " + std::to_string(chunks);
}

std::vector<Status_Line> Ready_Status_Lines() {
  std::vector<Status_Line> lines;
  for (int t = 0; t < 2; ++t) {
    for (int step = 0; step < STATUS_LINE_STEPS; ++step) {
      const Status_Line_Slot& slot = status_lines[t][step];
      if (slot.ready.load(std::memory_order_acquire)) {
        lines.push_back({t == 0 ? 2 : 300, 10 + 20 * step, slot.text});
      }
    }
  }
  return lines;
}

void Clear_Status_Lines() {
  for (auto& thread_lines : status_lines) {
    for (auto& slot : thread_lines) {
      slot.ready.store(0, std::memory_order_relaxed);
      slot.text[0] = '\0';
    }
  }
}

void Post_Status_Line(int thread_index, int step, const std::string& text) {
  if (thread_index < 0 || thread_index > 1 || step < 0 || step >= STATUS_LINE_STEPS) return;
  Status_Line_Slot& slot = status_lines[thread_index][step];
  if (slot.ready.load(std::memory_order_relaxed)) return;  // one line per step and run
  std::snprintf(slot.text, sizeof slot.text, "%s", text.c_str());
  slot.ready.store(1, std::memory_order_release);
}
