#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "archive_builders.h"
#include "catalogue/directory_readers.h"
#include "formats/le_bytes.h"
#include "formats/sfx_start.h"
#include "formats/zip_central_directory.h"
#include "tool_listings.h"

namespace pl::test {
namespace {

int ReadZip(const Bytes& bytes, ArchiveTables& t) {
  MemorySource source(bytes);
  return ReadZipDirectory(source, t);
}

int WalkZip(const Bytes& bytes, ArchiveTables& t) {
  MemorySource source(bytes);
  return ReadZipLocalHeaders(source, t);
}

bool ByCentralDirectory(const Bytes& bytes) {
  MemorySource source(bytes);
  ArchiveTables t = Tables();
  return ReadZipCentralDirectory(source, t).has_value();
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

TEST(ZipReader, MembersKeepTheirWholeStoredNameAndAnswerToTheirAlias) {
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadZip(BuildZip({{.name = "SRC/UTIL/MAIN.C"},
                              {.name = "SRC\\MAIN.C"},
                              {.name = "A VERY LONG NAME.TEXT"},
                              {.name = "DIR/"}}),
                    t),
            4);
  const char* stored[] = {"SRC/UTIL/MAIN.C", "SRC\\MAIN.C", "A VERY LONG NAME.TEXT", "DIR/"};
  const char* names[] = {"MAIN.C", "MAIN~1.C", "AVERYL~1.TEX", "DIR"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(t.StoredName(i), stored[i - 1]);
    EXPECT_EQ(t.Name(i), names[i - 1]);
  }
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

TEST(ZipReader, TheWalkOverDamagedLocalHeadersKeepsTheMembersReadSoFar) {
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
  // The walk alone: these archives' central directories are whole and list both members.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveTables t = Tables();
    EXPECT_EQ(WalkZip(c.zip, t), c.count);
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

TEST(ZipReader, AStatedSizeBeyondAnyRealMemberIsKeptAt64TiBSoTheTotalsCannotOverflow) {
  Bytes file = Zip64Archive(0);
  // The central entry's ZIP64 extra field: its unpacked size as 2^63 - 1.
  const Bytes extra = {0x01, 0x00, 0x18, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0};
  auto at = std::search(file.begin(), file.end(), extra.begin(), extra.end());
  ASSERT_NE(at, file.end());
  std::fill(at + 4, at + 11, 0xFF);
  at[11] = 0x7F;
  MemorySource source(file);
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadZipDirectory(source, t), 1);
  EXPECT_EQ(t.Unpacked(1), int64_t{1} << 46);
  EXPECT_EQ(t.UnpackedTotal(), int64_t{1} << 46);
}

TEST(ZipReader, Zip64DescriptorAndZip64CentralDirectory) {
  // The walk finds the member after the ZIP64 descriptor; the directory lists only the first. A
  // stub of a size the fixed offsets miss is found from the ZIP64 records.
  for (uint32_t base : {0u, 2934u, 3000u}) {
    SCOPED_TRACE(base);
    Bytes file = base ? Stub(base) : Bytes{};
    Append(file, Zip64Archive(0));
    MemorySource source(file);
    EXPECT_EQ(ZipSfxStart(source), base);
    ArchiveTables t = Tables();
    ASSERT_EQ(ReadZipLocalHeaders(source, t), 2);
    EXPECT_EQ(t.Name(1), "-");
    EXPECT_EQ(t.Packed(1), 7);
    EXPECT_EQ(t.Unpacked(1), 7);
    EXPECT_EQ(t.Name(2), "NEXT.TXT");
    EXPECT_EQ(t.Unpacked(2), 5);
    ASSERT_EQ(ReadZipDirectory(source, t), 1);
    EXPECT_EQ(t.Packed(1), 7);
    EXPECT_EQ(t.Unpacked(1), 7);
  }
}

}  // namespace
}  // namespace pl::test

namespace pl::test {
namespace {

// The Info-ZIP fixtures zipinfo lists, with the members their listing holds.
const char* const kListedZips[] = {
    "plain.zip",   "extras.zip",         "descriptor.zip",        "streamed.zip",
    "zip64.zip",   "zip64-streamed.zip", "zip64-end.zip",         "many.zip",
    "big800.zip",  "prefixed.zip",       "prefixed-adjusted.zip", "sfx-adjusted.exe",
    "sfx-odd.exe",
};

TEST(ZipReader, EveryInfoZipArchiveListsAsZipinfoDoes) {
  // Bytes before the archive (a script, a program stub of an unknown size), offsets adjusted by
  // zip -A, ZIP64 end records, 800 members: all read by the central directory.
  for (const char* name : kListedZips) {
    SCOPED_TRACE(name);
    StreamSource file(name);
    ArchiveTables t = Tables(1000);
    ReadZipDirectory(file, t);
    EXPECT_EQ(t.Kind(), ZipKind);
    ExpectListed(t, ZipinfoListing(name));
    EXPECT_FALSE(t.LimitCut());
    EXPECT_TRUE(ByCentralDirectory(Fixture(name)));
  }
}

TEST(ZipReader, TheDirectoryAndTheWalkGiveTheSameTables) {
  // Whichever way an intact archive is read, the window shows the same rows. (The walk cannot
  // start after a stub that is no program: prefixed.zip is left out.)
  auto same = [](ByteSource& file, int members) {
    ArchiveTables byDirectory = Tables(1000), byWalk = Tables(1000);
    ASSERT_EQ(ReadZipCentralDirectory(file, byDirectory), members);
    ASSERT_EQ(ReadZipLocalHeaders(file, byWalk), members);
    for (int i = 1; i <= members; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(byDirectory.Name(i), byWalk.Name(i));
      auto a = byDirectory.Record(i), b = byWalk.Record(i);
      EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    }
    EXPECT_EQ(byDirectory.PackedTotal(), byWalk.PackedTotal());
    EXPECT_EQ(byDirectory.UnpackedTotal(), byWalk.UnpackedTotal());
  };
  for (const char* name : kListedZips) {
    if (std::string_view(name).starts_with("prefixed")) continue;
    SCOPED_TRACE(name);
    StreamSource file(name);
    same(file, static_cast<int>(ZipinfoListing(name).size()));
  }
  MemorySource built(BuildZip(
      {{.name = "SRC/UTIL/MAIN.C", .data = Text("12345"), .method = 8, .time = 0x1234, .date = 0x2345},
       {.name = "A VERY LONG NAME.TEXT", .method = 6},
       {.name = "DIR/"}}));
  same(built, 3);
}

TEST(ZipReader, BytesBeforeAndBetweenMembersAndStubsOfAnySize) {
  const Bytes plain = Fixture("plain.zip");
  const auto listed = ZipinfoListing("plain.zip");
  // A stub before an unadjusted archive, and one before an archive whose offsets count from
  // the file's start (zip -A): a program ("MZ") or any other bytes, of sizes the fixed offsets
  // do not know, also longer than the 64 KiB searched for the end record.
  for (size_t size : {1u, 519u, 5000u, 70000u, 200000u}) {
    for (std::string_view head : {"MZ", "#!"}) {
      SCOPED_TRACE(std::to_string(size) + " " + std::string(head));
      Bytes unadjusted = Stub(size, head);
      Append(unadjusted, plain);
      Bytes adjusted = Stub(size, head);
      Append(adjusted, BuildZip({{.name = "A.TXT", .data = Text("abc")}, {.name = "B.TXT"}},
                                static_cast<uint32_t>(size)));
      ArchiveTables t = Tables();
      MemorySource a(unadjusted), b(adjusted);
      ReadZipDirectory(a, t);
      ExpectListed(t, listed);
      EXPECT_EQ(ReadZipDirectory(b, t), 2);
      EXPECT_EQ(t.Packed(1), 3);
      // A program's archive starts at its first local header; other files are plain ZIPs at 0.
      const std::optional<int64_t> start = head == "MZ" && size > 1 ? std::optional<int64_t>(size) : 0;
      EXPECT_EQ(ZipSfxStart(a), start);
      EXPECT_EQ(ZipSfxStart(b), start);
    }
  }
  // Junk between members: the walk stops at it, the directory lists past it.
  Bytes gap = BuildZip({{.name = "A.TXT", .data = Text("a")},
                        {.name = "B.TXT", .data = Text("bb"), .gapBefore = Bytes(333, 'j')},
                        {.name = "C.TXT", .data = Text("ccc"), .gapBefore = Text("PK")}});
  ArchiveTables t = Tables();
  EXPECT_EQ(WalkZip(gap, t), 1);
  ASSERT_EQ(ReadZip(gap, t), 3);
  EXPECT_EQ(t.Name(3), "C.TXT");
  EXPECT_EQ(t.PackedTotal(), 6);
}

// `zip` with its end record's comment set to `comment`.
Bytes WithComment(Bytes zip, const Bytes& comment) {
  zip[zip.size() - 2] = static_cast<uint8_t>(comment.size());
  zip[zip.size() - 1] = static_cast<uint8_t>(comment.size() >> 8);
  Append(zip, comment);
  return zip;
}

TEST(ZipReader, TheEndRecordIsFoundBehindAComment) {
  const Bytes zip = BuildZip({{.name = "A.TXT", .data = Text("a")}, {.name = "B.TXT", .data = Text("b")}});
  // A comment that holds end-record signatures of its own, and the longest comment there is.
  // The first states one entry in the ten bytes before it; the second a directory beyond the file.
  Bytes fake = Text("see PK");
  Append(fake, Bytes{5, 6, 0, 0, 0, 0, 1, 0, 1, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Bytes longest(0xFFFF, 'c');
  longest[100] = 'P', longest[101] = 'K', longest[102] = 5, longest[103] = 6;
  for (const Bytes& comment : {fake, longest}) {
    Bytes file = WithComment(zip, comment);
    ASSERT_TRUE(ByCentralDirectory(file));
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadZip(file, t), 2);
  }
  // One byte more than the longest comment: the end record is out of reach; the walk lists.
  Bytes tooFar = WithComment(zip, longest);
  tooFar.push_back('x');
  EXPECT_FALSE(ByCentralDirectory(tooFar));
  ArchiveTables t = Tables();
  EXPECT_EQ(ReadZip(tooFar, t), 2);
}

TEST(ZipReader, ADamagedOrMissingCentralDirectoryLeavesTheListToTheWalk) {
  auto gapped = [] {
    return BuildZip({{.name = "A.TXT", .data = Text("aaaa")},
                     {.name = "B.TXT", .data = Text("bb"), .gapBefore = Text("junk")},
                     {.name = "C.TXT", .data = Text("c")}});
  };
  const size_t central = 30 + 5 + 4 + 4 + 30 + 5 + 2 + 30 + 5 + 1;  // where the directory begins
  struct Case {
    const char* what;
    Bytes zip;
  };
  Bytes badEntry = gapped();
  badEntry[central + 46 + 5] = 'X';  // the second entry's signature
  Bytes moreStated = gapped();
  moreStated[moreStated.size() - 12] = 4;  // four entries stated, three stored
  Bytes sizeTooLarge = gapped();
  sizeTooLarge[sizeTooLarge.size() - 9] = 0x10;  // a directory larger than the file
  Bytes entryPastDirectory = gapped();
  entryPastDirectory[central + 46 + 5 + 46 + 5 + 30] = 40;  // the third entry's extra length
  Bytes noEnd = gapped();
  noEnd.resize(noEnd.size() - 22);
  Case cases[] = {{"an entry without its signature", badEntry},
                  {"more entries stated than stored", moreStated},
                  {"a directory larger than the file", sizeTooLarge},
                  {"an entry running past the directory", entryPastDirectory},
                  {"no end record", noEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ByCentralDirectory(c.zip));
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadZip(c.zip, t), 1);  // the walk stops at the junk
    EXPECT_EQ(t.Name(1), "A.TXT");
    EXPECT_EQ(t.PackedTotal(), 4);
  }
  ArchiveTables t = Tables();
  ASSERT_TRUE(ByCentralDirectory(gapped()));
  EXPECT_EQ(ReadZip(gapped(), t), 3);

  // A real archive cut in its fourth member's header: the three before it, no error.
  StreamSource truncated("truncated.zip");
  ReadZipDirectory(truncated, t);
  auto listed = ZipinfoListing("plain.zip");
  listed.resize(3);
  ExpectListed(t, listed);
  // A file named .ZIP that is no archive.
  StreamSource notZip("notzip.zip");
  EXPECT_EQ(ReadZipDirectory(notZip, t), 0);
}

TEST(ZipReader, ACutArchiveEndingInAStoredZipListsItsOwnMembers) {
  // The end record in reach is the stored archive's: its members are not this file's.
  const Bytes inner = BuildZip({{.name = "X.TXT", .data = Text("x")}, {.name = "Y.TXT", .data = Text("y")}});
  Bytes outer = BuildZip({{.name = "A.TXT", .data = Text("aaaa")}, {.name = "INNER.ZIP", .data = inner}});
  outer.resize(30 + 5 + 4 + 30 + 9 + inner.size());
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadZip(outer, t), 2);
  EXPECT_EQ(t.Name(2), "INNER.ZIP");
  // The same stored archive behind a stub is an archive of its own.
  Bytes prefixed = Stub(100, "#!");
  Append(prefixed, inner);
  ASSERT_EQ(ReadZip(prefixed, t), 2);
  EXPECT_EQ(t.Name(1), "X.TXT");
}

TEST(ZipReader, TheLimitStopsTheListAndSaysSo) {
  // By the directory and by the walk alike.
  const Bytes many = Fixture("many.zip");
  const Bytes cut(many.begin(), many.end() - 22);  // no end record: the walk
  for (const Bytes* zip : {&many, &cut}) {
    SCOPED_TRACE(zip == &many ? "directory" : "walk");
    ArchiveTables t = Tables(80);
    ASSERT_EQ(ReadZip(*zip, t), 80);
    EXPECT_EQ(t.Name(80), "F080.TXT");
    EXPECT_EQ(t.UnpackedTotal(), 80 * 11);
    EXPECT_TRUE(t.LimitCut());
    ArchiveTables exact = Tables(100);
    ASSERT_EQ(ReadZip(*zip, exact), 100);
    EXPECT_FALSE(exact.LimitCut());
    // A read of another archive forgets the cut.
    ASSERT_EQ(ReadZip(BuildZip({{.name = "A"}}), t), 1);
    EXPECT_FALSE(t.LimitCut());
  }
  StreamSource big("big800.zip");
  ArchiveTables t = Tables(800);
  EXPECT_EQ(ReadZipDirectory(big, t), 800);
  EXPECT_EQ(t.Name(800), "F800.TXT");
  EXPECT_FALSE(t.LimitCut());
}

}  // namespace
}  // namespace pl::test
