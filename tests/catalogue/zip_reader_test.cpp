#include <gtest/gtest.h>

#include <array>

#include "archive_builders.h"
#include "catalogue/directory_readers.h"
#include "core/le_bytes.h"
#include "catalogue/sfx_start.h"

namespace pl::test {
namespace {

int ReadZip(const Bytes& bytes, ArchiveTables& t) {
  MemorySource source(bytes);
  return ReadZipDirectory(source, t);
}

// The members of the fixtures' ZIPs, as unzip -lv lists them.
struct Expected {
  const char* name;
  int32_t unpacked;
  int32_t packed;
  uint16_t method;
  uint16_t date;
  uint16_t time;
};
using ExpectedMembers = std::array<Expected, 4>;
const ExpectedMembers kPlainMembers = {{
    {"README.TXT", 2191, 163, 8, DosDate(1991, 1, 5), DosTime(9, 5)},
    {"MAIN.C", 63, 63, 0, DosDate(1999, 12, 31), DosTime(23, 58)},
    {"NOTES", 27, 27, 0, DosDate(2000, 1, 1), DosTime(0, 15)},
    {"DATA.DAT", 300, 300, 0, DosDate(2023, 6, 30), DosTime(12, 30)},
}};
// Writing descriptors, zip cannot go back to store what deflating made larger.
const ExpectedMembers kStreamedMembers = {{
    kPlainMembers[0],
    {"MAIN.C", 63, 65, 8, DosDate(1999, 12, 31), DosTime(23, 58)},
    {"NOTES", 27, 29, 8, DosDate(2000, 1, 1), DosTime(0, 15)},
    kPlainMembers[3],
}};

void ExpectFixtureMembers(const ArchiveTables& t, const ExpectedMembers& members = kPlainMembers) {
  ASSERT_EQ(t.Count(), 4);
  int64_t packed = 0, unpacked = 0;
  for (int i = 1; i <= 4; ++i) {
    const Expected& e = members[i - 1];
    packed += e.packed;
    unpacked += e.unpacked;
    SCOPED_TRACE(e.name);
    ArchiveEntry got = t.Entry(i);
    EXPECT_EQ(got.name, e.name);
    EXPECT_EQ(got.unpacked, e.unpacked);
    EXPECT_EQ(got.packed, e.packed);
    EXPECT_EQ(got.method, e.method);
    EXPECT_EQ(got.date, e.date);
    EXPECT_EQ(got.time, e.time);
  }
  EXPECT_EQ(t.PackedTotal(), packed);
  EXPECT_EQ(t.UnpackedTotal(), unpacked);
}

TEST(ZipReader, InfoZipArchivesListEveryMemberWithItsTrueSizes) {
  // plain.zip and extras.zip (with the extra fields zip adds by default) have the sizes in their
  // local headers; the others leave them to data descriptors (zip -fd,
  // and zip writing to a pipe), one inside a program whose offsets zip -A adjusted to the file.
  struct Case {
    const char* name;
    const ExpectedMembers& members;
  } cases[] = {{"plain.zip", kPlainMembers},
               {"extras.zip", kPlainMembers},
               {"descriptor.zip", kStreamedMembers},
               {"streamed.zip", kStreamedMembers},
               {"sfx-adjusted.exe", kStreamedMembers}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamSource file(c.name);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadZipDirectory(file, t), 4);
    EXPECT_EQ(t.Kind(), ZipKind);
    ExpectFixtureMembers(t, c.members);
  }
}

TEST(ZipReader, DescriptorArchiveInsideAProgramWithUnadjustedOffsets) {
  // Stored offsets count from the archive's start, not the file's.
  for (int64_t offset : kZipSfxOffsets) {
    SCOPED_TRACE(offset);
    Bytes file = Stub(static_cast<size_t>(offset));
    Append(file, Fixture("streamed.zip"));
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadZip(file, t), 4);
    ExpectFixtureMembers(t, kStreamedMembers);
  }
}

TEST(ZipReader, Zip64SizesFromTheExtraField) {
  // zip reading standard input writes FFFFFFFFh sizes and the real ones in the ZIP64 extra field;
  // to a pipe it adds a ZIP64 data descriptor.
  for (const char* name : {"zip64.zip", "zip64-streamed.zip"}) {
    SCOPED_TRACE(name);
    StreamSource file(name);
    ArchiveTables t = Tables();
    ASSERT_EQ(ReadZipDirectory(file, t), 1);
    EXPECT_EQ(t.Name(1), "-");
    EXPECT_EQ(t.Unpacked(1), 20);
    EXPECT_GT(t.Packed(1), 0);
  }
}

TEST(ZipReader, DescriptorFormsWithAndWithoutSignature) {
  ZipMember a{.name = "A.TXT", .data = Text("first member data"), .descriptor = true, .crc = 0x1111};
  ZipMember b{.name = "B.TXT",
              .data = Text("second"),
              .descriptor = true,
              .descriptorSignature = false,
              .crc = 0x2222};
  ZipMember c{.name = "C.TXT", .data = Text("third, plain"), .crc = 0x3333};
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadZip(BuildZip({a, b, c}), t), 3);
  EXPECT_EQ(t.Packed(1), 17);
  EXPECT_EQ(t.Packed(2), 6);
  EXPECT_EQ(t.Name(3), "C.TXT");
  EXPECT_EQ(t.Unpacked(3), 12);
}

