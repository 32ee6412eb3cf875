#include <array>

#include "records/window_rect.h"

Window_Rect window_placement[PLACEMENT_SLOTS];

namespace {

struct Slot_Default {
  int slot;
  Window_Rect rect;
};

// Built-in placements. For dialogs the width and height are stored but never read.
constexpr Slot_Default kDefaults[] = {
    {0, {0, 0, 900, 500}},      // HBT editor plot
    {1, {150, 450, 820, 230}},  // HBT editor dialog
    {2, {0, 0, 900, 500}},      // pen colour editor
    {3, {0, 0, 1016, 720}},     // system-wide preferences
    {4, {0, 0, 675, 455}},      // diffraction plot
    {5, {0, 460, 675, 255}},    // diffraction calculator dialog
    {6, {660, 60, 355, 652}},   // design and player dialog
    {7, {0, 0, 900, 500}},      // design SPL/phase plot
    {8, {10, 10, 1000, 800}},   // home-theatre layout
    {9, {450, 440, 900, 20}},   //   its split positions
    {10, {10, 10, 800, 800}},   // stereo layout
    {11, {500, 450, 600, 20}},
    {12, {10, 10, 800, 800}},   // quadro layout
    {13, {500, 400, 600, 20}},
    {14, {50, 100, 300, 600}},  // compact player dialog
    {15, {0, 290, 600, 200}},   // 5.2 BBM layout
    {16, {0, 290, 800, 400}},
    {19, {10, 10, 800, 800}},   // 7.2 BBM layout
    {20, {500, 400, 600, 500}},
    {21, {10, 400, 600, 300}},  // WAV player dialog
    {22, {10, 400, 600, 300}},  // playlist dialog
    {23, {10, 10, 800, 800}},   // 2.2 BBM layout
    {24, {500, 400, 600, 500}},
    {33, {0, 0, 650, 350}},     // MLS impulse-response plot
    {34, {0, 360, 650, 350}},   // MLS frequency-domain plot
    {35, {700, 50, 500, 300}},  // MLS measurement control dialog
    {58, {10, 370, 500, 500}},  // impulse-response SPL window
    {59, {100, 350, 300, 250}}, // impulse-response window
};

constexpr std::array<Window_Rect, PLACEMENT_SLOTS> Build_Table() {
  std::array<Window_Rect, PLACEMENT_SLOTS> table{};
  for (const Slot_Default& d : kDefaults) table[d.slot] = d.rect;
  return table;
}

constexpr std::array<Window_Rect, PLACEMENT_SLOTS> kTable = Build_Table();

}  // namespace

Window_Rect Default_Window_Placement(int slot) {
  if (slot < 0 || slot >= PLACEMENT_SLOTS) return Window_Rect{};
  return kTable[slot];
}

void Set_Default_Window_Placements() {
  for (int slot = 0; slot < PLACEMENT_SLOTS; ++slot) window_placement[slot] = kTable[slot];
}
