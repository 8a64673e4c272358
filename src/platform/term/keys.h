// Keys as the PC BIOS gives them: a 16-bit code, scan code in the high byte, character in the low
// byte (0 for keys without a character). Every key of the program, real or queued by a test, is one
// of these codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pl {

using KeyCode = uint16_t;

constexpr uint8_t ScanOf(KeyCode k) {
  return static_cast<uint8_t>(k >> 8);
}
constexpr uint8_t CharOf(KeyCode k) {
  return static_cast<uint8_t>(k & 0xFF);
}
constexpr KeyCode MakeKey(uint8_t scan, uint8_t ch) {
  return static_cast<KeyCode>(scan << 8 | ch);
}

namespace key {
inline constexpr KeyCode kEsc = 0x011B;
inline constexpr KeyCode kEnter = 0x1C0D;
inline constexpr KeyCode kCtrlEnter = 0x1C0A;
inline constexpr KeyCode kGreyEnter = 0xE00D;
inline constexpr KeyCode kTab = 0x0F09;
inline constexpr KeyCode kShiftTab = 0x0F00;
inline constexpr KeyCode kBackspace = 0x0E08;
inline constexpr KeyCode kSpace = 0x3920;
inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kHome = 0x4700;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kPgUp = 0x4900;
inline constexpr KeyCode kPgDn = 0x5100;
inline constexpr KeyCode kIns = 0x5200;
inline constexpr KeyCode kDel = 0x5300;
inline constexpr KeyCode kCtrlLeft = 0x7300;
inline constexpr KeyCode kCtrlRight = 0x7400;
inline constexpr KeyCode kCtrlEnd = 0x7500;
inline constexpr KeyCode kCtrlPgDn = 0x7600;
inline constexpr KeyCode kCtrlHome = 0x7700;
inline constexpr KeyCode kCtrlPgUp = 0x8400;
inline constexpr KeyCode kGreyPlus = 0x4E2B;
inline constexpr KeyCode kGreyMinus = 0x4A2D;
inline constexpr KeyCode kGreyStar = 0x372A;
inline constexpr KeyCode kAltX = 0x2D00;
// F1..F10 and their Shift, Ctrl and Alt forms: n counts from 1.
constexpr KeyCode F(int n) {
  return MakeKey(static_cast<uint8_t>(0x3A + n), 0);
}
constexpr KeyCode ShiftF(int n) {
  return MakeKey(static_cast<uint8_t>(0x53 + n), 0);
}
constexpr KeyCode CtrlF(int n) {
  return MakeKey(static_cast<uint8_t>(0x5D + n), 0);
}
constexpr KeyCode AltF(int n) {
  return MakeKey(static_cast<uint8_t>(0x67 + n), 0);
}
// The mouse driver's button codes.
inline constexpr KeyCode kMouseLeft = 0xEF00;
inline constexpr KeyCode kMouseRight = 0xEE00;
inline constexpr KeyCode kMouseMiddle = 0xED00;  // also left and right together
inline constexpr KeyCode kMouseShiftLeft = 0xEC00;
inline constexpr KeyCode kMouseCtrlLeft = 0xEB00;
inline constexpr KeyCode kMouseCtrlRight = 0xEA00;
inline constexpr KeyCode kAltH = 0x2300;
// The mouse driver's code that ends the program (scan byte E9h).
inline constexpr KeyCode kMouseExit = 0xE900;
// Keys of the main keyboard by their character: "=", "+" (scan code 0Dh, as "=" is) and "-".
inline constexpr KeyCode kEquals = 0x0D3D;
inline constexpr KeyCode kPlus = 0x0D2B;
inline constexpr KeyCode kMinus = 0x0C2D;
inline constexpr KeyCode kCtrlP = 0x1910;
inline constexpr KeyCode kCtrlT = 0x1414;
inline constexpr KeyCode kCtrlU = 0x1615;
inline constexpr KeyCode kAltT = 0x1400;
}  // namespace key

// The help key: F1, or Alt-H, its second binding for terminals that keep F1 for their own help.
constexpr bool IsHelpKey(KeyCode k) {
  return k == key::F(1) || k == key::kAltH;
}

// The key a PC keyboard gives for a typed character (US layout): 'a' is 1E61h, 'A' 1E41h,
// '/' 352Fh, Ctrl-A (01h) 1E01h; 09h, 0Dh, 1Bh and 08h are Tab, Enter, Esc and Backspace, 0Ah is
// Ctrl-Enter. Bytes from 80h on (typed with Alt and the keypad on a PC) get scan code 0.
KeyCode KeyForChar(uint8_t ch);
// Alt and a letter or digit: Alt-A 1E00h, Alt-1 7800h .. Alt-9 8000h, Alt-0 8100h.
std::optional<KeyCode> AltKeyFor(char letterOrDigit);

// --- keys from what a terminal sends: the one table of terminal sequences, for the key decoder ---

// Modifier bits as terminals report them (a modifier parameter minus one).
namespace keymod {
inline constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;
}  // namespace keymod

// The PC key of a terminal sequence by its form ("OP" is SS3 P, "[A" CSI A, "11~" CSI 11 ~, "[[A"
// the Linux console's CSI [ A, "u13" key code 13 of modifyOtherKeys and CSI u) with the modifier
// bits held (Alt wins over Ctrl, Ctrl over Shift). Nothing when no row has the form; 0 when the PC
// gives no key for that combination.
std::optional<KeyCode> KeyForSequence(std::string_view form, int mods);
// A byte the terminal sends for a key without Alt (Backspace for 08h and 7Fh, Ctrl-2 for NUL).
KeyCode KeyForByte(uint8_t b);
// ESC followed by a byte below 80h: Alt and that key; 0 when there is no such PC key.
KeyCode AltKeyForByte(uint8_t b);
// Alt with a printable character: Alt-A 1E00h, Alt-1 7800h, Alt-- 8200h, Alt-[ 1A00h.
KeyCode AltCharKey(char ch);
// Ctrl with a printable character, as modifyOtherKeys reports it: Ctrl-M 320Dh, Ctrl-I 1709h.
KeyCode CtrlCharKey(char ch);
// The character Shift gives on a US keyboard, for terminals that report the unshifted key.
char ShiftedUs(char ch);

// Names for keys, as tests and the README write them: "F1", "Shift-F3", "Ctrl-F9", "Alt-F10",
// "Alt-X", "Alt-5", "Ctrl-A", "Enter", "Esc", "Tab", "Shift-Tab", "Backspace", "Space", "Up",
// "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "Ctrl-Home", "Ctrl-End",
// "Ctrl-PgUp", "Ctrl-PgDn", "Ctrl-Left", "Ctrl-Right", "Ctrl-Enter", "Grey+", "Grey-", "Grey*",
// "GreyEnter", "Keypad0".."Keypad9", "Keypad." (NumLock on), "MouseLeft", "MouseRight",
// "MouseMiddle", "MouseShiftLeft", "MouseCtrlLeft", "MouseCtrlRight".
std::optional<KeyCode> KeyFromName(std::string_view name);
// The name of a key for messages and the key-echo program: a name of the list above, the typed
// character in quotes, or the code in hex ("3B00h").
std::string KeyName(KeyCode key);

}  // namespace pl
