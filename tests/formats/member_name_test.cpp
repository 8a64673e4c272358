// The member-name rule the archive window and the stand-ins share, and the checksums of the
// formats.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include <string_view>

#include "formats/checksums.h"
#include "formats/member_name.h"

namespace pl {
namespace {

TEST(MemberNames, SafeNamesMayBeTaggedAndWritten) {
  // The backtick is a DOS name character, as the file windows take it.
  for (std::string_view name : {"README.TXT", "readme.txt", "SRC\\MAIN.C", "DIR/SUB/B.C", "A-B_C~1", "#1!(x)",
                                "NOTES", "a..b", "A~1.$$$", "@!#$%&'()-^_`{}~.Z", "A`B", "DIR/",
                                // Names of today are safe: they reach command lines by their alias.
                                "My Notes.txt", "caf\xc3\xa9.txt", "\x81X.TXT", "a/b/__init__.py", "..hidden",
                                "a..b/c", ".env", "@list", "AB:C", "A*B?|;\"<>+,=[]"}) {
    EXPECT_EQ(UnsafeMemberName(name), std::nullopt) << name;
    EXPECT_TRUE(MemberNameUsable(name)) << name;
  }
}

TEST(MemberNames, UnsafeNamesSayWhy) {
  struct Case {
    std::string name, why;
  };
  // Judged on the whole stored name, not on its file part.
  const Case unsafe[] = {
      {"", "has no name"},
      {"A\tB", "holds a control character"},
      {"dir\nname/x.txt", "holds a control character"},
      {std::string("A\x01", 2), "holds a control character"},
      {"A\x7f", "holds a control character"},
      {"/etc/passwd", "is an absolute path"},
      {"/X", "is an absolute path"},
      {"\\AUTOEXEC.BAT", "is an absolute path"},
      {"C:X.TXT", "is an absolute path"},
      {"../X.TXT", "climbs out of its directory with .."},
      {"..\\X.TXT", "climbs out of its directory with .."},
      {"A/../../X", "climbs out of its directory with .."},
      {"A\\..", "climbs out of its directory with .."},
      {"a\\..\\evil.txt", "climbs out of its directory with .."},
  };
  for (const auto& c : unsafe) {
    EXPECT_EQ(UnsafeMemberName(c.name), c.why) << c.name;
    EXPECT_FALSE(MemberNameUsable(c.name)) << c.name;
  }
}

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Checksums, CheckValuesAndContinuation) {
  const std::string_view check = "123456789";
  EXPECT_EQ(Crc16(Bytes(check)), 0xBB3D);  // CRC-16/ARC, as LZH and ARC store it
  EXPECT_EQ(Crc16({}), 0);
  EXPECT_EQ(Crc16(Bytes(check.substr(4)), Crc16(Bytes(check.substr(0, 4)))), 0xBB3D);
  EXPECT_EQ(Crc32Of(Bytes(check)), 0xCBF43926u);
  EXPECT_EQ(Crc32Of({}), 0u);
  EXPECT_EQ(Crc32Update(Bytes(check.substr(3)), Crc32Update(Bytes(check.substr(0, 3)), 0xFFFFFFFFu)) ^ 0xFFFFFFFFu,
            0xCBF43926u);
}

// The CRC-32 one bit at a time, as the polynomial defines it.
uint32_t BitwiseCrc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

TEST(Checksums, Crc32OfEveryLengthAlignmentAndSplitIsTheBitwiseOne) {
  // The CRC folds eight bytes at a time: every length around that, from every start, in two pieces.
  std::mt19937 gen(26);
  std::vector<uint8_t> bytes(4096 + 64);
  for (auto& b : bytes) b = static_cast<uint8_t>(gen());
  for (size_t start = 0; start < 9; ++start) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{15}, size_t{16}, size_t{17},
                          size_t{63}, size_t{1000}, size_t{4096}}) {
      std::span<const uint8_t> piece(bytes.data() + start, length);
      const uint32_t expected = BitwiseCrc32(piece);
      ASSERT_EQ(Crc32Of(piece), expected) << "start " << start << ", length " << length;
      const size_t cut = length / 3;
      EXPECT_EQ(Crc32Update(piece.subspan(cut), Crc32Update(piece.first(cut), 0xFFFFFFFFu)) ^ 0xFFFFFFFFu, expected);
    }
  }
}

}  // namespace
}  // namespace pl
