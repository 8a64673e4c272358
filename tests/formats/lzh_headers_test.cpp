// The LZH header records of the formats library: what each check finds, the OS-9/68k length, the
// folder entries, and the search of a program for its archive.
#include <gtest/gtest.h>

#include "catalogue/archive_builders.h"
#include "formats/lzh_headers.h"
#include "formats/sfx_start.h"

namespace pl::test {
namespace {

LzhHeaderRead ReadFirst(const Bytes& bytes) {
  MemorySource source(bytes);
  return ReadLzhHeader(source, 0);
}

TEST(LzhHeaders, TheChecksAreReportedNotActedOn) {
  // A whole header of each level is valid; one with a wrong checksum or CRC still reads (the walk
  // of the archive window lists it), and the search would not take it.
  for (uint8_t level : {0, 1, 2, 3}) {
    SCOPED_TRACE(int{level});
    Bytes good = BuildLzh({{.name = "A.TXT", .data = Text("alpha"), .level = level}});
    LzhHeaderRead read = ReadFirst(good);
    ASSERT_EQ(read.step, LzhStep::Member) << read.damage;
    EXPECT_TRUE(IsWholeValidHeader(read.member, static_cast<int64_t>(good.size())));
    EXPECT_EQ(read.member.level, level);
    EXPECT_EQ(read.member.original, 5u);

    Bytes cut = good;
    cut.resize(cut.size() - 3);  // the data runs past the end
    read = ReadFirst(cut);
    ASSERT_EQ(read.step, LzhStep::Member);
    EXPECT_FALSE(IsWholeValidHeader(read.member, static_cast<int64_t>(cut.size())));
  }
  Bytes wrongSum = BuildLzh({{.name = "A.TXT", .data = Text("alpha")}});
  wrongSum[1] ^= 0x40;
  LzhHeaderRead read = ReadFirst(wrongSum);
  ASSERT_EQ(read.step, LzhStep::Member);
  EXPECT_FALSE(read.member.checksumRight);
  EXPECT_FALSE(IsWholeValidHeader(read.member, static_cast<int64_t>(wrongSum.size())));

  Bytes wrongCrc = Fixture("level2.lzh");  // make_lzh.py writes a header CRC
  wrongCrc[27] ^= 0x01;                      // the header CRC itself
  read = ReadFirst(wrongCrc);
  ASSERT_EQ(read.step, LzhStep::Member);
  EXPECT_TRUE(read.member.hasHeaderCrc);
  EXPECT_FALSE(read.member.headerCrcRight);

  EXPECT_EQ(ReadFirst(Text("MZ-lh5-")).step, LzhStep::Damaged);
  EXPECT_EQ(ReadFirst(Bytes{0}).step, LzhStep::End);
  EXPECT_FALSE(IsKnownLzhMethod("-lh9-"));
  EXPECT_TRUE(IsKnownLzhMethod("-pm2-"));
  EXPECT_TRUE(IsKnownLzhMethod("-lzs-"));
}

TEST(LzhHeaders, Os9PmarcAndFolderRecords) {
  LzhHeaderRead os9 = ReadFirst(Fixture("os9.lzh"));
  ASSERT_EQ(os9.step, LzhStep::Member) << os9.damage;
  EXPECT_EQ(os9.member.osId, 'K');
  EXPECT_EQ(os9.member.name, "OS9FILE.TXT");
  EXPECT_TRUE(os9.member.hasHeaderCrc);
  EXPECT_TRUE(IsWholeValidHeader(os9.member, static_cast<int64_t>(Fixture("os9.lzh").size())));
  // The data follows the whole header, two bytes after what its size field says.
  const Bytes bytes = Fixture("os9.lzh");
  EXPECT_EQ(os9.member.dataOffset, (bytes[0] | bytes[1] << 8) + 2);

  LzhHeaderRead pmarc = ReadFirst(Fixture("pmarc.lzh"));
  ASSERT_EQ(pmarc.step, LzhStep::Member);
  EXPECT_EQ(pmarc.member.method, "-pm0-");

  const Bytes folder = Fixture("folder.lzh");
  LzhHeaderRead docs = ReadFirst(folder);
  ASSERT_EQ(docs.step, LzhStep::Member);
  EXPECT_TRUE(docs.member.IsDirectory());
  EXPECT_EQ(docs.member.name, "DOCS\\");
  MemorySource source(folder);
  LzhHeaderRead file = ReadLzhHeader(source, docs.member.endOffset);
  ASSERT_EQ(file.step, LzhStep::Member);
  EXPECT_EQ(file.member.name, "DOCS\\A.TXT");
}

TEST(LzhHeaders, TheSearchPassesOverFalseHeadersInAProgram) {
  for (const char* fixture : {"lha213.exe", "lha255e.exe"}) {
    SCOPED_TRACE(fixture);
    MemorySource source(Fixture(fixture));
    const auto found = SearchLzhHeader(source);
    ASSERT_TRUE(found);
    // The stub's false "-lh5-" (in its text, and as a header with a wrong checksum) lie before the
    // archive; read as headers, none is whole and valid.
    const Bytes bytes = Fixture(fixture);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int baits = 0;
    for (size_t at = text.find("-lh5-"); at < static_cast<size_t>(*found); at = text.find("-lh5-", at + 1)) {
      ++baits;
      LzhHeaderRead read = ReadLzhHeader(source, static_cast<int64_t>(at) - 2);
      EXPECT_FALSE(read.step == LzhStep::Member && IsWholeValidHeader(read.member, source.Size())) << at;
    }
    EXPECT_EQ(baits, 2);
    EXPECT_EQ(*found, std::string_view(fixture) == "lha213.exe" ? 1636 : 1702);
  }
  // A span too short to reach the archive finds nothing.
  MemorySource source(Fixture("lha213.exe"));
  EXPECT_EQ(SearchLzhHeader(source, 1636), std::nullopt);
  EXPECT_EQ(SearchLzhHeader(source, 1637), 1636);
}

}  // namespace
}  // namespace pl::test
