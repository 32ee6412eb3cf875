#pragma once
// Numbers from the settings' decimal texts, read the way the measurement settings have
// always been read: leading blanks, an optional sign, then as much of a number as there is;
// text that starts with no number reads as 0. Locale independent.
#include <cstddef>

// Integer value of the leading digits. Values beyond the int range saturate at its ends
// instead of overflowing.
int Decimal_Text_Int(const char* text, std::size_t width);

// Floating value of the leading number (digits, '.', exponent; "inf" and "nan" as well).
double Decimal_Text_Double(const char* text, std::size_t width);

template <std::size_t W>
int Decimal_Text_Int(const char (&text)[W]) { return Decimal_Text_Int(text, W); }
template <std::size_t W>
double Decimal_Text_Double(const char (&text)[W]) { return Decimal_Text_Double(text, W); }
