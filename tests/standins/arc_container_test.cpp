// The ARC container code of the stand-ins: its reading of headers (old stored members, programs
// before the archive, bytes after its end, damage), its copies, and its stored members, which arc
// and lsar must read as their own.
#include "standins/arc_fixture.h"

namespace pl::test {
namespace {

using standin::ArcFile;
using standin::MemberCopy;
using standin::ReadArcFile;
using standin::StoredFile;
using standin::WriteArcFile;
using standin::WriteStoredArchive;

// Checks the ARC reader and both archive writers directly, without a command line. Read puts bytes
// on disk and parses them: a file that is no archive gives nullopt and a text in error, while a
// damaged one still gives an ArcFile, with the members found so far and the reason in its damage
// field. Copies are then made from the members of such an ArcFile, and stored archives from files
// on disk. The stored ones are read back by arc, lsar and the program's own reader, so that the
// writer is not judged by its own code alone.
class ArcContainer : public ArcStandinTest {
 protected:
  std::optional<ArcFile> Read(const Bytes& bytes, std::string& error) {
    WriteBytes(tree.Path("t.arc"), bytes);
    return ReadArcFile(tree.Path("t.arc"), error);
  }
};

TEST_F(ArcContainer, ReadsHeadersOfEveryKind) {
  // An old stored member (method 1) has a 25-byte header without the unpacked size.
  Bytes b;
  // Laid out by hand: marker 1, method 1, name 13, packed size 4, date 2, time 2 and CRC 2 make
  // the 25 bytes.
  b.push_back(0x1A);
  b.push_back(1);
  Bytes name(13, 0);
  name[0] = 'O';
  Append(b, name);
  Put32(b, 3);
  Put16(b, DosDate(1986, 5, 1));
  Put16(b, DosTime(12, 0));
  Put16(b, 0);
  PutText(b, "old");
  Append(b, BuildArc({{.name = "ABCDEFGH.TXTX", .data = Text("thirteen"), .method = 8},
                      {.name = "P.TXT", .data = Text("pak"), .method = 11}}));
  PutText(b, "tail");
  std::string error;
  auto f = Read(b, error);
  ASSERT_TRUE(f) << error;
  ASSERT_EQ(f->members.size(), 3u);
  EXPECT_EQ(f->members[0].name, "O");
  EXPECT_EQ(f->members[0].headerSize, 25u);
  // This header holds no unpacked size, so it has to come from the packed one; stored data has the
  // same length either way.
  EXPECT_EQ(f->members[0].unpacked, 3u);
  EXPECT_EQ(f->members[0].DateTime(), (uint32_t{DosDate(1986, 5, 1)} << 16) | DosTime(12, 0));
  EXPECT_EQ(f->members[1].name, "ABCDEFGH.TXTX");  // a full field has no NUL
  // 25 bytes of header and 3 of data put the next member at 28. A reader that took 29 bytes for
  // every header would lose its place here.
  EXPECT_EQ(f->members[1].offset, 28);
  EXPECT_EQ(f->members[2].method, 11);
  // An unknown method is not damage: the member is listed and the walk goes on to the end marker.
  EXPECT_TRUE(f->HasUnknownMethods());
  EXPECT_TRUE(f->damage.empty());
  // The trailer begins after the end marker (0x1A, 0), so it is just the 4 bytes of "tail".
  EXPECT_EQ(f->TrailerStart(), static_cast<int64_t>(b.size()) - 4);

  // The archive of a PAK self-extracting program starts at 8601.
  Bytes sfx = Stub(8601);
  Append(sfx, BuildArc({{.name = "IN.TXT", .data = Text("x")}}));
  f = Read(sfx, error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->start, 8601);
  EXPECT_EQ(f->members.at(0).name, "IN.TXT");

  // An empty archive is one; a file that is none is not.
  f = Read({0x1A, 0}, error);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->members.empty());
  EXPECT_FALSE(Read(Text("PK\x03\x04"), error));
  EXPECT_EQ(error, "it is no ARC archive");
}

TEST_F(ArcContainer, DamageStopsTheWalkAndSaysWhere) {
  const Bytes whole =
      BuildArc({{.name = "A.TXT", .data = Text("aaaa")}, {.name = "B.TXT", .data = Text("bbbb")}});
  struct Case {
    const char* title;
    Bytes bytes;
    size_t members;
    std::string damage;
  };
  // The two members take 33 bytes each and the end marker 2, 68 in all; without the last 4, the
  // marker and half of "bbbb" are gone.
  Bytes cut(whole.begin(), whole.end() - 4);
  Bytes badMarker = whole;
  // A.TXT takes 29 bytes of header and 4 of data, so the next marker is at 33.
  badMarker[33] = 0x00;  // the second header
  Bytes shortHeader(whole.begin(), whole.begin() + 33 + 10);
  const Case cases[] = {
      {"data past the end", cut, 1, "it ends inside the data of B.TXT"},
      {"a header without its marker", badMarker, 1, "a member header is damaged"},
      {"a header cut short", shortHeader, 1, "it ends inside a member header"},
      {"no end marker at all", Bytes(whole.begin(), whole.end() - 2), 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::string error;
    auto f = Read(c.bytes, error);
    ASSERT_TRUE(f) << error;
    // A member counts only when its data is complete: the cut archive has the whole header of
    // B.TXT and still lists A.TXT alone. A missing end marker after complete data is accepted
    // without a complaint.
    EXPECT_EQ(f->members.size(), c.members);
    EXPECT_EQ(f->damage, c.damage);
  }
}

TEST_F(ArcContainer, CopiesKeepTheFrameAndTheMembersByteForByte) {
  Bytes old = Stub(8601);
  Append(old, BuildArc({{.name = "A.TXT", .data = Text("aaaa"), .method = 10},
                        {.name = "B.TXT", .data = Text("bbbb")},
                        {.name = "C.TXT", .data = Text("cccc"), .method = 9}}));
  PutText(old, "remarks");
  std::string error;
  auto f = Read(old, error);
  ASSERT_TRUE(f) << error;
  // The copies point into f, so f must stay unchanged until they are written. The list decides
  // both choice and order: C.TXT comes first and B.TXT is dropped.
  std::vector<MemberCopy> keep = {{&*f, &f->members[2], {}}, {&*f, &f->members[0], {}}};
  // The third argument supplies the frame, here the program before the archive and the remarks
  // after it.
  ASSERT_TRUE(WriteArcFile(tree.Path("new.arc"), keep, &*f, error)) << error;
  Bytes expected = Stub(8601);
  Append(expected, BuildArc({{.name = "C.TXT", .data = Text("cccc"), .method = 9},
                             {.name = "A.TXT", .data = Text("aaaa"), .method = 10}}));
  PutText(expected, "remarks");
  std::string got = ReadFile(tree.Path("new.arc"));
  EXPECT_EQ(got, std::string(expected.begin(), expected.end()));
  // It never writes over a file that is there.
  EXPECT_FALSE(WriteArcFile(tree.Path("new.arc"), keep, nullptr, error));
  EXPECT_EQ(ReadFile(tree.Path("new.arc")), got);
}

TEST_F(ArcContainer, StoredMembersReadAsArcsOwnWithAndWithoutPassword) {
  tree.Write("src/a.txt", "alpha\n");
  tree.Write("src/noise", NoiseBytes(70000));  // more than one block of the copy
  tree.Write("src/empty", "");
  std::vector<StoredFile> files = {
      {tree.Path("src/a.txt"), "A.TXT", DosDate(2001, 2, 3), DosTime(4, 5, 6)},
      {tree.Path("src/noise"), "NOISE.BIN", DosDate(2001, 2, 3), DosTime(4, 5, 6)},
      {tree.Path("src/empty"), "EMPTY", DosDate(2001, 2, 3), DosTime(4, 5, 6)}};
  for (std::string password : {"", "Secret"}) {
    SCOPED_TRACE(password);
    // A path for each pass, so that the second does not meet the archive of the first.
    std::string path = tree.Path("stored" + password + ".arc");
    std::string error;
    ASSERT_TRUE(
        WriteStoredArchive(path, files, password.empty() ? std::nullopt : std::optional(password), error))
        << error;
    // arc upper-cases the password it garbles with: any case opens it.
    std::string upper = password.empty() ? "" : "SECRET";
    EXPECT_TRUE(ArcTestsWhole(path, password.empty() ? "" : "secret"));
    auto contents = ArcContents(path, upper);
    EXPECT_EQ(contents["A.TXT"], "alpha\n");
    // Compared inside EXPECT_TRUE so that a failure does not print 70000 bytes twice.
    EXPECT_TRUE(contents["NOISE.BIN"] == NoiseBytes(70000));
    EXPECT_EQ(contents["EMPTY"], "");
    ChildResult lsar =
        password.empty() ? Tool("lsar", {"-t", path}) : Tool("lsar", {"-t", "-p", upper, path});
    EXPECT_EQ(lsar.status, 0) << lsar.out;
    std::vector<ArchiveEntry> own = OwnReader(path);
    ASSERT_EQ(own.size(), 3u);
    // The members keep the order of the list; sorted by name, EMPTY would be second.
    EXPECT_EQ(own[1].name, "NOISE.BIN");
    EXPECT_EQ(own[1].method, 2);
    EXPECT_EQ(own[1].unpacked, 70000);
    EXPECT_EQ(own[1].date, DosDate(2001, 2, 3));
    EXPECT_EQ(own[1].time, DosTime(4, 5, 6));
  }
  std::string error;
  // A source that cannot be read fails the whole call, and the error gives the member's name, not
  // the host path.
  EXPECT_FALSE(
      WriteStoredArchive(tree.Path("x.arc"), {{tree.Path("src/none"), "NONE", 0, 0}}, std::nullopt, error));
  EXPECT_NE(error.find("cannot read NONE"), std::string::npos);
}

}  // namespace
}  // namespace pl::test