TEST(ZipReader, DescriptorMemberWithoutCentralDirectoryIsReadAsItsHeaderSays) {
  // A damaged archive without its end record: the local header's zero sizes are all there is.
  Bytes zip = BuildZip(
      {{.name = "A.TXT", .data = Text("data"), .descriptor = true}, {.name = "B.TXT", .data = Text("more")}});
  zip.resize(zip.size() - 22);
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadZip(zip, t), 1);
  EXPECT_EQ(t.Packed(1), 0);
}

TEST(ZipReader, NamesAreCutAfterTheLastSlashAndTo12Characters) {
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadZip(BuildZip({{.name = "SRC/UTIL/MAIN.C"},
                              {.name = "SRC\\MAIN.C"},
                              {.name = "A VERY LONG NAME.TEXT"},
                              {.name = "DIR/"}}),
                    t),
            4);
  EXPECT_EQ(t.Name(1), "MAIN.C");
  EXPECT_EQ(t.Name(2), "SRC\\MAIN.C");
  EXPECT_EQ(t.Name(3), "A VERY LONG ");
  EXPECT_EQ(t.Name(4), "");
}

TEST(ZipReader, FilesThatAreNoZipArchiveGiveNoMembers) {
  Bytes endOnly = BuildZip({});
  ASSERT_EQ(endOnly.size(), 22u);
  ArchiveTables t = Tables();
  EXPECT_EQ(ReadZip(endOnly, t), 0);
  StreamSource notZip("notzip.zip");
  EXPECT_EQ(ReadZipDirectory(notZip, t), 0);
  EXPECT_EQ(ReadZip({}, t), 0);
  EXPECT_EQ(ReadZip(Text("P"), t), 0);
  // A program with no "PK" at any of the offsets.
  EXPECT_EQ(ReadZip(Stub(20000), t), 0);
  EXPECT_EQ(t.PackedTotal(), 0);
}

TEST(ZipReader, ArchiveInsideAProgramAtEachOffset) {
  Bytes archive = Fixture("plain.zip");
  for (int64_t offset : kZipSfxOffsets) {
    SCOPED_TRACE(offset);
    Bytes file = Stub(static_cast<size_t>(offset));
    Append(file, archive);
    MemorySource source(file);
    EXPECT_EQ(ZipSfxStart(source), offset);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadZipDirectory(source, t), 4);
    ExpectFixtureMembers(t);
  }
  // 15512 is tried before 15198.
  Bytes both = Stub(15512 + 30);
  both[15198] = 'P', both[15199] = 'K', both[15512] = 'P', both[15513] = 'K';
  MemorySource source(both);
  EXPECT_EQ(ZipSfxStart(source), 15512);
}

TEST(ZipReader, DamagedArchivesKeepTheMembersReadSoFar) {
  const Bytes data = Text("0123456789");
  struct Case {
    const char* what;
    Bytes zip;
    int count;
  };
  Bytes twoThenCut = BuildZip({{.name = "A.TXT", .data = data}, {.name = "LONGNAME.TXT", .data = data}});
  twoThenCut.resize(30 + 5 + 10 + 30 + 4);  // the second name runs past the end
  Bytes headerAtEnd = BuildZip({{.name = "A.TXT", .data = data}, {.name = "B.TXT", .data = data}});
  headerAtEnd.resize(30 + 5 + 10 + 29);  // the second header is one byte short
  Case cases[] = {
      {"negative packed size",
       BuildZip({{.name = "A.TXT", .data = data}, {.name = "B", .packedField = 0x80000000}}), 1},
      {"size past the end",
       BuildZip({{.name = "A.TXT", .data = data, .packedField = 1 << 20}, {.name = "B"}}), 1},
      {"name past the end", twoThenCut, 1},
      {"header at the very end", headerAtEnd, 1},
      {"no signature where the size points",
       BuildZip({{.name = "A.TXT", .data = data, .packedField = 3}, {.name = "B"}}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadZip(c.zip, t), c.count);
    EXPECT_EQ(t.Name(1), "A.TXT");
    EXPECT_EQ(t.PackedTotal(), t.Packed(1));
  }
}

TEST(ZipReader, EveryCutOfARealArchiveListsTheMembersWhoseHeadersAreWhole) {
  const Bytes zip = Fixture("plain.zip");
  std::vector<int64_t> headerEnds;  // where each member's header and name end
  for (size_t pos = 0; Le32(&zip[pos]) == 0x04034b50;) {
    size_t n = Le16(&zip[pos + 26]), m = Le16(&zip[pos + 28]);
    headerEnds.push_back(static_cast<int64_t>(pos + 30 + n));
    pos += 30 + n + m + Le32(&zip[pos + 18]);
  }
  ASSERT_EQ(headerEnds.size(), 4u);
  for (size_t length = 0; length <= zip.size(); ++length) {
    Bytes cut(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(length));
    int expected = 0;
    for (int64_t end : headerEnds) expected += end <= static_cast<int64_t>(length);
    ArchiveTables t = Tables();
    ASSERT_EQ(ReadZip(cut, t), expected) << "cut at " << length;
  }
}

TEST(ZipReader, AReadClearsTheTablesOfTheArchiveBefore) {
  ArchiveTables t = Tables(10);
  ReadZip(BuildZip({{.name = "A"}, {.name = "B"}, {.name = "C"}}), t);
  ASSERT_EQ(ReadZip(BuildZip({{.name = "X", .data = Text("12")}}), t), 1);
  EXPECT_EQ(t.Name(2), "");
  EXPECT_EQ(t.Packed(2), 0);
  EXPECT_EQ(t.PackedTotal(), 2);
}

}  // namespace
}  // namespace pl::test

