#include <gtest/gtest.h>

#include <ctime>

#include "archive_builders.h"
#include "catalogue/archive_kind.h"
#include "catalogue/directory_readers.h"
#include "formats/sfx_start.h"
#include "tool_listings.h"

namespace pl::test {
namespace {

int ReadLzh(const Bytes& bytes, ArchiveTables& t, bool com = false) {
  MemorySource source(bytes);
  return ReadLzhDirectory(source, com, t);
}

const std::vector<LzhMember> kMembers = {
    {.name = "README.TXT", .data = Text("read me first"), .time = DosTime(9, 5), .date = DosDate(1991, 1, 5)},
    {.name = "SRC\\MAIN.C",
     .data = Text("int main;"),
     .time = DosTime(23, 58),
     .date = DosDate(1999, 12, 31)},
};

// A .COM program's code before its archive: a jump, never a zero byte or "-l" at offset 2.
Bytes ComStub(size_t length) {
  Bytes b(length, 0x90);
  b[0] = 0xE9;
  return b;
}

TEST(LzhReader, ArchiveBuiltHeaderByHeaderCheckedByLhasa) {
  // plain.lzh: make_lzh.py wrote it, lhasa tested it.
  StreamSource file("plain.lzh");
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadLzhDirectory(file, false, t), 4);
  EXPECT_EQ(t.Kind(), LzhKind);
  const char* names[] = {"README.TXT", "SRC\\MAIN.C", "NOTES", "DATA.DAT"};
  const int32_t sizes[] = {2191, 63, 27, 300};
  int64_t position = 0;
  for (int i = 1; i <= 4; ++i) {
    ArchiveEntry e = t.Entry(i);
    EXPECT_EQ(e.storedName, names[i - 1]);
    EXPECT_EQ(e.packed, sizes[i - 1]);
    EXPECT_EQ(e.unpacked, sizes[i - 1]);
    EXPECT_EQ(e.method, 0);
    EXPECT_EQ(e.headerPosition, position);
    position += 24 + static_cast<int64_t>(e.storedName.size()) + e.packed;
  }
  EXPECT_EQ(t.Entry(1).date, DosDate(1991, 1, 5));
  EXPECT_EQ(t.Entry(1).time, DosTime(9, 5));
  EXPECT_EQ(t.DateTime(2), (uint32_t{DosDate(1999, 12, 31)} << 16) | DosTime(23, 58));
  EXPECT_EQ(t.PackedTotal(), 2191 + 63 + 27 + 300);
  EXPECT_EQ(t.UnpackedTotal(), t.PackedTotal());
}

TEST(LzhReader, LevelZeroNamesKeepTheirPathAndAnswerToTheirFilePart) {
  ArchiveTables t = Tables();
  ASSERT_EQ(
      ReadLzh(BuildLzh({{.name = "SRC\\UTIL\\MAIN.C"}, {.name = "A/B"}, {.name = "ABCDEFGHIJKLMNOP"}}), t),
      3);
  EXPECT_EQ(t.StoredName(1), "SRC\\UTIL\\MAIN.C");
  EXPECT_EQ(t.Name(1), "MAIN.C");
  EXPECT_EQ(t.Name(2), "B");
  EXPECT_EQ(t.Name(3), "ABCDEF~1");
}

TEST(LzhReader, SelfExtractingComAt1263AndTheSameBytesAsExe) {
  Bytes file = ComStub(1263);
  Append(file, BuildLzh(kMembers));
  MemorySource source(file);
  EXPECT_EQ(LzhSfxStart(source, true), 1263);
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadLzh(file, t, true), 2);
  EXPECT_EQ(t.Entry(1).headerPosition, 1263u);
  EXPECT_EQ(t.StoredName(2), "SRC\\MAIN.C");

  // By the kind rule, F7 on the .COM finds the LZH at its offset; on the .EXE none of the .EXE
  // offsets holds it and the search of the first 64 KiB finds it.
  ArchiveRead com = ReadArchiveByKind(source, true, "COM", true, t);
  EXPECT_EQ(com.kind, LzhKind);
  EXPECT_EQ(com.count, 2);
  EXPECT_EQ(LzhSfxStart(source, false), 1263);
  ArchiveRead exe = ReadArchiveByKind(source, false, "EXE", true, t);
  EXPECT_EQ(exe.kind, LzhKind);
  EXPECT_EQ(exe.count, 2);
}

