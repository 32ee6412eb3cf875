#pragma once
// Number text of the SPL/phase files and the measurement imports, read and written with '.'
// as the decimal point whatever the process locale.
#include <cstddef>
#include <string>
#include <string_view>

// The characters a number token is made of: digits, '+', '-', '.', and 'E' or 'e' (other
// programs write exponents in either case).
bool Is_Number_Character(char c);

// A whole token as a decimal number: optional sign, digits with an optional fraction, an
// optional exponent. False for anything else ("E", "-", "1.2.3", "5-3") and for values
// out of the float range.
bool Parse_Number_Token(std::string_view token, float* value);

// The number tokens of one line data[begin, end): up to `max_values` of them into values[],
// their count (also beyond max_values) into *count. A token that is longer than
// `longest_number` or no number stops the scan: it is returned (else an empty view).
std::string_view Scan_Number_Line(const char* data, std::size_t begin, std::size_t end,
                                  std::size_t longest_number, float* values, int max_values,
                                  int* count);

// What atof makes of a typed text: leading blanks, then the longest number at the start;
// 0 when there is none. Used for the correction edits.
double Leading_Number(std::string_view text);

// Appends `value` with exactly two decimals ("%.2f" in the C locale).
void Append_Fixed_2(std::string& out, double value);