namespace pl::test {
namespace {

// One member with a ZIP64 descriptor and ZIP64 sizes in its central entry, a plain member after it,
// and the ZIP64 end record with its locator before the end record.
Bytes Zip64Archive(uint32_t base) {
  Bytes out, central;
  const Bytes data = Text("seven b");
  // A ZIP64 extra field of a local header: both sizes, here zero (written before the data).
  Bytes localExtra;
  Put16(localExtra, 0x0001);
  Put16(localExtra, 16);
  Put32(localExtra, 0), Put32(localExtra, 0), Put32(localExtra, 0), Put32(localExtra, 0);
  Put32(out, 0x04034b50);
  Put16(out, 45), Put16(out, 0x0008), Put16(out, 0), Put16(out, 0), Put16(out, 0);
  Put32(out, 0), Put32(out, 0xFFFFFFFF), Put32(out, 0xFFFFFFFF);
  Put16(out, 1), Put16(out, static_cast<uint16_t>(localExtra.size()));
  PutText(out, "-");
  Append(out, localExtra);
  Append(out, data);
  Put32(out, 0x08074b50), Put32(out, 0xCAFE);
  Put32(out, 7), Put32(out, 0), Put32(out, 7), Put32(out, 0);  // 64-bit sizes
  const uint32_t second = static_cast<uint32_t>(out.size());
  Append(out, BuildZip({{.name = "NEXT.TXT", .data = Text("after")}}));
  out.resize(second + 30 + 8 + 5);  // keep its local header and data only

  Bytes centralExtra;
  Put16(centralExtra, 0x0001);
  Put16(centralExtra, 24);
  Put32(centralExtra, 7), Put32(centralExtra, 0), Put32(centralExtra, 7), Put32(centralExtra, 0);
  Put32(centralExtra, base), Put32(centralExtra, 0);  // the local-header offset
  Put32(central, 0x02014b50);
  Put16(central, 45), Put16(central, 45), Put16(central, 0x0008), Put16(central, 0), Put16(central, 0),
      Put16(central, 0);
  Put32(central, 0xCAFE), Put32(central, 0xFFFFFFFF), Put32(central, 0xFFFFFFFF);
  Put16(central, 1), Put16(central, static_cast<uint16_t>(centralExtra.size())), Put16(central, 0),
      Put16(central, 0), Put16(central, 0);
  Put32(central, 0), Put32(central, 0xFFFFFFFF);
  PutText(central, "-");
  Append(central, centralExtra);

  const uint64_t cdOffset = out.size() + base;
  Append(out, central);
  const uint64_t zip64End = out.size() + base;
  Put32(out, 0x06064b50);
  Put32(out, 44), Put32(out, 0);
  Put16(out, 45), Put16(out, 45), Put32(out, 0), Put32(out, 0);
  Put32(out, 1), Put32(out, 0), Put32(out, 1), Put32(out, 0);
  Put32(out, static_cast<uint32_t>(central.size())), Put32(out, 0);
  Put32(out, static_cast<uint32_t>(cdOffset)), Put32(out, 0);
  Put32(out, 0x07064b50), Put32(out, 0);
  Put32(out, static_cast<uint32_t>(zip64End)), Put32(out, 0);
  Put32(out, 1);
  Put32(out, 0x06054b50);
  Put16(out, 0), Put16(out, 0), Put16(out, 0xFFFF), Put16(out, 0xFFFF);
  Put32(out, 0xFFFFFFFF), Put32(out, 0xFFFFFFFF);
  Put16(out, 0);
  return out;
}

TEST(ZipReader, Zip64DescriptorAndZip64CentralDirectory) {
  for (uint32_t base : {0u, 2934u}) {
    SCOPED_TRACE(base);
    Bytes file = base ? Stub(base) : Bytes{};
    Append(file, Zip64Archive(0));
    ArchiveTables t;
    t.Allocate(80);
    MemorySource source(file);
    ASSERT_EQ(ReadZipDirectory(source, t), 2);
    EXPECT_EQ(t.Name(1), "-");
    EXPECT_EQ(t.Packed(1), 7);
    EXPECT_EQ(t.Unpacked(1), 7);
    EXPECT_EQ(t.Name(2), "NEXT.TXT");
    EXPECT_EQ(t.Unpacked(2), 5);
  }
}

}  // namespace
}  // namespace pl::test
