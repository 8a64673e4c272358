/*
 * Pins down ASCII upper-casing, splitting at separators and reading a path's drive, edge cases
 * included.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_path.h"

namespace pl {
namespace {

TEST(Text, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("read.me~1"), "READ.ME~1");
  EXPECT_EQ(UpperCase("\x82t\xe9"), "\x82T\xe9");  // CP437 and Latin-1 bytes stay as they are
  EXPECT_EQ(UpperChar('z'), 'Z');
  // '{' directly follows 'z' in ASCII, so this catches a range check that runs one too far.
  EXPECT_EQ(UpperChar('{'), '{');
}

TEST(Text, SplitAtDropsEmptyPieces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitAt("", ";"), V{});
  EXPECT_EQ(SplitAt(";;", ";"), V{});
  EXPECT_EQ(SplitAt("C:\\A;;D:\\B;", ";"), (V{"C:\\A", "D:\\B"}));
  // Each character of the second argument separates on its own, here blank or tab.
  EXPECT_EQ(SplitAt(" /C  dir\t*.* ", " \t"), (V{"/C", "dir", "*.*"}));
  EXPECT_EQ(SplitAt("a;b|c>d", " \t"), V{"a;b|c>d"});
}

TEST(Text, DriveOfAPath) {
  EXPECT_EQ(DriveOf("c:\\WORK\\*.*"), "c:");
  EXPECT_EQ(DriveNumberOf("c:\\WORK\\*.*"), 2);
  EXPECT_EQ(DriveNumberOf("Z:"), 25);
  // A drive is exactly one letter and then a colon; anything else gives -1 and "".
  for (const char* none : {"", "C", "\\WORK", "1:\\", "CC:\\"}) {
    EXPECT_EQ(DriveNumberOf(none), -1) << none;
    EXPECT_EQ(DriveOf(none), "") << none;
  }
}

}  // namespace
}  // namespace pl