TEST(LzhReader, EachOffsetOfTheProgramLists) {
  struct Case {
    bool com;
    int64_t offset;
  };
  std::vector<Case> cases;
  for (int64_t o : kLzhComSfxOffsets) cases.push_back({true, o});
  for (int64_t o : kLzhExeSfxOffsets) cases.push_back({false, o});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    Bytes file = c.offset
                     ? (c.com ? ComStub(static_cast<size_t>(c.offset)) : Stub(static_cast<size_t>(c.offset)))
                     : Bytes{};
    Append(file, BuildLzh(kMembers));
    MemorySource source(file);
    EXPECT_EQ(LzhSfxStart(source, c.com), c.offset);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadLzh(file, t, c.com), 2);
  }
}

TEST(LzhReader, AZeroFirstByteEndsTheSearch) {
  Bytes file(1870, 0);
  Append(file, BuildLzh(kMembers));
  MemorySource source(file);
  EXPECT_EQ(LzhSfxStart(source, false), std::nullopt);
  ArchiveTables t = Tables();
  EXPECT_EQ(ReadLzh(file, t), 0);
  EXPECT_EQ(ReadLzh({}, t), 0);
  EXPECT_EQ(ReadLzh(Bytes{0}, t), 0);  // the end marker alone: an empty archive
}

TEST(LzhReader, LongerHeadersAreSkippedByTheirOwnLength) {
  // An extension area after a level-0 header (LHa for UNIX writes one), and a level-1 header with
  // its extended headers counted in the packed size.
  Bytes ext = {'U', 0x10, 0x20, 0x30, 0x40, 0x50};
  std::vector<LzhMember> members = {
      {.name = "A.TXT", .data = Text("alpha"), .extension = ext},
      {.name = "B.TXT", .data = Text("beta"), .level = 1, .extended = {LzhExtended(2, "SRC\xFF")}},
      {.name = "C.TXT", .data = Text("gamma")},
  };
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadLzh(BuildLzh(members), t), 3);
  EXPECT_EQ(t.Name(2), "B.TXT");
  EXPECT_EQ(t.Unpacked(2), 4);
  EXPECT_EQ(t.Packed(2), 4);  // the data alone
  EXPECT_EQ(t.Name(3), "C.TXT");
  EXPECT_EQ(t.Entry(3).headerPosition, BuildLzh({members[0], members[1]}).size() - 1);
}

TEST(LzhReader, EveryHeaderLevelListsAsLhasaDoes) {
  // Level 0 stores the path in the name; levels 1 to 3 keep the directory in a header of its own:
  // either way the whole stored path is kept. Level 2 and 3 times are Unix times: the fixtures were
  // made, and are read here, in UTC.
  ScopedTimeZone utc("UTC0");
  for (const char* fixture : {"plain.lzh", "level1.lzh", "level2.lzh", "level3.lzh"}) {
    SCOPED_TRACE(fixture);
    StreamSource file(fixture);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadLzhDirectory(file, false, t), 4);
    ExpectListed(t, LhasaListing(fixture), true);
    EXPECT_EQ(t.Entry(1).time, DosTime(9, 5));
    EXPECT_EQ(t.Entry(2).time, DosTime(23, 58));
    EXPECT_FALSE(t.LimitCut());
  }
  StreamSource level2("level2.lzh");
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadLzhDirectory(level2, false, t), 4);
  EXPECT_EQ(t.Name(2), "MAIN.C");
  EXPECT_EQ(t.StoredName(3), "Long-Notes.Text");
  EXPECT_EQ(t.Name(3), "LONG-N~1.TEX");
}

TEST(LzhReader, UnixTimesOfLevelsTwoAndThreeAreShownInLocalTime) {
  // 5 January 1991 14:05:30 UTC is 09:05:30 five hours west.
  std::tm utc{};
  utc.tm_year = 91, utc.tm_mon = 0, utc.tm_mday = 5, utc.tm_hour = 14, utc.tm_min = 5, utc.tm_sec = 30;
  const uint32_t unixTime = static_cast<uint32_t>(timegm(&utc));
  ScopedTimeZone west("EST5");
  for (uint8_t level : {2, 3}) {
    SCOPED_TRACE(level);
    ArchiveTables t = Tables();
    ASSERT_EQ(
        ReadLzh(BuildLzh({{.data = Text("x"),
                           .level = level,
                           .extended = {LzhExtended(1, "A VERY LONG NAME.TXT"), LzhExtended(2, "DIR\xFF")},
                           .unixTime = unixTime},
                          {.data = Text("yz"), .level = level, .unixTime = 0}}),
                t),
        2);
    EXPECT_EQ(t.StoredName(1), "DIR\\A VERY LONG NAME.TXT");
    EXPECT_EQ(t.Name(1), "AVERYL~1.TXT");
    EXPECT_EQ(t.Entry(1).date, DosDate(1991, 1, 5));
    EXPECT_EQ(t.Entry(1).time, DosTime(9, 5, 30));
    EXPECT_EQ(t.Packed(1), 1);
    // No file-name header: no name (it answers to an alias of its own); a time before 1980 reads
    // as 1 January 1980.
    EXPECT_EQ(t.StoredName(2), "");
    EXPECT_EQ(t.Name(2), "~1");
    EXPECT_EQ(t.Entry(2).date, DosDate(1980, 1, 1));
    EXPECT_EQ(t.Unpacked(2), 2);
  }
}

