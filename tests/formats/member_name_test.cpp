// The member-name rule the archive window and the stand-ins share, and the checksums of the
// formats.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace pl
