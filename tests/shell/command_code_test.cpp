// The translation of keys into what the command loop does: a table of keys and their codes.
#include "shell/command_code.h"

#include <gtest/gtest.h>

#include <string>

namespace pl {
namespace {

// Checks how BIOS key codes, with the scan code in the high byte and the character in the low one,
// become command codes, and which keys or characters the cursor branch, the speed search and the
// tagged-only view accept. Tests give keys as raw numbers or by name through this helper. A name
// that KeyFromName does not know stands for the key of its first character, so names in the tables
// must be spelt as that function expects.
KeyCode Named(const char* name) {
  auto k = KeyFromName(name);
  return k ? *k : KeyForChar(static_cast<uint8_t>(name[0]));
}

TEST(CommandCode, KeysAndTheirCodes) {
  // Rows that share half a key code show which half decides. 2B5Ch and 2B27h have the same scan
  // code but give different commands, so the character counts there; 092Ah and 372Ah differ only
  // in the scan code and both give the star.
  struct Case {
    KeyCode key;
    uint16_t code;  // after the Ctrl-letter step
  } cases[] = {
      {Named("F1"), cmd::kF1},
      {Named("F10"), cmd::kF10},
      {Named("Shift-F1"), 0x54},
      {Named("Ctrl-F9"), cmd::kCtrlF9},
      {Named("Alt-F1"), 0x68},
      {Named("Alt-F9"), cmd::kAltF9},  // no character: the scan code
      {Named("Alt-F10"), cmd::kAltF10},
      {Named("Alt-C"), cmd::kAltC},
      {Named("Alt-M"), cmd::kAltM},
      {Named("Alt-S"), cmd::kAltS},
      {Named("Alt-T"), cmd::kAltT},
      {Named("Shift-Tab"), cmd::kTab},
      {Named("Tab"), cmd::kTab},
      {Named("Enter"), cmd::kEnter},
      {Named("GreyEnter"), cmd::kEnter},
      {Named("Ctrl-M"), cmd::kCtrlM},  // 320Dh: Enter by its character, then Ctrl-M by its scan code
      {Named("Ins"), cmd::kIns},
      {Named("Del"), cmd::kDel},
      {Named("Home"), cmd::kHome},
      {Named("PgDn"), cmd::kPgDn},
      {Named("Left"), cmd::kLeft},
      {Named("Keypad5"), 0x4C},
      {0x2B5C, cmd::kMenuBackslash},  // "\"
      {0x352F, cmd::kMenu},           // "/"
      {0x2B27, cmd::kMenu},
      {0x352D, cmd::kMenu},
      {0xE02F, cmd::kMenu},  // grey "/": by its character
      {0x092A, cmd::kStar},
      {0x372A, cmd::kStar},  // grey "*"
      {0x332C, cmd::kNone},  // ","
      {0x1A5B, cmd::kNone},  // "["
      {Named("MouseLeft"), cmd::kEnter},
      {Named("MouseRight"), cmd::kMenu},
      {Named("MouseMiddle"), cmd::kF1},
      {Named("MouseCtrlLeft"), cmd::kHome},
      {Named("MouseCtrlRight"), cmd::kEnd},
      {0xE900, cmd::kExit},
      {Named("Ctrl-A"), cmd::kCtrlA},
      {Named("Ctrl-C"), cmd::kCtrlC},
      {Named("Ctrl-D"), cmd::kCtrlD},
      {Named("Ctrl-E"), cmd::kCtrlE},
      {Named("Ctrl-K"), cmd::kCtrlK},
      {Named("Ctrl-L"), cmd::kCtrlL},
      {Named("Ctrl-P"), cmd::kCtrlP},
      {Named("Ctrl-R"), cmd::kCtrlR},
      {Named("Ctrl-S"), cmd::kCtrlS},
      {Named("Ctrl-T"), cmd::kCtrlT},
      {Named("Ctrl-U"), cmd::kCtrlU},
      {Named("Ctrl-X"), cmd::kCtrlX},
      {Named("Ctrl-Z"), cmd::kCtrlZ},
      {Named("Ctrl-B"), cmd::kNone},  // a Ctrl-letter the table does not know
      {Named("Ctrl-Enter"), cmd::kNone},
      {Named("Ctrl-Home"), 0x77},
  };
  for (const auto& c : cases) {
    // The raw key goes in a second time because the translated code can have lost the scan code:
    // Enter (1C0Dh) and Ctrl-M (320Dh) share the character 0Dh.
    uint16_t code = CtrlLetterCode(c.key, TranslateKey(c.key));
    EXPECT_EQ(code, c.code) << KeyName(c.key);
  }
}

TEST(CommandCode, TheCursorBranchGoesByScanCode) {
  for (const char* k : {"Space", "Up", "Down", "Grey-", "Grey+", "Keypad8", "Keypad2", "MouseShiftLeft"})
    EXPECT_TRUE(IsCursorKey(Named(k))) << k;
  // "=" and "+" both carry scan code 0Dh, so one test of the high byte covers them.
  EXPECT_TRUE(IsCursorKey(0x0D3D));  // "="
  EXPECT_TRUE(IsCursorKey(0x0D2B));  // "+"
  for (const char* k : {"Keypad4", "Keypad6", "Left", "PgDn", "Enter"})
    EXPECT_FALSE(IsCursorKey(Named(k))) << k;
  EXPECT_FALSE(IsCursorKey(0x0C2D));  // "-" of the main keyboard: the speed search takes it
}

TEST(CommandCode, SpeedSearchCharacters) {
  const std::string in = "!#$%&'()-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ^_abcdefghijklmnopqrstuvwxyz{}~";
  // Going through all 256 values also proves the refusals: "*" and "\" are missing from the
  // string, as is everything above 127.
  for (int c = 0; c < 256; ++c) {
    bool expected = c != 0 && in.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(IsSpeedSearchChar(static_cast<uint8_t>(c)), expected) << "character " << c;
  }
}

TEST(CommandCode, TheTaggedOnlyViewIgnoresFunctionKeysAndTheMenuKeys) {
  // Counting up works because F1 to F10 have consecutive scan codes, 3Bh to 44h. Ctrl-F9 lies
  // outside that run and is expected to keep working below.
  for (uint16_t code = cmd::kF1; code <= cmd::kF10; ++code) EXPECT_TRUE(IgnoredInTaggedOnlyView(code));
  for (uint16_t code : {0x16, 0x20, 0x2B, 0x35}) EXPECT_TRUE(IgnoredInTaggedOnlyView(code));
  for (uint16_t code :
       {cmd::kAltT, cmd::kCtrlU, cmd::kSpace, cmd::kDown, cmd::kPgDn, cmd::kCtrlT, cmd::kCtrlF9})
    EXPECT_FALSE(IgnoredInTaggedOnlyView(code)) << code;
}

}  // namespace
}  // namespace pl
