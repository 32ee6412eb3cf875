#pragma once
// The 19 user-editable curve pens. Producers copy a pen into a curve's attribute tail when they
// compute the curve; painters draw with the copied values. Saved with the preferences.
#include <cstddef>
#include <cstdint>

struct Curve_Buffer;

struct Pen_Style {
  std::int32_t Red;        // 0..255
  std::int32_t Green;      // 0..255
  std::int32_t Blue;       // 0..255
  std::int32_t Thickness;  // pixels, 1..4
  std::int32_t Type;       // 1 solid (0 also solid), 2 dotted, 3 dashed
};
static_assert(sizeof(Pen_Style) == 20);
static_assert(offsetof(Pen_Style, Type) == 16);

inline constexpr int PEN_COUNT = 19;

// Built-in pens and their captions in the editors (pen 0 only in the preferences window).
extern const Pen_Style default_pen_table[PEN_COUNT];
extern const char* const pen_labels[PEN_COUNT];

extern Pen_Style pen_table[PEN_COUNT];
// 1 marks the pen being edited; pen 1 at start.
extern int pen_selected[PEN_COUNT];

// pen_table := the built-in pens, pen_selected := pen 1 only.
void Reset_Pen_Table();

// Brings a pen read from a file into the ranges the painters and editor lists index by
// (colours 0..255, thickness 1..4, type 0..3).
void Sanitise_Pen_Style(Pen_Style& pen);

// Copies the pen's five values into Red .. Type of the curve (Visible is set elsewhere).
void Apply_Pen_To_Curve(const Pen_Style& pen, Curve_Buffer& curve);
