/*
 * Holds the built-in pens beside the live ones and copies a pen's values into a curve. One macro
 * fills both tables, so the live pens start equal to the defaults, and Reset_Pen_Table restores
 * that state by copying. Pens from outside go through Sanitise_Pen_Style before painters use them
 * as indexes.
 */
#include "records/pen_table.h"

#include <algorithm>
#include <iterator>

#include "records/shared_buffers.h"

// Every pen has thickness 1 and type 1 (solid).
#define TQ_BUILT_IN_PENS                                                                    \
  {142, 185, 210, 1, 1}, {196, 0, 0, 1, 1}, {0, 164, 0, 1, 1}, {0, 0, 196, 1, 1},           \
      {196, 0, 196, 1, 1}, {96, 0, 0, 1, 1}, {128, 128, 0, 1, 1}, {0, 196, 255, 1, 1},      \
      {228, 128, 0, 1, 1}, {0, 128, 128, 1, 1}, {128, 128, 128, 1, 1}, {128, 228, 0, 1, 1}, \
      {76, 154, 255, 1, 1}, {196, 196, 196, 1, 1}, {0, 0, 0, 1, 1}, {0, 164, 0, 1, 1},      \
      {164, 0, 0, 1, 1}, {0, 0, 164, 1, 1}, { 128, 128, 128, 1, 1 }

const Pen_Style default_pen_table[PEN_COUNT] = {TQ_BUILT_IN_PENS};

const char* const pen_labels[PEN_COUNT] = {
    "Dialogue Box Background", "Filter SPL Curve",       "Driver SPL Curve",
    "HBT SPL Curve",           "SPL Corrected Curve",    "Filter Phase Curve",
    "Driver Phase Curve",      "HBT Phase Curve",        "Phase Corrected Curve",
    "System SPL Corrected",    "System Phase Corrected", "HBT + Filter SPL Curve",
    "Equalized Room SPL",      "Room EQ Curve SPL",      "Room EQ Phase",
    "HBT + Filter Phase Curve", "Excess Group Delay",    "MLS In",
    "MLS Ref",
};

Pen_Style pen_table[PEN_COUNT] = {TQ_BUILT_IN_PENS};
#undef TQ_BUILT_IN_PENS

// The entries not listed start at zero, which is the same state that Reset_Pen_Table leaves.
int pen_selected[PEN_COUNT] = {0, 1};

void Reset_Pen_Table() {
  std::copy(std::begin(default_pen_table), std::end(default_pen_table), std::begin(pen_table));
  std::fill(std::begin(pen_selected), std::end(pen_selected), 0);
  pen_selected[1] = 1;
}

void Sanitise_Pen_Style(Pen_Style& pen) {
  pen.Red = std::clamp(pen.Red, 0, 255);
  pen.Green = std::clamp(pen.Green, 0, 255);
  pen.Blue = std::clamp(pen.Blue, 0, 255);
  pen.Thickness = std::clamp(pen.Thickness, 1, 4);
  // An unknown type falls back to solid instead of the nearest limit: 7 becomes 1, not 3, while 0
  // is kept.
  if (pen.Type < 0 || pen.Type > 3) pen.Type = 1;
}

// The curve holds its own float copies, so a later edit of the pen leaves it unchanged until this
// is called again.
void Apply_Pen_To_Curve(const Pen_Style& pen, Curve_Buffer& curve) {
  curve.Red = static_cast<float>(pen.Red);
  curve.Green = static_cast<float>(pen.Green);
  curve.Blue = static_cast<float>(pen.Blue);
  curve.Thickness = static_cast<float>(pen.Thickness);
  curve.Type = static_cast<float>(pen.Type);
}
