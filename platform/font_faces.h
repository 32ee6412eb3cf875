#pragma once
// Fonts as the program asks for them (a face name, a height in the drawing API's sense, an
// average width and a weight) made into Qt fonts. Inside the layer only.
//
// Height: positive is the cell height (ascent + descent, internal leading included),
// negative the character height (the em, without internal leading), 0 the system font's
// cell. Faces the program names that are not free fonts are shown in the free family made
// to the same metrics, so that texts keep the widths they were laid out for; DejaVu stands
// in only when that family is not installed.
#include <QFont>
#include <QStringList>
#include <string_view>

// The families tried for `face`, best first.
QStringList Font_Families_For(std::string_view face);

QFont Make_Q_Font(std::string_view face, int height, int width, int weight);

// The character height of a dialog template's font of `points` at 96 dots per inch
// (rounded as the drawing API rounds it), as a negative height for Make_Q_Font.
int Template_Font_Height(int points);
