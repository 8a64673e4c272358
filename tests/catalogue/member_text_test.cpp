/*
 * Checks the text a catalogue row is made of, first piece by piece and then as a whole. Dates,
 * times and method codes go straight to their formatters. The row tests build an archive in
 * memory, let the ZIP, ARC or LZH reader fill an ArchiveTables, and compare what MemberRow prints
 * for a 1-based member number. The tables are allocated once per test, before the first read, and
 * reused by the reads after it.
 */
#include "catalogue/member_text.h"

#include <gtest/gtest.h>

#include "archive_builders.h"
#include "catalogue/directory_readers.h"

namespace pl::test {
namespace {

// The year prints as its last two digits, so 2107, the last year a DOS date can hold, reads "07".
// A date of 0 is month 0, day 0 of 1980 and prints as such.
TEST(MemberText, DatesAndTimes) {
  struct DateCase {
    uint16_t date;
    const char* text;
  } dates[] = {
      {DosDate(1991, 1, 5), "01/05/91"},    {DosDate(1999, 12, 31), "12/31/99"},
      {DosDate(2000, 1, 1), "01/01/00"},    {DosDate(1980, 10, 10), "10/10/80"},
      {DosDate(2026, 12, 20), "12/20/26"},  {DosDate(2107, 12, 31), "12/31/07"},
      {0, "00/00/80"},
  };
  for (const auto& c : dates) EXPECT_EQ(FormatMemberDate(c.date), c.text);
  // The hour after midnight stays "00", not "12"; noon turns to p.m. and 13 becomes "01". Seconds
  // are dropped, not rounded: 11:59:58 is still 11:59.
  struct TimeCase {
    uint16_t time;
    const char* text;
  } times[] = {
      {DosTime(0, 15), "00:15 a.m."},  {DosTime(9, 5), "09:05 a.m."},  {DosTime(11, 59, 58), "11:59 a.m."},
      {DosTime(12, 30), "12:30 p.m."}, {DosTime(13, 0), "01:00 p.m."}, {DosTime(21, 5), "09:05 p.m."},
  };
  for (const auto& c : times) EXPECT_EQ(FormatMemberTime(c.time), c.text);
}

TEST(MemberText, MethodNames) {
  // The position in the array is the method code, so the order matters.
  const char* zip[] = {" - ST ", " - SH ", " - N1 ", " - N2 ", " - N3 ",
                       " - N4 ", " - IM ", " - ?? ", " - DF ", " - D6 "};
  for (uint16_t m = 0; m <= 9; ++m) EXPECT_EQ(ZipMethodName(m), zip[m]) << m;
  // Today's methods, and the codes between and beyond them.
  const std::pair<uint16_t, const char*> later[] = {{10, " - ?? "}, {12, " - BZ "}, {13, " - ?? "},
                                                    {14, " - LZ "}, {93, " - ZS "}, {95, " - XZ "},
                                                    {98, " - PP "}, {99, " - AE "}, {100, " - ?? "},
                                                    {0xFFFF, " - ?? "}};
  for (const auto& [m, name] : later) EXPECT_EQ(ZipMethodName(m), name) << m;
  const char* arc[] = {" -PAK ", " - ST ", " - ST ", " - PA ", " - SQ ", " - CR ",
                       " - CR ", " -PAK ", " - CR ", " - QU ", " -PAK ", " -PAK "};
  // Streamed as a uint8_t, the code would print as a character; int{m} shows its number.
  for (uint8_t m = 0; m <= 11; ++m) EXPECT_EQ(ArcMethodName(m), arc[m]) << int{m};
}

TEST(MemberText, RowsOfEachKind) {
  ArchiveTables t;
  // Leaves room for the 1,000 LZH members read last.
  t.Allocate(1200);
  Bytes example = BuildZip({{.name = "README.TXT",
                             .data = Bytes(12345, 'z'),
                             .method = 6,
                             .time = DosTime(9, 5),
                             .date = DosDate(1991, 1, 5),
                             .packedField = 6789}});
  // The header says 6789 packed bytes for 12345 bytes of data: the reader takes the header.
  MemorySource exampleSource(example);
  ASSERT_EQ(ReadZipDirectory(exampleSource, t), 1);
  // A ZIP member row, between the bars.
  EXPECT_EQ("|" + MemberRow(t, 1) + "|",
            "|  1  README.TXT    01/05/91  09:05 a.m.    12,345  <  6,789> - IM |");

  // Code 8 is " - CR " here but " - DF " in a ZIP.
  MemorySource arc(BuildArc({{.name = "BIG.DAT",
                              .data = Bytes(1234567, 'a'),
                              .method = 8,
                              .time = DosTime(21, 5),
                              .date = DosDate(2000, 1, 1)}}));
  ASSERT_EQ(ReadArcDirectory(arc, t), 1);
  EXPECT_EQ(MemberRow(t, 1), "  1  BIG.DAT       01/01/00  09:05 p.m.   1,234,567  <1,234,567> - CR ");
  EXPECT_EQ(MemberRow(t, 1).size(), 70u);

  std::vector<LzhMember> members(1000);
  // Only the last member is filled in; its row shows the name without the directory.
  members.back() = {
      .name = "SRC\\MAIN.C", .data = Text("int"), .time = DosTime(0, 15), .date = DosDate(1999, 12, 31)};
  MemorySource lzh(BuildLzh(members));
  ASSERT_EQ(ReadLzhDirectory(lzh, false, t), 1000);
  // Numbers past three digits are not cut; LZH members have ten blanks for a method.
  EXPECT_EQ(MemberRow(t, 1000), "1000  MAIN.C        12/31/99  00:15 a.m.         3  <      3>          ");
}

TEST(MemberText, SizesAlwaysFitTheirColumns) {
  // The headers state the sizes; the readers take them, whatever data follows.
  ArchiveTables t;
  t.Allocate(10);
  // Sizes too long even without commas go to K, then M, rounded up: 12345678 / 1024 = 12056.3
  // gives "12,057K". "120,564K" would take eight places, so its comma goes.
  struct Case {
    uint32_t unpacked, packed;
    const char* sizes;  // two columns of 7
  } cases[] = {
      {999999, 1234567, "999,999  <1234567>"},
      {12345678, 123456789, "12,057K  <120564K>"},
      {2000000000, 1234567890, " 1,908M  < 1,178M>"},
  };
  for (const auto& c : cases) {
    MemorySource zip(BuildZip({{.name = "A.DAT", .data = Bytes(1, 'a'), .packedField = c.packed,
                                .unpackedField = c.unpacked}}));
    ASSERT_EQ(ReadZipDirectory(zip, t), 1);
    std::string row = MemberRow(t, 1);
    // The sizes start at column 42 and take 7 + 2 + 9 places, brackets included; six more for the
    // method make 66.
    EXPECT_EQ(row.substr(42, 18), c.sizes) << row;
    EXPECT_EQ(row.size(), 66u) << row;
  }
}

}  // namespace
}  // namespace pl::test
