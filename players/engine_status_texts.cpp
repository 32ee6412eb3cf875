/*
 * Formats the engine's published figures as pairs of control id and text, without touching a
 * window; the caller decides which texts to set. Each figure is loaded on its own with relaxed
 * order, so one list may mix values of two updates.
 */
#include "players/engine_status_texts.h"

#include <cstdio>

#include "resources/player_control_ids.h"

namespace {

// Two controls that show one figure in turn, so each reading stays up for two updates.
int Control_Of_Slot(int slot, int first, int second) { return slot == 1 ? second : first; }

}  // namespace

std::vector<Control_Text> Engine_Status_Texts(const Engine_Status& s) {
  constexpr auto relaxed = std::memory_order_relaxed;
  std::vector<Control_Text> texts;
  texts.push_back({PLAYER_PT_TEXT, "Pt=" + Format_Milliseconds(s.pt_ms.load(relaxed)) + "  "});
  texts.push_back({PLAYER_LT_TEXT, "Lt=" + Format_Milliseconds(s.lt_ms.load(relaxed))});
  texts.push_back({PLAYER_FR_TEXT, "Fr=" + std::to_string(s.frame.load(relaxed))});
  // Slot 1 picks the second control and any other value the first. The one not picked is missing
  // from the list, so it keeps its earlier text.
  texts.push_back({Control_Of_Slot(s.d1_slot.load(relaxed), PLAYER_D1_TEXT, PLAYER_D2_TEXT),
                   "D1=" + Format_Milliseconds(s.d1_ms.load(relaxed)) + "  "});
  texts.push_back({PLAYER_DEL_TEXT, "Buffers=" + std::to_string(s.buffers.load(relaxed)) + " "});
  return texts;
}

std::vector<Control_Text> Wav_Status_Texts(const Wav_Run_Status& s) {
  constexpr auto relaxed = std::memory_order_relaxed;
  // Tenths of a percent: 457 splits into 45 and 7 and gives "Played=45.7%".
  const int tenths = s.played_tenths.load(relaxed);
  char played[48];
  std::snprintf(played, sizeof played, "Played=%u.%u%%", static_cast<unsigned>(tenths / 10),
                static_cast<unsigned>(tenths % 10));
  std::vector<Control_Text> texts;
  texts.push_back({PLAYER_D1_TEXT, played});
  texts.push_back({PLAYER_FR_TEXT, "Fr=" + std::to_string(s.frame.load(relaxed))});
  texts.push_back({PLAYER_PT_TEXT, "Pt=" + Format_Milliseconds(s.pt_ms.load(relaxed)) + "  "});
  texts.push_back({Control_Of_Slot(s.lt_slot.load(relaxed), PLAYER_LT_TEXT, PLAYER_DEL_TEXT),
                   "Lt=" + Format_Milliseconds(s.lt_ms.load(relaxed))});
  return texts;
}
