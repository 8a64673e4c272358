// The ZIP directory as the PKZIP stand-ins read it before a backend runs: names byte for byte, the
// offsets of a self-extracting program, and damaged archives refused without reading past an end.
#include "catalogue/archive_builders.h"
#include "standins/pkzip/pkzip.h"
#include "standins/standin_fixture.h"

namespace pl::standin::pkzip {
namespace {

using test::Bytes;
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
  EXPECT_EQ(UnzipPattern("A-B*?[]\\"), "A-B[*][?][[]][\\]");
}

}  // namespace
}  // namespace pl::standin::pkzip
