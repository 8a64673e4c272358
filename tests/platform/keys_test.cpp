/*
 * Checks the two ways to a BIOS key code, from a key's name and from a typed character. The high
 * byte is the scan code and the low byte the character, so 'a' is 0x1E61 and F1, which has no
 * character, is 0x3B00.
 */
#include "platform/term/keys.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(Keys, NamesGiveTheBiosCodes) {
  struct Case {
    const char* name;
    KeyCode code;
  } cases[] = {
      {"Enter", 0x1C0D},     {"Esc", 0x011B},        {"F1", 0x3B00},      {"F10", 0x4400},
      {"Shift-F1", 0x5400},  {"Ctrl-F9", 0x6600},    {"Alt-F10", 0x7100}, {"Alt-X", 0x2D00},
      {"Alt-1", 0x7800},     {"Alt-0", 0x8100},      {"Ctrl-A", 0x1E01},  {"Ctrl-M", 0x320D},
      {"Ctrl-Home", 0x7700}, {"Ctrl-End", 0x7500},   {"Grey+", 0x4E2B},   {"GreyEnter", 0xE00D},
      {"Shift-Tab", 0x0F00}, {"Ctrl-Enter", 0x1C0A}, {"Keypad7", 0x4737}, {"MouseLeft", 0xEF00},
  };
  for (const auto& c : cases) {
    auto k = KeyFromName(c.name);
    // Stops the test on an unknown name, before the empty optional is dereferenced.
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(*k, c.code) << c.name;
    // Compares codes, not names, so KeyName() may choose another spelling as long as it leads back
    // to the same key.
    EXPECT_EQ(KeyFromName(KeyName(c.code)), c.code) << c.name;
  }
  EXPECT_FALSE(KeyFromName("abc"));
  EXPECT_FALSE(KeyFromName("F11"));
}

TEST(Keys, TypedCharactersCarryTheirScanCodes) {
  EXPECT_EQ(KeyForChar('a'), 0x1E61);
  EXPECT_EQ(KeyForChar('X'), 0x2D58);
  EXPECT_EQ(KeyForChar('/'), 0x352F);
  EXPECT_EQ(KeyForChar('\\'), 0x2B5C);
  EXPECT_EQ(KeyForChar('='), 0x0D3D);
  EXPECT_EQ(KeyForChar('+'), 0x0D2B);
  EXPECT_EQ(KeyForChar(' '), 0x3920);
  EXPECT_EQ(KeyForChar('*'), 0x092A);
  EXPECT_EQ(KeyForChar(0x01), 0x1E01);
  EXPECT_EQ(KeyForChar(0x09), 0x0F09);
  EXPECT_EQ(KeyForChar(0x0A), 0x1C0A);
  EXPECT_EQ(KeyForChar(0x1B), 0x011B);
}

}  // namespace
}  // namespace pl