TEST(LzhReader, NamesOfLevelsOneToThreeAreTheirLastPathPart) {
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadLzh(BuildLzh({{.name = "SRC\\UTIL\\MAIN.C", .level = 1},
                              {.name = "OLD.TXT", .level = 1, .extended = {LzhExtended(1, "NEW/NAME.TXT")}},
                              {.level = 2,
                               .extended = {LzhExtended(1,
                                                        "A\xFF"
                                                        "B.C")}}}),
                    t),
            3);
  EXPECT_EQ(t.Name(1), "MAIN.C");
  EXPECT_EQ(t.Name(2), "NAME.TXT");  // a file-name header stands for the base header's name
  EXPECT_EQ(t.StoredName(2), "NEW\\NAME.TXT");
  EXPECT_EQ(t.Name(3), "B.C");
}

TEST(LzhReader, DamagedArchivesKeepTheMembersReadSoFar) {
  const Bytes good = LzhHeader({.name = "A.TXT", .data = Text("0123456789")});
  struct Case {
    const char* what;
    Bytes tail;
  };
  Bytes nameCut = LzhHeader({.name = "LONGNAME.TXT"});
  nameCut.resize(22 + 4);
  Bytes method = LzhHeader({.name = "B.TXT"});
  method[3] = 'z';
  Bytes level4 = LzhHeader({.name = "B.TXT"});
  level4[20] = 4;
  Bytes shortLevel1 = LzhHeader({.name = "B.TXT", .level = 1});
  shortLevel1[0] -= 3;  // the base header would end before its extended-header size
  Bytes extPastPacked = LzhHeader({.name = "B.TXT", .level = 1, .extended = {LzhExtended(2, "DIR\xFF")}});
  extPastPacked[7] = 3;  // the packed size does not cover the extended header
  Bytes tinyExt = LzhHeader({.level = 2, .extended = {LzhExtended(1, "B.TXT")}});
  tinyExt[24] = 2;  // an extended header smaller than its own type and size
  Bytes extPastHeader = LzhHeader({.level = 2, .extended = {LzhExtended(1, "B.TXT")}});
  extPastHeader[24] += 1;
  Bytes level2Short = LzhHeader({.level = 2, .extended = {LzhExtended(1, "B.TXT")}});
  level2Short[0] = 25, level2Short[1] = 0;
  Bytes level3Cut = LzhHeader({.level = 3, .extended = {LzhExtended(1, "B.TXT")}});
  level3Cut.resize(40);
  Case cases[] = {
      {"negative packed size", LzhHeader({.name = "B.TXT", .packedField = 0xFFFFFFF0})},
      {"name past the end", nameCut},
      {"header at the very end", Bytes(21, 'x')},
      {"no -l where the size points", method},
      {"end marker", Bytes{0}},
      {"unknown header level", level4},
      {"level 1 base header too short", shortLevel1},
      {"level 1 extended headers past the packed size", extPastPacked},
      {"extended header too small", tinyExt},
      {"extended header past the header", extPastHeader},
      {"level 2 header size too small", level2Short},
      {"level 3 header past the end", level3Cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = good;
    Append(file, c.tail);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadLzh(file, t), 1);
    EXPECT_EQ(t.Name(1), "A.TXT");
    EXPECT_EQ(t.PackedTotal(), 10);
  }
  // A size past the end: the member is listed, the walk ends.
  ArchiveTables t = Tables();
  EXPECT_EQ(ReadLzh(BuildLzh({{.name = "A", .packedField = 1 << 20}, {.name = "B"}}), t), 1);
  EXPECT_EQ(ReadLzh(BuildLzh({{.level = 2, .packedField = 1 << 20}, {.name = "B"}}), t), 1);
  // The CRC cut off by the end of the file.
  Bytes noCrc = LzhHeader({.name = "A"});
  noCrc.resize(noCrc.size() - 1);
  EXPECT_EQ(ReadLzh(noCrc, t), 1);
}

