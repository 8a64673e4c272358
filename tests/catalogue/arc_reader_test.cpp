/*
 * Reads ARC archives with ReadArcDirectory and checks the member count it returns against what it
 * leaves in the archive tables. The input is either the plain.arc fixture or bytes put together by
 * ArcHeader and BuildArc, so a test can bend a single header field. The tables number members from
 * 1. A header takes 29 bytes and its packed data follows at once, so each test's offsets come from
 * adding those two sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "archive_builders.h"
#include "catalogue/archive_kind.h"
#include "catalogue/directory_readers.h"
#include "formats/sfx_start.h"

namespace pl::test {
namespace {

// The source lives only for this call, while callers go on reading the tables afterwards, so a
// loaded table must not refer back to the source's bytes.
int ReadArc(const Bytes& bytes, ArchiveTables& t) {
  MemorySource source(bytes);
  return ReadArcDirectory(source, t);
}

const std::vector<ArcMember> kMembers = {
    {.name = "README.TXT",
     .data = Text("read me first"),
     .method = 8,
     .time = DosTime(9, 5),
     .date = DosDate(1991, 1, 5)},
    {.name = "MAIN.C",
     .data = Text("int main;"),
     .method = 2,
     .time = DosTime(23, 58),
     .date = DosDate(1999, 12, 31)},
};

TEST(ArcReader, ArchiveWrittenByArcKeepsItsHeadersAsStored) {
  const Bytes bytes = Fixture("plain.arc");
  StreamSource file("plain.arc");
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadArcDirectory(file, t), 4);
  EXPECT_EQ(t.Kind(), ArcKind);
  // arc keeps its members sorted by name.
  const char* names[] = {"DATA.DAT", "MAIN.C", "NOTES", "README.TXT"};
  const int32_t sizes[] = {300, 63, 27, 2191};
  // pos follows the raw file beside the tables: every round steps over one header and the packed
  // size the table gave, so a wrong size makes the next record comparison fail.
  size_t pos = 0;
  int64_t packed = 0;
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(names[i - 1]);
    EXPECT_EQ(t.Name(i), names[i - 1]);
    EXPECT_EQ(t.Unpacked(i), sizes[i - 1]);
    auto record = t.Record(i);
    // The comparison below runs over the record's own length, so a short record would pass unless
    // its size is settled first.
    ASSERT_EQ(record.size(), 29u);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos)));
    EXPECT_EQ(t.Method(i), bytes[pos + 1]);
    packed += t.Packed(i);
    pos += 29 + static_cast<size_t>(t.Packed(i));
  }
  // After the fourth member pos must stand on the end mark: the marker byte with method 0 and no
  // header behind it.
  EXPECT_EQ(bytes[pos], 0x1A);
  EXPECT_EQ(bytes[pos + 1], 0);
  // An ARC header stores the date before the time, so a mix-up of the two fields shows here.
  EXPECT_EQ(t.Entry(4).date, DosDate(1991, 1, 5));
  EXPECT_EQ(t.Entry(4).time, DosTime(9, 5));
  EXPECT_EQ(t.PackedTotal(), packed);
  EXPECT_EQ(t.UnpackedTotal(), 300 + 63 + 27 + 2191);
}

TEST(ArcReader, EmptyArchiveAndFilesThatAreNone) {
  ArchiveTables t = Tables();
  EXPECT_EQ(ReadArc(Bytes{0x1A, 0x00}, t), 0);
  EXPECT_EQ(ReadArc({}, t), 0);
  EXPECT_EQ(ReadArc(Text("PK\3\4 not an arc"), t), 0);
  // The stub reaches past 8601, but holds only zeros there, so the search for a PAK program finds
  // no marker either.
  EXPECT_EQ(ReadArc(Stub(9000), t), 0);
}

TEST(ArcReader, SdnAndPakFilesAreReadWithTheArcLayout) {
  for (const char* extension : {"SDN", "PAK", "ARC"}) {
    SCOPED_TRACE(extension);
    StreamSource file("plain.arc");
    ArchiveTables t = Tables();
    // The bytes are the same each time and only the extension changes, so the kind comes from the
    // name rule.
    ArchiveRead read = ReadArchiveByKind(file, false, extension, false, t);
    EXPECT_EQ(read.kind, ArcKind);
    EXPECT_EQ(read.count, 4);
  }
}

TEST(ArcReader, SelfExtractingPakAt8601) {
  Bytes file = Stub(8601);
  Append(file, BuildArc(kMembers));
  MemorySource source(file);
  EXPECT_EQ(PakSfxStart(source), 8601);
  ArchiveTables t = Tables();
  // The reader gets the whole program and no offset: it has to find the start at 8601 itself.
  ASSERT_EQ(ReadArcDirectory(source, t), 2);
  EXPECT_EQ(t.Name(1), "README.TXT");
  EXPECT_EQ(t.Name(2), "MAIN.C");
  // As a self-extracting program by the kind rule: no LZH, no ZIP, then the ARC reader.
  ArchiveRead read = ReadArchiveByKind(source, false, "EXE", true, t);
  EXPECT_EQ(read.kind, ArcKind);
  EXPECT_EQ(read.count, 2);
}

TEST(ArcReader, APlainArchiveIsReadFromItsStartWhateverLiesAt8601) {
  // The first member is crunched (method 8, not the 0Ah of a PAK crushed member) and its data
  // holds a marker and a method at 8601: that is data, not a second archive.
  Bytes data(9000, 0x55);
  // The data begins after the 29-byte header, so index 8572 of the data is offset 8601 of the
  // file.
  data[8601 - 29] = 0x1A;
  data[8601 - 29 + 1] = 0x05;
  Bytes file =
      BuildArc({{.name = "BIG.DAT", .data = data, .method = 8}, {.name = "SMALL.TXT", .data = Text("x")}});
  MemorySource source(file);
  EXPECT_EQ(PakSfxStart(source), 0);
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadArcDirectory(source, t), 2);
  EXPECT_EQ(t.Name(1), "BIG.DAT");
  EXPECT_EQ(t.Name(2), "SMALL.TXT");
}

TEST(ArcReader, ANameFillingTheWholeFieldEndsAtTheField) {
  ArchiveTables t = Tables();
  // The 13 letters leave no room for a NUL. A reader looking for one would run on into the packed
  // size.
  ASSERT_EQ(ReadArc(BuildArc({{.name = "ABCDEFGHIJKLM"}}), t), 1);
  EXPECT_EQ(t.StoredName(1), "ABCDEFGHIJKLM");
  // No DOS name: the member answers to its alias.
  EXPECT_EQ(t.Name(1), "ABCDEF~1");
}

TEST(ArcReader, DamagedArchivesKeepTheMembersReadSoFar) {
  // A header with its 10 data bytes and no end mark, so each tail below stands exactly where the
  // next header is expected. The size FFFFFFE3h is -29 as a signed number: added to the 29 header
  // bytes it gives a step of 0, and a reader that accepted it would meet the same header for ever.
  const Bytes good = ArcHeader({.name = "A.TXT", .data = Text("0123456789")});
  Bytes noMarker = ArcHeader({.name = "B.TXT"});
  noMarker[0] = 0x1B;
  struct Case {
    const char* what;
    Bytes tail;
  };
  Case cases[] = {
      {"negative packed size", ArcHeader({.name = "B.TXT", .packedField = 0xFFFFFFE3})},
      {"header cut by the end of the file", Bytes{0x1A, 0x02, 'B', '.', 'T'}},
      {"no marker where the size points", noMarker},
      {"nothing after the member", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = good;
    Append(file, c.tail);
    ArchiveTables t = Tables();
    EXPECT_EQ(ReadArc(file, t), 1);
    EXPECT_EQ(t.Name(1), "A.TXT");
    EXPECT_EQ(t.PackedTotal(), 10);
  }
  ArchiveTables t = Tables();
  // The first header claims 1048576 bytes in a file of a few dozen. The member still counts, but
  // nothing can be read where its size points.
  EXPECT_EQ(ReadArc(BuildArc({{.name = "A", .packedField = 1 << 20}, {.name = "B"}}), t), 1);
}

TEST(ArcReader, EveryCutOfARealArchiveListsTheMembersWhoseHeadersAreWhole) {
  const Bytes arc = Fixture("plain.arc");
  std::vector<size_t> headerEnds;
  for (size_t pos = 0; arc[pos + 1] != 0;) {
    headerEnds.push_back(pos + 29);
    // The packed size starts at 15, after marker, method and the 13-byte name. Its three low bytes
    // are enough for a fixture below 16 MB.
    pos += 29 + (arc[pos + 15] | arc[pos + 16] << 8 | arc[pos + 17] << 16);
  }
  ASSERT_EQ(headerEnds.size(), 4u);
  for (size_t length = 0; length <= arc.size(); ++length) {
    Bytes cut(arc.begin(), arc.begin() + static_cast<std::ptrdiff_t>(length));
    int expected = 0;
    // A member counts once its header fits into the cut, even if its data is missing: a cut at 28
    // gives 0 members, one at 29 gives 1.
    for (size_t end : headerEnds) expected += end <= length;
    ArchiveTables t = Tables();
    ASSERT_EQ(ReadArc(cut, t), expected) << "cut at " << length;
  }
}

TEST(ArcReader, AnOldStoredMemberHasA25ByteHeaderAndTheNextMemberIsFound) {
  // Method 1 headers (ARC 1.0 stored) lack the unpacked size: 25 bytes, then the data. The table
  // record shows the packed size as the unpacked one.
  Bytes old = ArcHeader({.name = "OLD.TXT", .data = Text("stored long ago"), .method = 1});
  // The next header now starts at 25 + 15 = 40. A reader that took 29 bytes for this one would
  // look for it at 44.
  old.erase(old.begin() + 25, old.begin() + 29);  // no unpacked size
  Bytes arc = old;
  Append(arc, BuildArc({kMembers[1]}));
  ArchiveTables t = Tables();
  ASSERT_EQ(ReadArc(arc, t), 2);
  EXPECT_EQ(t.Name(1), "OLD.TXT");
  EXPECT_EQ(t.Packed(1), 15);
  EXPECT_EQ(t.Unpacked(1), 15);
  EXPECT_EQ(t.Name(2), "MAIN.C");
  EXPECT_EQ(t.Unpacked(2), 9);
  EXPECT_EQ(t.UnpackedTotal(), 24);
}

}  // namespace
}  // namespace pl::test
