#include "windows/display.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(FormatDate, MonthsDaysAndYears) {
  auto dt = [](int year, int month, int day) {
    return static_cast<uint32_t>(((year - 1980) << 9 | month << 5 | day) << 16);
  };
  EXPECT_EQ(FormatDate(dt(1991, 1, 5)), "01-05-91");
  EXPECT_EQ(FormatDate(dt(1999, 12, 31)), "12-31-99");
  EXPECT_EQ(FormatDate(dt(2000, 1, 1)), "01-01-100");
  EXPECT_EQ(FormatDate(dt(2026, 12, 20)), "12-20-126");
  EXPECT_EQ(FormatDate(dt(1990, 13, 1)), "00-00-00");
  EXPECT_EQ(FormatDate(dt(1990, 0, 1)), "00-00-00");
}

TEST(ShortenPath, LongPathsKeepTheRootAndTheLastDirectory) {
  EXPECT_EQ(ShortenPath("C:\\WORK\\*.*"), "C:\\WORK\\*.*");
  std::string exact32 = "C:\\" + std::string(25, 'A') + "\\*.*";
  ASSERT_EQ(exact32.size(), 32u);
  EXPECT_EQ(ShortenPath(exact32), exact32);
  EXPECT_EQ(ShortenPath("C:\\PROJECTS\\PELICRATE\\SOURCES\\LAST\\*.*"), "C:\\..\\LAST\\*.*");
}

}  // namespace
}  // namespace pl