TEST(LzhReader, EveryCutOfAnArchiveListsTheMembersWhoseHeadersAreWhole) {
  // Level 0: a header is whole with its name; level 2: with all its bytes (the first two say how
  // many).
  for (const char* fixture : {"plain.lzh", "level2.lzh"}) {
    SCOPED_TRACE(fixture);
    const Bytes lzh = Fixture(fixture);
    const bool level2 = lzh[20] == 2;
    std::vector<size_t> headerEnds;
    for (size_t pos = 0; lzh[pos] != 0;) {
      size_t packed = lzh[pos + 7] | lzh[pos + 8] << 8 | lzh[pos + 9] << 16;
      size_t header = level2 ? static_cast<size_t>(lzh[pos] | lzh[pos + 1] << 8) : 24 + lzh[pos + 21];
      headerEnds.push_back(pos + (level2 ? header : header - 2));
      pos += header + packed;
    }
    ASSERT_EQ(headerEnds.size(), 4u);
    for (size_t length = 0; length <= lzh.size(); ++length) {
      Bytes cut(lzh.begin(), lzh.begin() + static_cast<std::ptrdiff_t>(length));
      int expected = 0;
      for (size_t end : headerEnds) expected += end <= length;
      ArchiveTables t = Tables();
      ASSERT_EQ(ReadLzh(cut, t), expected) << "cut at " << length;
    }
  }
}

TEST(LzhReader, TheLimitBoundsTheMembersAndTheirTotals) {
  std::vector<LzhMember> members;
  for (int i = 1; i <= 100; ++i) members.push_back({.name = "F" + std::to_string(i), .data = Bytes(i, 'x')});
  ArchiveTables t = Tables(80);
  ASSERT_EQ(ReadLzh(BuildLzh(members), t), 80);
  EXPECT_EQ(t.Name(80), "F80");
  EXPECT_EQ(t.PackedTotal(), 80 * 81 / 2);
  EXPECT_EQ(t.UnpackedTotal(), 80 * 81 / 2);
  EXPECT_TRUE(t.LimitCut());
  // Exactly as many members as the tables hold: nothing was cut.
  members.resize(80);
  ASSERT_EQ(ReadLzh(BuildLzh(members), t), 80);
  EXPECT_FALSE(t.LimitCut());
}

// --- archives of other LZH tools and eras (tests/fixtures/archives/make_lzh_programs.py) ---

TEST(LzhReader, SelfExtractingProgramsOfLaterLhaVersionsAreFoundBehindTheirStubs) {
  // LHA 2.13 puts its archive at 1636, LHA 2.55e at 1702: no fixed offset; both stubs hold a false
  // "-lh5-" header in their code before it.
  struct Case {
    const char* fixture;
    int64_t start;
  } cases[] = {{"lha213.exe", 1636}, {"lha255e.exe", 1702}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    StreamSource file(c.fixture);
    EXPECT_EQ(LzhSfxStart(file, false), c.start);
    EXPECT_EQ(LzhSfxStart(file, true), c.start);  // the .COM offsets miss it too
    ArchiveTables t = Tables();
    ASSERT_EQ(ReadLzhDirectory(file, false, t), 2);
    EXPECT_EQ(t.Name(1), "README.TXT");
    EXPECT_EQ(t.Unpacked(1), 1171);
    EXPECT_EQ(t.Entry(1).headerPosition, static_cast<uint32_t>(c.start));
    EXPECT_EQ(t.Name(2), "ORDER.FRM");
    EXPECT_EQ(t.Unpacked(2), 29);
    EXPECT_EQ(t.Entry(2).date, DosDate(1991, 1, 5));
    ArchiveRead read = ReadArchiveByKind(file, false, "EXE", true, t);
    EXPECT_EQ(read.kind, LzhKind);
    EXPECT_EQ(read.count, 2);
  }
}

