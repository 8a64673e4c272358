/*
 * Checks the tables that hold a loaded archive directory, and the rule that picks a reader from a
 * file's extension. A load starts with BeginLoad, which sets the kind and empties the tables, and
 * then appends members in the form of that kind. Some tests append by hand to see the exact bytes,
 * others let the readers fill the tables from built archives or fixtures. Members are numbered
 * from 1, while the tags are a plain array counted from 0.
 */
#include "core/archive_tables.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "archive_builders.h"
#include "catalogue/archive_kind.h"
#include "catalogue/directory_readers.h"

namespace pl::test {
namespace {

// Every byte of the entry's numbers is different, so a swapped field or a wrong byte order shows
// up in the record.
TEST(ArchiveTables, RecordsInTheFormOfTheirKind) {
  ArchiveTables t;
  t.Allocate(4);
  EXPECT_EQ(t.Limit(), 4);
  EXPECT_EQ(t.Tags().size(), 4u);
  ArchiveEntry e{.name = "A VERY LONG NAME",
                 .packed = 0x01020304,
                 .unpacked = 0x05060708,
                 .time = 0x1112,
                 .date = 0x2122,
                 .method = 0x3132,
                 .headerPosition = 0x41424344};
  t.BeginLoad(ZipKind, true);
  t.AppendZip(e);
  EXPECT_EQ(t.Record(1).size(), 14u);
  // Method, time, date, packed size, unpacked size, each with its low byte first: 2 + 2 + 2 + 4 +
  // 4 = 14 bytes. The header position has no place in this form.
  const Bytes zipForm = {0x32, 0x31, 0x12, 0x11, 0x22, 0x21, 4, 3, 2, 1, 8, 7, 6, 5};
  EXPECT_TRUE(std::equal(zipForm.begin(), zipForm.end(), t.Record(1).begin()));
  // The name table holds the alias of the stored name.
  EXPECT_EQ(t.Name(1), "AVERYL~1");
  // The date is the high half and the time the low half, so comparing two of these numbers
  // compares the moments in time.
  EXPECT_EQ(t.DateTime(1), 0x21221112u);

  t.BeginLoad(LzhKind, true);
  t.AppendLzh(e);
  // Both sizes, time, date and header position make 16 bytes. There is no field for the method,
  // which is why Method gives 0 below although the entry had one.
  const Bytes lzhForm = {4, 3, 2, 1, 8, 7, 6, 5, 0x12, 0x11, 0x22, 0x21, 0x44, 0x43, 0x42, 0x41};
  ASSERT_EQ(t.Record(1).size(), 16u);
  EXPECT_TRUE(std::equal(lzhForm.begin(), lzhForm.end(), t.Record(1).begin()));
  EXPECT_EQ(t.Entry(1).headerPosition, 0x41424344u);
  EXPECT_EQ(t.Method(1), 0);

  t.BeginLoad(ArcKind, false);
  Bytes header =
      ArcHeader({.name = "X.ARC", .data = Text("abc"), .method = 9, .time = 0x1112, .date = 0x2122});
  // ArcHeader returns the 3 data bytes too. The record is the 29 header bytes alone, kept as they
  // stand in the file.
  t.AppendArc(std::span<const uint8_t, 29>(header.data(), 29));
  EXPECT_TRUE(std::equal(header.begin(), header.begin() + 29, t.Record(1).begin()));
  EXPECT_EQ(t.Entry(1),
            (ArchiveEntry{.name = "X.ARC",
                          .packed = 3,
                          .unpacked = 3,
                          .time = 0x1112,
                          .date = 0x2122,
                          .method = 9,
                          .storedName = "X.ARC"}));
  // With room for four members, 0 and 5 are the first numbers outside on either side.
  EXPECT_THROW(t.Name(0), std::out_of_range);
  EXPECT_THROW(t.Name(5), std::out_of_range);
}

// A reader stops by itself when the tables are full or were never allocated, and returns what it
// stored. AppendZip called directly past the limit throws instead.
TEST(ArchiveTables, NoReaderStoresPastTheAllocatedLimit) {
  ArchiveTables none;
  MemorySource zip(BuildZip({{.name = "A"}}));
  EXPECT_EQ(ReadZipDirectory(zip, none), 0);
  ArchiveTables t;
  t.Allocate(1);
  t.BeginLoad(ZipKind, true);
  t.AppendZip({.name = "A"});
  EXPECT_THROW(t.AppendZip({.name = "B"}), std::logic_error);
}

TEST(ArchiveTables, TotalsDoNotWrapAt32Bits) {
  ArchiveTables t;
  t.Allocate(3);
  t.BeginLoad(LzhKind, true);
  for (int i = 0; i < 3; ++i) t.AppendLzh({.name = "BIG", .packed = 0x7FFFFFFF, .unpacked = 0x7FFFFFFF});
  // 3 * 2147483647 is 6442450941, more than 32 bits hold even unsigned.
  EXPECT_EQ(t.PackedTotal(), 3 * int64_t{0x7FFFFFFF});
  EXPECT_EQ(t.UnpackedTotal(), 3 * int64_t{0x7FFFFFFF});
  // A new load starts from zero; otherwise the totals of two archives would add up.
  t.BeginLoad(LzhKind, true);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.PackedTotal(), 0);
}

TEST(ArchiveTables, SwapMovesRecordNameAndTag) {
  ArchiveTables t;
  t.Allocate(3);
  MemorySource zip(BuildZip({{.name = "B.TXT", .data = Text("bb")}, {.name = "A.TXT", .data = Text("a")}}));
  ASSERT_EQ(ReadZipDirectory(zip, t), 2);
  // Tag 0 belongs to member 1, B.TXT. After the swap it has to be at index 1, beside the same
  // file.
  t.Tags()[0] = 1;
  t.SwapMembers(1, 2);
  EXPECT_EQ(t.Name(1), "A.TXT");
  EXPECT_EQ(t.Packed(1), 1);
  EXPECT_EQ(t.Name(2), "B.TXT");
  EXPECT_EQ(t.Packed(2), 2);
  EXPECT_EQ(t.Tags()[0], 0);
  EXPECT_EQ(t.Tags()[1], 1);
}

// ZIP counts with or without the self-extracting flag, EXE and COM only with it. Case does not
// matter and characters after the third are ignored. The extension with a NUL is given its length
// of 3, since a view made from the bare literal would end before the NUL.
TEST(ArchiveKindRule, ByTheThreeExtensionCharacters) {
  struct Case {
    std::string_view extension;
    bool selfExtracting;
    KindRule rule;
  } cases[] = {
      {"ZIP", false, KindRule::Zip},
      {"ZIP", true, KindRule::Zip},
      {"ARC", false, KindRule::Arc},
      {"PAK", false, KindRule::Arc},
      {"SDN", false, KindRule::Arc},
      {"LZH", false, KindRule::TryReaders},
      {"EXE", true, KindRule::TryReaders},
      {"COM", true, KindRule::TryReaders},
      {"EXE", false, KindRule::None},
      {"TXT", false, KindRule::None},
      {std::string_view("ZI\0", 3), false, KindRule::None},
      {"", false, KindRule::None},
      {"zip", false, KindRule::Zip},
      {"ZIPPED", false, KindRule::Zip},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArchiveKindRule(c.extension, c.selfExtracting), c.rule) << c.extension;
}

TEST(ArchiveKindRule, ReadersAreTriedLzhZipArc) {
  ArchiveTables t;
  t.Allocate(80);
  // A ZIP inside a program is found after the LZH reader finds nothing.
  Bytes zipSfx = Stub(2934);
  // The ZIP starts at 2934, behind the stub, so the right kind also needs the right start.
  Append(zipSfx, Fixture("plain.zip"));
  MemorySource zip(zipSfx);
  ArchiveRead read = ReadArchiveByKind(zip, false, "EXE", true, t);
  EXPECT_EQ(read.kind, ZipKind);
  EXPECT_EQ(read.count, 4);
  EXPECT_EQ(t.Name(2), "MAIN.C");
  // A file named X.LZH that holds an ARC archive.
  StreamSource arc("plain.arc");
  // The extension LZH only leads to trying the readers; what the file holds decides the kind.
  read = ReadArchiveByKind(arc, false, "LZH", false, t);
  EXPECT_EQ(read.kind, ArcKind);
  // X.ZIP that is no ZIP: its kind by the name, no members.
  StreamSource notZip("notzip.zip");
  read = ReadArchiveByKind(notZip, false, "ZIP", false, t);
  EXPECT_EQ(read.kind, ZipKind);
  EXPECT_EQ(read.count, 0);
  // The same file under a program's name: no reader finds members and the extension settles
  // nothing, so there is no kind at all.
  read = ReadArchiveByKind(notZip, false, "EXE", true, t);
  EXPECT_EQ(read.kind, std::nullopt);
}

// The fixture is read twice, once with room to spare and once with the limit of 80, and the full
// load serves as the reference for the cut one.
TEST(ArchiveTables, TheLimitBoundsTheMembersAndTheirTotalsOfRealArchives) {
  // 100 members made by the real tools; the totals cover the 80 loaded.
  struct Case {
    const char* fixture;
    int (*read)(ByteSource&, ArchiveTables&);
  } cases[] = {{"many.zip", &ReadZipDirectory}, {"many.arc", &ReadArcDirectory}};
  for (const auto& c : cases) {
    StreamSource file(c.fixture);
    ArchiveTables all = Tables(200);
    ASSERT_EQ(c.read(file, all), 100) << c.fixture;
    ArchiveTables t = Tables(80);
    // The second read uses the same source. StreamSource seeks to the offset on every read, so
    // nothing is left over from the first.
    ASSERT_EQ(c.read(file, t), 80) << c.fixture;
    int64_t packed = 0, unpacked = 0;
    for (int i = 1; i <= 80; ++i) {
      EXPECT_EQ(t.Entry(i), all.Entry(i)) << c.fixture << " " << i;
      packed += all.Packed(i);
      unpacked += all.Unpacked(i);
    }
    EXPECT_EQ(t.Name(80), "F080.TXT") << c.fixture;
    // Tells a list cut at the limit from one that ended by itself: 100 members do not fit into 80
    // but do fit into 200.
    EXPECT_TRUE(t.LimitCut()) << c.fixture;
    EXPECT_FALSE(all.LimitCut()) << c.fixture;
    EXPECT_EQ(t.PackedTotal(), packed) << c.fixture;
    EXPECT_EQ(t.UnpackedTotal(), unpacked) << c.fixture;
    // Each member unpacks to 11 bytes, so the 80 loaded ones give 880, not the 1100 of the whole
    // archive.
    EXPECT_EQ(unpacked, 80 * 11) << c.fixture;
  }
}

}  // namespace
}  // namespace pl::test
