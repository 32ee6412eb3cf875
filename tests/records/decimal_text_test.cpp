/*
 * Checks that reading a number from a bounded character field takes the longest valid start of the
 * text, gives 0 when there is none, and respects the given length.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "records/decimal_text.h"

TEST(Decimal_Text, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    int integer;
    double real;
  };
  // The integer reading stops at the first non-digit, so "+3e2" is 3 there but 300 as a real; too
  // large values clamp to the int limits.
  const Case cases[] = {
      {"200", 200, 200.0},       {"  -12.75", -12, -12.75}, {"+3e2", 3, 300.0},
      {"30000.9", 30000, 30000.9}, {"abc", 0, 0.0},         {"", 0, 0.0},
      {"7x", 7, 7.0},            {"-", 0, 0.0},             {"9999999999", INT_MAX, 9999999999.0},
      {"-9999999999", INT_MIN, -9999999999.0}, {"+-5", 0, 0.0},              {"1e-999", 1, 0.0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Decimal_Text_Int(k.text, std::strlen(k.text) + 1), k.integer) << k.text;
    EXPECT_DOUBLE_EQ(Decimal_Text_Double(k.text, std::strlen(k.text) + 1), k.real) << k.text;
  }
  EXPECT_TRUE(std::isinf(Decimal_Text_Double("1e999", 6)));
}

TEST(Decimal_Text, StopsAtTheFieldEnd) {
  const char field[4] = {'1', '2', '3', '4'};  // no terminator
  EXPECT_EQ(Decimal_Text_Int(field, 4), 1234);
  EXPECT_EQ(Decimal_Text_Int(field, 2), 12);
  EXPECT_DOUBLE_EQ(Decimal_Text_Double(field, 3), 123.0);
}