TEST(LzhReader, ProgramsWithoutAValidHeaderOpenNothing) {
  ArchiveTables t = Tables();
  // A plain program, and one whose code holds what looks like a header: "-lh5-" with a wrong
  // checksum, with sizes that run past the file, with an unknown method.
  Bytes plain = Stub(20000);
  Bytes wrongSum = Stub(3000);
  Append(wrongSum, LzhHeader({.name = "A.TXT", .data = Text("a")}));
  wrongSum[3001] ^= 0x01;
  Bytes pastTheEnd = Stub(3000);
  Bytes big = LzhHeader({.name = "A.TXT", .data = Text("a")});
  big.resize(big.size() - 1);  // its data cut short
  Append(pastTheEnd, big);
  Bytes unknown = Stub(3000);
  Bytes odd = LzhHeader({.name = "A.TXT", .data = Text("a")});
  odd[5] = '9';  // "-lh9-"
  odd[1] = static_cast<uint8_t>(odd[1] + '9' - '0');
  Append(unknown, odd);
  for (const Bytes* b : {&plain, &wrongSum, &pastTheEnd, &unknown}) {
    MemorySource source(*b);
    EXPECT_EQ(LzhSfxStart(source, false), std::nullopt);
    EXPECT_EQ(ReadArchiveByKind(source, false, "EXE", true, t).kind, std::nullopt);
  }
  // Beyond the first 64 KiB the search does not look.
  Bytes late = Stub(70000);
  Append(late, BuildLzh(kMembers));
  MemorySource source(late);
  EXPECT_EQ(LzhSfxStart(source, false), std::nullopt);
}

TEST(LzhReader, AnLzhStoredInAZipIsNoProgramsArchive) {
  // zip stores .LZH files as they are: a ZIP program, or a ZIP taken as a program, holding one is
  // read as the ZIP it is.
  const Bytes zip = BuildZip({{.name = "INNER.LZH", .data = BuildLzh(kMembers)}});
  Bytes program = Stub(5000);
  Append(program, zip);
  for (const Bytes* b : {static_cast<const Bytes*>(&program), &zip}) {
    MemorySource source(*b);
    EXPECT_EQ(LzhSfxStart(source, false), std::nullopt);
    ArchiveTables t = Tables();
    ArchiveRead read = ReadArchiveByKind(source, false, "EXE", true, t);
    EXPECT_EQ(read.kind, ZipKind);
    EXPECT_EQ(read.count, 1);
  }
}

TEST(LzhReader, TheFixedOffsetsComeFirstThenTheFirstValidHeader) {
  // A valid archive at 500 and a header at 1870: the offset 1870 wins, as before the search.
  Bytes file = Stub(500);
  Append(file, BuildLzh({kMembers[0]}));
  file.resize(1870, 0x90);
  Append(file, BuildLzh(kMembers));
  MemorySource source(file);
  EXPECT_EQ(LzhSfxStart(source, false), 1870);
  // Without the one at 1870, the first valid header, not a later one.
  Bytes two = Stub(500);
  Append(two, BuildLzh({kMembers[0]}));
  two.resize(900, 0x90);
  Append(two, BuildLzh(kMembers));
  MemorySource second(two);
  EXPECT_EQ(SearchLzhHeader(second), 500);
}

TEST(LzhReader, Os9LevelTwoHeadersPmarcMembersAndFoldersListAsLhasaDoes) {
  ScopedTimeZone utc("UTC0");
  for (const char* fixture : {"os9.lzh", "pmarc.lzh"}) {
    SCOPED_TRACE(fixture);
    StreamSource file(fixture);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadLzhDirectory(file, false, t), 1);
    ExpectListed(t, LhasaListing(fixture), true);
    EXPECT_EQ(t.Entry(1).time, DosTime(9, 5));
  }
  // The directory entry shows as its folder, of size 0; lhasa lists "DOCS/" and "DOCS/A.TXT".
  StreamSource folder("folder.lzh");
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadLzhDirectory(folder, false, t), 2);
  const std::vector<ListedMember> listed = LhasaListing("folder.lzh");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].path, "DOCS/");
  EXPECT_EQ(t.Name(1), "DOCS");
  EXPECT_EQ(t.Packed(1), 0);
  EXPECT_EQ(t.Unpacked(1), 0);
  EXPECT_EQ(t.Name(2), "A.TXT");
  EXPECT_EQ(t.Unpacked(2), listed[1].unpacked);
}

TEST(LzhReader, TheOs9LengthIsReadOnlyForHeadersOfOs9) {
  // The same header with the system byte of Unix: its size field is two bytes short of its
  // extended headers, and the header is damaged.
  Bytes os9 = Fixture("os9.lzh");
  ASSERT_EQ(os9[23], 'K');
  Bytes unix = os9;
  unix[23] = 'U';
  ArchiveTables t = Tables();
  EXPECT_EQ(ReadLzh(os9, t), 1);
  EXPECT_EQ(ReadLzh(unix, t), 0);
}

}  // namespace
}  // namespace pl::test
