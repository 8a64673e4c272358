/*
 * Checks the conversion between host times and packed DOS date and time words, first directly,
 * then through directory searches and open files. One table of dates serves both the direct
 * conversion and the search, so the two must agree at the limits of the DOS range. Expected times
 * are built as local time, as DOS stamps carry no zone.
 */
#include "platform/dos/dos_time.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/test_host.h"

namespace pl {
namespace {

// tm_year counts from 1900 and tm_mon from 0. A tm_isdst of -1 lets mktime work out whether summer
// time applies.
std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

struct DateCase {
  int y, mo, d, h, mi, s;
  uint16_t date, time;
};
// Dates before 1980 become its first moment, and dates after 2107 become 23:58:00 on that year's
// last day, which is earlier than the 23:59:58 that can still be packed.
const DateCase kDates[] = {
    {1979, 12, 31, 23, 59, 59, PackDate(1980, 1, 1), PackTime(0, 0, 0)},
    {1970, 1, 2, 0, 0, 0, PackDate(1980, 1, 1), PackTime(0, 0, 0)},
    {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
    {1999, 12, 31, 23, 59, 59, PackDate(1999, 12, 31), PackTime(23, 59, 58)},
    {2000, 1, 1, 0, 0, 0, PackDate(2000, 1, 1), 0},
    {2000, 2, 29, 12, 30, 13, PackDate(2000, 2, 29), PackTime(12, 30, 12)},  // odd seconds round down
    {2107, 12, 31, 23, 59, 58, PackDate(2107, 12, 31), PackTime(23, 59, 58)},
    {2108, 1, 1, 0, 0, 0, PackDate(2107, 12, 31), PackTime(23, 58, 0)},
    {2200, 6, 1, 10, 0, 0, PackDate(2107, 12, 31), PackTime(23, 58, 0)},
};

TEST(DosTime, HostTimesPackAndClamp) {
  for (const auto& c : kDates) {
    DosDateTime dt = PackDosTime(Local(c.y, c.mo, c.d, c.h, c.mi, c.s));
    EXPECT_EQ(dt.date, c.date) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(dt.time, c.time) << c.y << "-" << c.mo << "-" << c.d;
  }
  EXPECT_EQ(PackDate(1980, 1, 1), 0x0021);
  // Hours start at bit 11, minutes at bit 5, and seconds are halved: 23*2048 + 59*32 + 29 = 49021,
  // or 0xBF7D.
  EXPECT_EQ(PackTime(23, 59, 58), 0xBF7D);
}

TEST(DosTime, PackedTimesUnpackToLocalTime) {
  EXPECT_EQ(UnpackDosTime(PackTime(13, 45, 30), PackDate(1995, 7, 4)), Local(1995, 7, 4, 13, 45, 30));
  EXPECT_EQ(UnpackDosTime(0, PackDate(1980, 1, 1)), Local(1980, 1, 1, 0, 0, 0));
  // A month of 13 rolls into the next year.
  EXPECT_EQ(UnpackDosTime(0, PackDate(1990, 13, 1)), Local(1991, 1, 1, 0, 0, 0));
}

TEST(DosTime, SearchShowsTheModificationTime) {
  test::TestHost host;
  int i = 0;
  for (const auto& c : kDates) {
    std::string name = std::to_string(i++);
    name.insert(name.begin(), 'T');
    name += ".DAT";
    host.WriteFile(name);
    // Set after the file is written, because writing would renew its modification time.
    host.SetTime(name, c.y, c.mo, c.d, c.h, c.mi, c.s);
    SearchRec rec;
    ASSERT_EQ(host.dos->FindFirst("C:\\" + name, attr::kAnyFile, rec), 0);
    EXPECT_EQ(rec.date, c.date) << name;
    EXPECT_EQ(rec.time, c.time) << name;
  }
}

TEST(DosTime, SetFileTimeHoldsAfterLaterWritesAndClose) {
  test::TestHost host;
  Dos& dos = *host.dos;
  FileHandle h;
  ASSERT_EQ(dos.Create("C:\\NEW.DAT", {}, h), 0);
  uint16_t date = PackDate(1991, 3, 15), time = PackTime(9, 30, 10);
  // The stamp is set before the write, which would normally renew the host's modification time.
  // Its 10 seconds are even, so packing loses nothing and the host time can be compared exactly.
  ASSERT_EQ(dos.SetFileTime(h, time, date), 0);
  size_t written = 0;
  ASSERT_EQ(dos.Write(h, "data", 4, written), 0);
  ASSERT_EQ(dos.Close(h), 0);
  ASSERT_EQ(dos.Open("C:\\NEW.DAT", openmode::kRead, h), 0);
  uint16_t t = 0, d = 0;
  ASSERT_EQ(dos.GetFileTime(h, t, d), 0);
  EXPECT_EQ(d, date);
  EXPECT_EQ(t, time);
  dos.Close(h);
  struct stat st;
  ASSERT_EQ(stat(host.Host("new.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, Local(1991, 3, 15, 9, 30, 10));
}

}  // namespace
}  // namespace pl
