// The ZIP directory as the PKZIP stand-ins read it before a backend runs: names byte for byte, the
// offsets of a self-extracting program, and damaged archives refused without reading past an end.
#include "catalogue/archive_builders.h"
#include "formats/checksums.h"
#include "plcmd/child_run.h"
#include "standins/pkzip/pkzip.h"
#include "standins/standin_fixture.h"

namespace pl::standin::pkzip {
namespace {

using test::Bytes;
using test::RunChild;
using test::StandinTest;

class ZipDirectoryTest : public StandinTest {
 protected:
  std::optional<ZipDirectory> Read(const Bytes& bytes) {
    tree.Write("WORK/T.ZIP", std::string(bytes.begin(), bytes.end()));
    return ReadZipMembers(tree.Path("WORK/T.ZIP"), error);
  }
  std::string error;
};

const std::vector<test::ZipMember> kMembers = {
    {.name = "A.TXT",
     .data = test::Text("alpha"),
     .time = test::DosTime(10, 20),
     .date = test::DosDate(1995, 6, 30)},
    {.name = "SUB/x\ny", .data = test::Text("second member"), .method = 8},
};

TEST_F(ZipDirectoryTest, NamesAsStoredAndTheOffsetsOfAProgram) {
  auto dir = Read(test::BuildZip(kMembers));
  ASSERT_TRUE(dir) << error;
  ASSERT_EQ(dir->members.size(), 2u);
  EXPECT_EQ(dir->members[0].name, "A.TXT");
  EXPECT_EQ(dir->members[0].unpacked, 5u);
  EXPECT_EQ(dir->members[0].date, test::DosDate(1995, 6, 30));
  EXPECT_EQ(dir->members[0].time, test::DosTime(10, 20));
  EXPECT_EQ(dir->members[0].crc, 0x12345678u);
  EXPECT_FALSE(dir->members[0].Encrypted());
  EXPECT_FALSE(dir->members[0].IsLink());
  EXPECT_EQ(dir->members[1].name, "SUB/x\ny");  // zipinfo would print "SUB/x^Jy"
  EXPECT_EQ(dir->members[1].method, 8);
  EXPECT_EQ(dir->bias, 0);
  EXPECT_EQ(MemberNames(*dir), (std::vector<std::string>{"A.TXT", "SUB/x\ny"}));

  // Behind a program stub: offsets counted from the archive need adjusting, those from the file do not.
  Bytes stub = test::Stub(700);
  Bytes unadjusted = stub, adjusted = stub;
  test::Append(unadjusted, test::BuildZip(kMembers));
  test::Append(adjusted, test::BuildZip(kMembers, 700));
  dir = Read(unadjusted);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(dir->bias, 700);
  EXPECT_EQ(dir->members.size(), 2u);
  dir = Read(adjusted);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(dir->bias, 0);
}

TEST_F(ZipDirectoryTest, DamagedArchivesAreRefused) {
  Bytes whole = test::BuildZip(kMembers);
  // Every cut: no read past the end (the sanitizers watch), and a directory that is not whole is
  // no directory.
  for (size_t size = 0; size < whole.size(); ++size) {
    auto dir = Read(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
    EXPECT_FALSE(dir) << size;
  }
  EXPECT_FALSE(Read(test::Text("PK\x05\x06 no archive at all")));
  EXPECT_EQ(error, "is no ZIP archive");
  // A local header without its signature.
  Bytes broken = whole;
  broken[0] = 'X';
  EXPECT_FALSE(Read(broken));
  EXPECT_EQ(error, "has a damaged directory");
  EXPECT_FALSE(ReadZipMembers(tree.Path("WORK/NONE.ZIP"), error));
  EXPECT_EQ(error, "cannot be read (No such file or directory)");
}

TEST_F(ZipDirectoryTest, CrcNamesOnTheScreenAndPatternsForUnzip) {
  tree.Write("WORK/C.TXT", "123456789");
  EXPECT_EQ(FileCrc32(tree.Path("WORK/C.TXT")), 0xCBF43926u);  // the CRC-32 check value
  tree.Write("WORK/E.TXT", "");
  EXPECT_EQ(FileCrc32(tree.Path("WORK/E.TXT")), 0u);
  EXPECT_EQ(FileCrc32(tree.Path("WORK/NONE.TXT")), std::nullopt);

  EXPECT_EQ(Shown(std::string("a\nb\x01\x7f", 5)), "a^Jb^A^?");
  EXPECT_EQ(UnzipPattern("A.TXT"), "A.TXT");
  EXPECT_EQ(UnzipPattern("-D.TXT"), "[-]D.TXT");
  // unzip's patterns take a backslash as an escape, in brackets too: a backslash is matched by two.
  EXPECT_EQ(UnzipPattern("A-B*?[]\\"), "A-B[*][?][[]][\\\\]");
}

TEST_F(ZipDirectoryTest, OurTestReadsEachMemberBackAndFindsEachSpoiling) {
  // Stored, deflated, and bzip2 (which goes to unzip's test), as zip writes them.
  tree.Write("WORK/A.TXT", "alpha\n");
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line of text " + std::to_string(i % 7) + "\n";
  tree.Write("WORK/B.TXT", lines);
  tree.Write("WORK/C.TXT", lines + lines);
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
  ASSERT_EQ(RunChild("/usr/bin/zip", {"-q", "-X", "T.ZIP", "A.TXT", "B.TXT"}, env, tree.Path("WORK")).status, 0);
  ASSERT_EQ(RunChild("/usr/bin/zip", {"-q", "-X", "-Z", "bzip2", "T.ZIP", "C.TXT"}, env, tree.Path("WORK")).status, 0);
  const std::string good = tree.Read("WORK/T.ZIP");
  auto dir = ReadZipMembers(tree.Path("WORK/T.ZIP"), error);
  ASSERT_TRUE(dir) << error;
  ASSERT_EQ(dir->members.size(), 3u);
  EXPECT_EQ(dir->members[0].method, 0);
  EXPECT_EQ(dir->members[1].method, 8);
  EXPECT_EQ(dir->members[2].method, 12);
  EXPECT_FALSE(OwnTestReads(dir->members[2]));
  Tools tools;
  tools.unzip = "/usr/bin/unzip";
  const std::vector<size_t> all = {0, 1, 2};
  std::string said;
  EXPECT_TRUE(TestMembers(tools, tree.Path("WORK/T.ZIP"), *dir, all, std::nullopt, said)) << said;

  // Where each member's local header and data lie.
  auto header = [&](size_t i) { return static_cast<size_t>(dir->members[i].localOffset); };
  auto data = [&](size_t i) { return header(i) + 30 + dir->members[i].name.size(); };
  struct Spoiling {
    const char* what;
    size_t at;
    std::string named;  // the member the line names ("" for unzip's own words)
  };
  const Spoiling spoilings[] = {
      {"a stored byte", data(0) + 2, "A.TXT: its data does not match its CRC"},
      {"a deflated byte", data(1) + 10, "B.TXT: its data"},
      {"the name in a local header", header(1) + 31, "B.TXT: its local header does not agree"},
      {"the CRC in a local header", header(0) + 14, "A.TXT: its local header does not agree"},
      {"a local signature", header(1), "B.TXT: its local header is missing"},
      {"a bzip2 byte", data(2) + 20, ""},
  };
  for (const auto& s : spoilings) {
    std::string spoiled = good;
    spoiled[s.at] = static_cast<char>(spoiled[s.at] ^ 0x55);
    tree.Write("WORK/T.ZIP", spoiled);
    EXPECT_FALSE(TestMembers(tools, tree.Path("WORK/T.ZIP"), *dir, all, std::nullopt, said)) << s.what;
    EXPECT_NE(said.find(s.named), std::string::npos) << s.what << ": " << said;
  }
  // Cut inside the second member's data: the first still reads back, the second is cut short.
  tree.Write("WORK/T.ZIP", good.substr(0, data(1) + 5));
  EXPECT_TRUE(TestMembers(tools, tree.Path("WORK/T.ZIP"), *dir, {0}, std::nullopt, said)) << said;
  EXPECT_FALSE(TestMembers(tools, tree.Path("WORK/T.ZIP"), *dir, {1}, std::nullopt, said));
  EXPECT_EQ(said, "B.TXT: its data is cut short\n");
}

TEST_F(ZipDirectoryTest, OurTestOfManyMembersFindsEachSpoilingInOrder) {
  // So many members that the test shares them out to threads: a spoiled one in the first run of
  // them and one in the last are both named, in the archive's order.
  std::vector<test::ZipMember> members;
  for (int i = 0; i < 9000; ++i) {
    std::string text = "member " + std::to_string(i) + "\n";
    test::ZipMember m{.name = "M" + std::to_string(i) + ".TXT", .data = test::Text(text)};
    m.crc = Crc32Update({m.data.data(), m.data.size()}, 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
    members.push_back(std::move(m));
  }
  Bytes bytes = test::BuildZip(members);
  auto dir = Read(bytes);
  ASSERT_TRUE(dir) << error;
  std::vector<size_t> all(dir->members.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  Tools tools;
  tools.unzip = "/usr/bin/unzip";
  std::string said;
  EXPECT_TRUE(TestMembers(tools, tree.Path("WORK/T.ZIP"), *dir, all, std::nullopt, said)) << said;
  for (size_t i : {size_t{10}, size_t{8990}}) {
    const size_t at = static_cast<size_t>(dir->members[i].localOffset) + 30 + dir->members[i].name.size();
    bytes[at] ^= 0x55;
  }
  tree.Write("WORK/T.ZIP", std::string(bytes.begin(), bytes.end()));
  EXPECT_FALSE(TestMembers(tools, tree.Path("WORK/T.ZIP"), *dir, all, std::nullopt, said));
  EXPECT_EQ(said, "M10.TXT: its data does not match its CRC\nM8990.TXT: its data does not match its CRC\n");
}

}  // namespace
}  // namespace pl::standin::pkzip
