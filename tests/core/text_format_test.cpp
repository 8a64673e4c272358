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

}  // namespace
}  // namespace pl
