/*
 * Checks the text and numbers a file window shows: dates, rows, page counts, titles and clock
 * times. FormatDate, ShortenPath and FormatClockTime are called with plain values. FormatEntryRow
 * and PageCount also take a Session, because the options and the window height change their
 * result. The title test goes the whole way: it runs the program on a test host and reads the
 * border back from the screen.
 */
#include "windows/display.h"

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "windows/decorations.h"

namespace pl {
namespace {

TEST(FormatDate, MonthsDaysAndYears) {
  // A packed date as a listing carries it: the date in the high word, the time (zero here) in the
  // low one. January 5, 1991 is 11 << 9 | 1 << 5 | 5 = 1625h, so the argument is 16250000h.
  auto dt = [](int year, int month, int day) {
    return static_cast<uint32_t>(((year - 1980) << 9 | month << 5 | day) << 16);
  };
  EXPECT_EQ(FormatDate(dt(1991, 1, 5)), "01-05-91");
  EXPECT_EQ(FormatDate(dt(1999, 12, 31)), "12-31-99");
  EXPECT_EQ(FormatDate(dt(2000, 1, 1)), "01-01-00");
  EXPECT_EQ(FormatDate(dt(2026, 12, 20)), "12-20-26");
  // The year field has seven bits, so 1980 + 127 = 2107 is the last year it can hold.
  EXPECT_EQ(FormatDate(dt(2107, 12, 31)), "12-31-07");
  // Months 13 and 0 both fit the four-bit field but name no month; the whole date then turns to
  // zeros, the valid day and year too.
  EXPECT_EQ(FormatDate(dt(1990, 13, 1)), "00-00-00");
  EXPECT_EQ(FormatDate(dt(1990, 0, 1)), "00-00-00");
}

TEST(ShortenPath, LongPathsKeepTheRootAndTheLastDirectory) {
  EXPECT_EQ(ShortenPath("C:\\WORK\\*.*"), "C:\\WORK\\*.*");
  // 3 + 25 + 4 = 32 characters, which still stay as they are; the path of 38 below is cut.
  std::string exact32 = "C:\\" + std::string(25, 'A') + "\\*.*";
  ASSERT_EQ(exact32.size(), 32u);
  EXPECT_EQ(ShortenPath(exact32), exact32);
  EXPECT_EQ(ShortenPath("C:\\PROJECTS\\PELICRATE\\SOURCES\\LAST\\*.*"), "C:\\..\\LAST\\*.*");
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

FileEntry Entry(const char* name, uint32_t size, uint16_t date, uint8_t attr = 0) {
  FileEntry e;
  SetEntryName(e, name);
  e.size = size;
  e.date = date;
  e.attr = attr;
  return e;
}

constexpr uint16_t Date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}

TEST(FormatEntryRow, NamesDatesSizesAndTheArchiveStar) {
  test::TestHost host;
  Session& s = host.session;
  // The fourth entry ORs 13 into the month bits of January (1 | 13 = 13), giving a month that does
  // not exist.
  std::vector<FileEntry> list = {
      Entry("A.TXT", 1234567, Date(1991, 1, 5)),
      Entry("README", 123, Date(1999, 12, 31)),
      Entry("BIG.DAT", 4294967295u, Date(2026, 12, 20)),
      Entry("ODD.TXT", 0, static_cast<uint16_t>(Date(1990, 1, 1) | 13 << 5)),
      Entry("ARC.ZIP", 1000, Date(1991, 1, 5), 0x20),
  };
  // Rows count from 1, so row 1 is list[0].
  EXPECT_EQ(FormatEntryRow(s, list, 1), "  A        TXT 01-05-91 1,234,567 ");
  EXPECT_EQ(FormatEntryRow(s, list, 2), "  README       12-31-99       123 ");
  // A size wider than its nine columns shows in K (rounded up); years have two digits.
  EXPECT_EQ(FormatEntryRow(s, list, 3), "  BIG      DAT 12-20-26  4194304K ");
  EXPECT_EQ(FormatEntryRow(s, list, 4), "  ODD      TXT 00-00-00         0 ");
  EXPECT_EQ(FormatEntryRow(s, list, 5), "  ARC      ZIP 01-05-91     1,000 ");
  // The star needs both the option and the archive bit (20h): ARC.ZIP gains it, A.TXT with
  // attribute 0 does not.
  s.config.Set(cfg::kIncludeHidden, true);
  EXPECT_EQ(FormatEntryRow(s, list, 5), "  ARC      ZIP 01-05-91     1,000*");
  EXPECT_EQ(FormatEntryRow(s, list, 1), "  A        TXT 01-05-91 1,234,567 ");
}

TEST(PageCount, WholePagesAndARest) {
  test::TestHost host;
  Session& s = host.session;
  s.rowsPerWindow = 15;
  // Rounds up, except that an empty list has 0 pages, not 1.
  EXPECT_EQ(PageCount(s, 0), 0);
  EXPECT_EQ(PageCount(s, 1), 1);
  EXPECT_EQ(PageCount(s, 15), 1);
  EXPECT_EQ(PageCount(s, 16), 2);
  EXPECT_EQ(PageCount(s, 30), 2);
  s.rowsPerWindow = 33;
  EXPECT_EQ(PageCount(s, 66), 2);
  EXPECT_EQ(PageCount(s, 67), 3);
}

TEST(ShowTitles, ALongPathIsShortenedToItsRootAndLastDirectory) {
  test::TestHost host;
  host.WriteFile("PROJECTS/PELICRAT/SOURCES/LAST/A.TXT", "a");
  test::RunProgram(host, {"C:\\PROJECTS\\PELICRAT\\SOURCES\\LAST", "C:\\PROJECTS"});
  // Only the title is shortened; the window keeps its full path. The border line fills what is
  // left of the 33 columns: 14 + 19 on the left, 15 + 18 on the right.
  EXPECT_EQ(host.session.left.Path(), "C:\\PROJECTS\\PELICRAT\\SOURCES\\LAST\\*.*");
  EXPECT_EQ(host.TextAt(3, 4, 33), "C:\\..\\LAST\\*.*" + std::string() + "═══════════════════");
  EXPECT_EQ(host.TextAt(3, 44, 33), "C:\\PROJECTS\\*.*══════════════════");
}

TEST(FormatClockTime, MorningAfternoonAndTheHoursAboveTwelve) {
  EXPECT_EQ(FormatClockTime(0, 30), "00:30a");
  EXPECT_EQ(FormatClockTime(11, 59), "11:59a");
  // Noon stays 12 and midnight stays 00; 12 is subtracted from 13 on.
  EXPECT_EQ(FormatClockTime(12, 5), "12:05p");
  EXPECT_EQ(FormatClockTime(13, 15), "01:15p");
  EXPECT_EQ(FormatClockTime(23, 0), "11:00p");
}

}  // namespace
}  // namespace pl
