/*
 * Builds a QFont from a face name, size and weight, replacing known faces with fixed family lists.
 * Make_Q_Font sets the families and weight first, then the size, and the stretch last, because
 * each step measures the font as set so far. A negative height is the em size in pixels and a
 * positive one is a cell height to fit. Template_Font_Height returns negative heights, so they
 * take the em path.
 */
#include "platform/font_faces.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace {

enum class Kind { sans, serif, mono, other };

struct Face_Kind {
  const char* face;  // lower case
  Kind kind;
};

// The faces the program's windows and dialogs name, and their usual relatives.
constexpr std::array kKnownFaces{
    Face_Kind{"arial", Kind::sans},          Face_Kind{"helvetica", Kind::sans},
    Face_Kind{"helv", Kind::sans},           Face_Kind{"ms sans serif", Kind::sans},
    Face_Kind{"microsoft sans serif", Kind::sans}, Face_Kind{"ms shell dlg", Kind::sans},
    Face_Kind{"ms shell dlg 2", Kind::sans}, Face_Kind{"tahoma", Kind::sans},
    Face_Kind{"system", Kind::sans},         Face_Kind{"small fonts", Kind::sans},
    Face_Kind{"times new roman", Kind::serif}, Face_Kind{"times", Kind::serif},
    Face_Kind{"tms rmn", Kind::serif},       Face_Kind{"ms serif", Kind::serif},
    Face_Kind{"courier new", Kind::mono},    Face_Kind{"courier", Kind::mono},
    Face_Kind{"fixedsys", Kind::mono},       Face_Kind{"terminal", Kind::mono},
    Face_Kind{"lucida console", Kind::mono},
};

// Case and trailing spaces don't matter, so "Arial " matches "arial"; leading spaces do.
Kind Kind_Of(std::string_view face) {
  std::string lower(face);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!lower.empty() && lower.back() == ' ') lower.pop_back();
  for (const Face_Kind& k : kKnownFaces)
    if (lower == k.face) return k.kind;
  return Kind::other;
}

}  // namespace

QStringList Font_Families_For(std::string_view face) {
  switch (Kind_Of(face)) {
    case Kind::sans: return {"Liberation Sans", "DejaVu Sans"};
    case Kind::serif: return {"Liberation Serif", "DejaVu Serif"};
    case Kind::mono: return {"Liberation Mono", "DejaVu Sans Mono"};
    case Kind::other: break;
  }
  // An unlisted face is tried under its own name first, with a sans fallback behind it.
  QStringList families;
  if (!face.empty()) families << QString::fromUtf8(face.data(), static_cast<int>(face.size()));
  families << "DejaVu Sans";
  return families;
}

QFont Make_Q_Font(std::string_view face, int height, int width, int weight) {
  QFont font;
  font.setFamilies(Font_Families_For(face));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight > 0 ? weight : 400, 100, 900)));
  if (height == 0) height = 16;
  if (height < 0) {
    font.setPixelSize(std::max(-height, 1));
  } else {
    // A cell height: the largest em whose ascent + descent fits the cell.
    font.setPixelSize(100);
    const QFontMetricsF reference(font);
    // Measuring at 100 pixels keeps rounding small; the 0.5 floor stops odd metrics from dividing
    // by zero or giving a huge em.
    const qreal cell_per_em = std::max((reference.ascent() + reference.descent()) / 100.0, 0.5);
    int em = std::max(static_cast<int>(std::lround(height / cell_per_em)), 1);
    // Whole-pixel metrics can still exceed the cell, so the em shrinks until it fits or reaches 1.
    font.setPixelSize(em);
    while (em > 1 && QFontMetrics(font).height() > height) font.setPixelSize(--em);
  }
  if (width > 0) {
    const QFontMetrics metrics(font);
    const int natural = std::max(metrics.averageCharWidth(), 1);
    // Stretch is a percentage: width 6 against a natural 8 gives 75.
    if (natural != width) font.setStretch(std::clamp(width * 100 / natural, 1, 4000));
  }
  return font;
}

int Template_Font_Height(int points) {
  if (points <= 0) points = 8;
  // Adding 36, half of 72, rounds to the nearest pixel: 8 points give 804 / 72 = 11, returned as
  // -11.
  return -((points * 96 + 36) / 72);
}
