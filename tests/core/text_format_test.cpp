#include "core/text_format.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(FormatNumber, CommasByLengthOfTheText) {
  struct Case {
    int64_t n;
    int width;
    Align side;
    const char* text;
  } cases[] = {
      {0, 0, Align::Right, "0"},
      {123, 5, Align::Right, "  123"},
      {1024, 10, Align::Right, "     1,024"},
      {123456, 0, Align::Right, "123,456"},
      {1234567, 0, Align::Right, "1,234,567"},
      {123456789, 0, Align::Right, "123,456,789"},
      {1234567890, 9, Align::Right, "1234567890"},  // ten digits: no commas, never cut
      {4294967295, 0, Align::Right, "4294967295"},
      {-123, 0, Align::Right, "-,123"},  // the sign counts as a character of the text
      {350, 5, Align::Right, "  350"},
      {1024, 12, Align::Left, "1,024       "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.n, c.width, c.side), c.text) << c.n;
}

TEST(FormatSize, CommasThenDigitsThenUnitsSoThatItFits) {
  struct Case {
    int64_t n;
    int width;
    const char* text;
  } cases[] = {
      {999, 9, "      999"},
      {1234567, 9, "1,234,567"},
      {12345678, 9, " 12345678"},    // "12,345,678" is ten columns
      {123456789, 9, "123456789"},
      {999999999, 9, "999999999"},
      {1234567890, 9, " 1205633K"},  // 1,234,567,890 / 1024 rounded up
      {4294967295, 9, " 4194304K"},
      {5000000000, 9, " 4882813K"},
      {1024LL * 1024 * 1024 * 1024 * 1024, 9, " 1048576G"},  // one PiB
      {999999, 7, "999,999"},
      {1234567, 7, "1234567"},
      {12345678, 7, "12,057K"},
      {123456789, 7, "120564K"},     // "120,564K" is eight columns
      {1234567890, 7, " 1,178M"},
      {4294967295, 7, " 4,096M"},
      {1025, 5, "1,025"},
      {102400, 5, " 100K"},          // exact thousands of 1024 stay as they are
      {102401, 5, " 101K"},          // anything more rounds up
      {-12345678, 9, "-12345678"},
      {0, 1, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSize(c.n, c.width), c.text) << c.n << " in " << c.width;
  // Every size of a file row fits its nine columns.
  for (int64_t n = 1; n > 0 && n < INT64_MAX / 7; n = n * 7 + 3)
    EXPECT_EQ(FormatSize(n, 9).size(), 9u) << n;
}

TEST(YearOfTwoDigits, EightyToNinetyNineAreTheOldCentury) {
  EXPECT_EQ(YearOfTwoDigits(80), 1980);
  EXPECT_EQ(YearOfTwoDigits(99), 1999);
  EXPECT_EQ(YearOfTwoDigits(0), 2000);
  EXPECT_EQ(YearOfTwoDigits(26), 2026);
  EXPECT_EQ(YearOfTwoDigits(79), 2079);
}

}  // namespace
}  // namespace pl
