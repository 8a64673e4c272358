/*
 * Sorts keys for the command loop and turns them into command codes by scan code, character or
 * both. IsCursorKey and IsSpeedSearchChar pick out the keys that need no code; TranslateKey gives
 * the others theirs, and CtrlLetterCode can replace that code for a Ctrl-letter.
 */
#include "shell/command_code.h"

namespace pl {
namespace {

struct WholeKey {
  KeyCode key;
  uint16_t code;
};

// Scan code in the high byte, character in the low one; both must match.
constexpr WholeKey kWholeKeys[] = {
    {0x0F09, cmd::kTab},  {0x1C0D, cmd::kEnter}, {0x2B5C, cmd::kMenuBackslash}, {0x352F, cmd::kMenu},
    {0x352D, cmd::kMenu}, {0x2B27, cmd::kMenu},  {0x092A, cmd::kStar},          {0x372A, cmd::kStar},
};

struct MouseCode {
  uint8_t scan;
  uint16_t code;
};

constexpr MouseCode kMouseCodes[] = {
    {0xEF, cmd::kEnter}, {0xEE, cmd::kMenu}, {0xED, cmd::kF1},   {0xEC, cmd::kSpace},
    {0xEA, cmd::kEnd},   {0xEB, cmd::kHome}, {0xE9, cmd::kExit},
};

// Ctrl-letters by the letter's scan code.
struct CtrlLetter {
  uint8_t scan;
  uint16_t code;
};

constexpr CtrlLetter kCtrlLetters[] = {
    {0x1E, cmd::kCtrlA}, {0x12, cmd::kCtrlE}, {0x13, cmd::kCtrlR}, {0x2C, cmd::kCtrlZ}, {0x2D, cmd::kCtrlX},
    {0x14, cmd::kCtrlT}, {0x16, cmd::kCtrlU}, {0x1F, cmd::kCtrlS}, {0x20, cmd::kCtrlD}, {0x19, cmd::kCtrlP},
    {0x2E, cmd::kCtrlC}, {0x25, cmd::kCtrlK}, {0x26, cmd::kCtrlL}, {0x32, cmd::kCtrlM},
};

}  // namespace

bool IsCursorKey(KeyCode k) {
  switch (ScanOf(k)) {
    case 0x0D:
    case 0x39:
    case 0x48:
    case 0x4A:
    case 0x4E:
    case 0x50:
    case 0xEC:
      return true;
    default:
      return false;
  }
}

bool IsSpeedSearchChar(uint8_t c) {
  return c == '!' || (c >= '#' && c <= ')') || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'Z') || c == '^' || c == '_' || (c >= 'a' && c <= '{') || c == '}' || c == '~';
}

uint16_t TranslateKey(KeyCode k) {
  uint8_t scan = ScanOf(k), ch = CharOf(k);
  uint16_t code = cmd::kNone;
  // The scan code wins over the character, so scan 47h gives kHome even when the key carries a
  // "7".
  if (scan >= 0x3B && scan <= 0x68) {
    code = scan;
  } else if (ch == 0) {
    code = scan;
  } else {
    for (const auto& w : kWholeKeys)
      if (w.key == k) code = w.code;
  }
  // Catches Enter and the slashes from keys whose scan code is not in the table.
  if (code == cmd::kNone) {
    if (ch == 0x0D || k == key::kGreyEnter) code = cmd::kEnter;
    if (ch == '/' || ch == '\\') code = cmd::kMenu;
  }
  // Runs last to replace the bare scan code set above: EF00h first gives EFh, then kEnter.
  if (ch == 0)
    for (const auto& m : kMouseCodes)
      if (m.scan == scan) code = m.code;
  return code;
}

uint16_t CtrlLetterCode(KeyCode k, uint16_t code) {
  uint8_t ch = CharOf(k);
  if (ch < 1 || ch > 26) return code;
  // The scan code tells Ctrl-letters from keys with the same character: 0Dh with scan 32h is
  // Ctrl-M, with 1Ch it is Enter and keeps its code.
  for (const auto& c : kCtrlLetters)
    if (c.scan == ScanOf(k)) return c.code;
  return code;
}

bool IgnoredInTaggedOnlyView(uint16_t code) {
  // Only the low byte counts, so kCtrlD (2004h) is tested as 04h and is not ignored.
  uint8_t low = static_cast<uint8_t>(code & 0xFF);
  return low == 0x16 || low == 0x20 || low == 0x2B || low == 0x35 || (low >= 0x3B && low <= 0x44);
}

}  // namespace pl
