// How a key becomes what the command loop does with it: the keys it handles itself (the cursor keys,
// the speed-search characters) and the translation of every other key into a command code.
#pragma once

#include <cstdint>

#include "platform/term/keys.h"

namespace pl {

// Command codes of the main screen's command table.
namespace cmd {
inline constexpr uint16_t kNone = 0x00;
inline constexpr uint16_t kStar = 0x09;  // "*" and grey "*"
inline constexpr uint16_t kTab = 0x0F;
inline constexpr uint16_t kAltT = 0x14;
inline constexpr uint16_t kAltS = 0x1F;
inline constexpr uint16_t kAltK = 0x25;  // the masks, for terminals that send Enter for Ctrl-M
inline constexpr uint16_t kMenuBackslash = 0x2B;
inline constexpr uint16_t kAltC = 0x2E;
inline constexpr uint16_t kAltM = 0x32;
inline constexpr uint16_t kMenu = 0x35;
inline constexpr uint16_t kSpace = 0x39;
inline constexpr uint16_t kF1 = 0x3B;
inline constexpr uint16_t kF2 = 0x3C;
inline constexpr uint16_t kF3 = 0x3D;
inline constexpr uint16_t kF4 = 0x3E;
inline constexpr uint16_t kF5 = 0x3F;
inline constexpr uint16_t kF6 = 0x40;
inline constexpr uint16_t kF7 = 0x41;
inline constexpr uint16_t kF8 = 0x42;
inline constexpr uint16_t kF9 = 0x43;
inline constexpr uint16_t kF10 = 0x44;
inline constexpr uint16_t kHome = 0x47;
inline constexpr uint16_t kUp = 0x48;
inline constexpr uint16_t kPgUp = 0x49;
inline constexpr uint16_t kGreyMinus = 0x4A;
inline constexpr uint16_t kLeft = 0x4B;
inline constexpr uint16_t kRight = 0x4D;
inline constexpr uint16_t kEnd = 0x4F;
inline constexpr uint16_t kDown = 0x50;
inline constexpr uint16_t kPgDn = 0x51;
inline constexpr uint16_t kIns = 0x52;
inline constexpr uint16_t kDel = 0x53;
inline constexpr uint16_t kCtrlF1 = 0x5E;
inline constexpr uint16_t kCtrlF2 = 0x5F;
inline constexpr uint16_t kCtrlF3 = 0x60;
inline constexpr uint16_t kCtrlF4 = 0x61;
inline constexpr uint16_t kCtrlF5 = 0x62;
inline constexpr uint16_t kCtrlF6 = 0x63;
inline constexpr uint16_t kCtrlF7 = 0x64;
inline constexpr uint16_t kCtrlF9 = 0x66;
inline constexpr uint16_t kAltF9 = 0x70;
inline constexpr uint16_t kAltF10 = 0x71;
inline constexpr uint16_t kEnter = 0xCF;
inline constexpr uint16_t kCtrlR = 0xD0;
inline constexpr uint16_t kCtrlC = 0xD1;
inline constexpr uint16_t kCtrlK = 0xD5;
inline constexpr uint16_t kCtrlL = 0xD6;
inline constexpr uint16_t kCtrlS = 0xD7;
inline constexpr uint16_t kCtrlT = 0xD8;
inline constexpr uint16_t kCtrlU = 0xD9;
inline constexpr uint16_t kCtrlX = 0xDA;
inline constexpr uint16_t kCtrlZ = 0xDE;
inline constexpr uint16_t kCtrlA = 0xE2;
inline constexpr uint16_t kCtrlP = 0x11E;
inline constexpr uint16_t kCtrlM = 0x11F;
inline constexpr uint16_t kCtrlE = 0x1205;
inline constexpr uint16_t kCtrlD = 0x2004;
// Not a code of the table: the mouse driver's E900h ends the program.
inline constexpr uint16_t kExit = 0xFFFF;
}  // namespace cmd

// Scan codes 0Dh ("=" and "+"), 39h, 48h, 4Ah, 4Eh, 50h and the mouse's ECh: the loop's cursor branch.
// Tested on the scan code first, so keypad 8 and 2 move the cursor even with NumLock on.
bool IsCursorKey(KeyCode k);
// "!", "#".."")", "-", ".", "0".."9", "A".."Z", "^", "_", "a".."{", "}", "~": typed into the speed
// search.
bool IsSpeedSearchChar(uint8_t ch);
// The command code of a key that neither the cursor branch nor the speed search took: F-keys and the
// keypad by scan code, keys without a character by scan code, a few by the whole key, then the
// characters Enter, "/" and "\", and the mouse buttons.
uint16_t TranslateKey(KeyCode k);
// The Ctrl-letters the table knows get codes of their own (Ctrl-A E2h, Ctrl-E 1205h, ...); every
// other key keeps `code`.
uint16_t CtrlLetterCode(KeyCode k, uint16_t code);
// True for the codes the tagged-only view ignores: low byte 16h, 20h, 2Bh, 35h or 3Bh..44h.
bool IgnoredInTaggedOnlyView(uint16_t code);

}  // namespace pl
