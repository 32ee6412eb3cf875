#include "records/decimal_text.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <limits>

namespace {

// The text up to its terminator or the field's end, whichever comes first.
std::size_t Text_Length(const char* text, std::size_t width) {
  const void* nul = std::memchr(text, '\0', width);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : width;
}

bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int Decimal_Text_Int(const char* text, std::size_t width) {
  if (text == nullptr) return 0;
  const std::size_t n = Text_Length(text, width);
  std::size_t p = 0;
  while (p < n && Is_Blank(text[p])) ++p;
  bool negative = false;
  if (p < n && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  long long value = 0;
  for (; p < n && text[p] >= '0' && text[p] <= '9'; ++p) {
    value = value * 10 + (text[p] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double Decimal_Text_Double(const char* text, std::size_t width) {
  if (text == nullptr) return 0.0;
  const std::size_t n = Text_Length(text, width);
  std::size_t p = 0;
  while (p < n && Is_Blank(text[p])) ++p;
  bool negative = false;
  if (p < n && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  // from_chars would take a second sign; the text has no number then.
  if (p < n && (text[p] == '+' || text[p] == '-')) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(text + p, text + n, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone when it does not fit: a negative exponent
    // underflows to 0, anything else is huge.
    const char* exponent = static_cast<const char*>(std::memchr(text + p, 'e', result.ptr - (text + p)));
    if (exponent == nullptr)
      exponent = static_cast<const char*>(std::memchr(text + p, 'E', result.ptr - (text + p)));
    const bool tiny = exponent != nullptr && exponent + 1 < result.ptr && exponent[1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}
