#include "platform/term/keys.h"
#include "platform/text.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace pl {
namespace {

// Scan codes of the printable ASCII characters 20h..7Eh on a US keyboard.
constexpr std::array<uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Esc", key::kEsc},
    {"Enter", key::kEnter},
    {"Ctrl-Enter", key::kCtrlEnter},
    {"GreyEnter", key::kGreyEnter},
    {"Tab", key::kTab},
    {"Shift-Tab", key::kShiftTab},
    {"Backspace", key::kBackspace},
    {"Space", key::kSpace},
    {"Up", key::kUp},
    {"Down", key::kDown},
    {"Left", key::kLeft},
    {"Right", key::kRight},
    {"Home", key::kHome},
    {"End", key::kEnd},
    {"PgUp", key::kPgUp},
    {"PgDn", key::kPgDn},
    {"Ins", key::kIns},
    {"Del", key::kDel},
    {"Ctrl-Left", key::kCtrlLeft},
    {"Ctrl-Right", key::kCtrlRight},
    {"Ctrl-Home", key::kCtrlHome},
    {"Ctrl-End", key::kCtrlEnd},
    {"Ctrl-PgUp", key::kCtrlPgUp},
    {"Ctrl-PgDn", key::kCtrlPgDn},
    {"Grey+", key::kGreyPlus},
    {"Grey-", key::kGreyMinus},
    {"Grey*", key::kGreyStar},
    {"Keypad0", 0x5230},
    {"Keypad1", 0x4F31},
    {"Keypad2", 0x5032},
    {"Keypad3", 0x5133},
    {"Keypad4", 0x4B34},
    {"Keypad5", 0x4C35},
    {"Keypad6", 0x4D36},
    {"Keypad7", 0x4737},
    {"Keypad8", 0x4838},
    {"Keypad9", 0x4939},
    {"Keypad.", 0x532E},
    {"MouseLeft", key::kMouseLeft},
    {"MouseRight", key::kMouseRight},
    {"MouseMiddle", key::kMouseMiddle},
    {"MouseShiftLeft", key::kMouseShiftLeft},
    {"MouseCtrlLeft", key::kMouseCtrlLeft},
    {"MouseCtrlRight", key::kMouseCtrlRight},
};

// One PC key that a terminal sends as a sequence: its terminal forms and its BIOS codes plain and
// with Shift, Ctrl and Alt held (Alt wins over Ctrl, Ctrl over Shift, as the BIOS decides). 0 is
// "no key": the PC gives nothing for that combination.
//
// Forms, blank-separated: "OP" is SS3 P (also with a modifier digit, ESC O 5 P); "[P" is CSI P and
// CSI 1;m P; "11~" is CSI 11 ~ with its xterm modifier CSI 11;m ~ and rxvt's CSI 11 ^ (Ctrl),
// CSI 11 $ (Shift) and CSI 11 @ (Ctrl-Shift); "[[A" the Linux console's CSI [ A; "u13" the key
// code 13 of modifyOtherKeys (CSI 27;m;13 ~) and CSI 13;m u, and also the single byte 0Dh.
struct KeyRow {
  std::string_view forms;
  KeyCode plain, shift, ctrl, alt;
};

using namespace key;
using namespace keymod;

constexpr KeyRow kKeyTable[] = {
    // Function keys: SS3 and CSI 1;m letter (xterm, tmux), CSI n ~ (VT220, rxvt), CSI [ (console).
    {"OP [P 11~ [[A", F(1), ShiftF(1), CtrlF(1), AltF(1)},
    {"OQ [Q 12~ [[B", F(2), ShiftF(2), CtrlF(2), AltF(2)},
    {"OR [R 13~ [[C", F(3), ShiftF(3), CtrlF(3), AltF(3)},
    {"OS [S 14~ [[D", F(4), ShiftF(4), CtrlF(4), AltF(4)},
    {"15~ [[E", F(5), ShiftF(5), CtrlF(5), AltF(5)},
    {"17~", F(6), ShiftF(6), CtrlF(6), AltF(6)},
    {"18~", F(7), ShiftF(7), CtrlF(7), AltF(7)},
    {"19~", F(8), ShiftF(8), CtrlF(8), AltF(8)},
    {"20~", F(9), ShiftF(9), CtrlF(9), AltF(9)},
    {"21~", F(10), ShiftF(10), CtrlF(10), AltF(10)},
    // rxvt and the Linux console send Shift-F1..F10 as the keys F11..F20 (xterm's F11 and F12
    // therefore arrive as Shift-F1 and Shift-F2; the program has no F11 or F12).
    {"23~", ShiftF(1), ShiftF(1), CtrlF(1), AltF(1)},
    {"24~", ShiftF(2), ShiftF(2), CtrlF(2), AltF(2)},
    {"25~", ShiftF(3), ShiftF(3), CtrlF(3), AltF(3)},
    {"26~", ShiftF(4), ShiftF(4), CtrlF(4), AltF(4)},
    {"28~", ShiftF(5), ShiftF(5), CtrlF(5), AltF(5)},
    {"29~", ShiftF(6), ShiftF(6), CtrlF(6), AltF(6)},
    {"31~", ShiftF(7), ShiftF(7), CtrlF(7), AltF(7)},
    {"32~", ShiftF(8), ShiftF(8), CtrlF(8), AltF(8)},
    {"33~", ShiftF(9), ShiftF(9), CtrlF(9), AltF(9)},
    {"34~", ShiftF(10), ShiftF(10), CtrlF(10), AltF(10)},
    // The cursor block. Shift gives the plain code, as the BIOS does; Alt the enhanced keyboard's.
    {"[A OA", kUp, kUp, 0x8D00, 0x9800},
    {"[B OB", kDown, kDown, 0x9100, 0xA000},
    {"[C OC", kRight, kRight, kCtrlRight, 0x9D00},
    {"[D OD", kLeft, kLeft, kCtrlLeft, 0x9B00},
    {"[H OH 1~ 7~", kHome, kHome, kCtrlHome, 0x9700},
    {"[F OF 4~ 8~", kEnd, kEnd, kCtrlEnd, 0x9F00},
    {"5~", kPgUp, kPgUp, kCtrlPgUp, 0x9900},
    {"6~", kPgDn, kPgDn, kCtrlPgDn, 0xA100},
    {"2~", kIns, kIns, 0x9200, 0xA200},
    {"3~", kDel, kDel, 0x9300, 0xA300},
    {"[E OE [G", 0x4C00, 0x4C00, 0x8F00, 0},  // keypad 5 without NumLock
    {"[Z", kShiftTab, kShiftTab, 0x9400, 0xA500},
    // The keypad in application mode: grey keys, grey Enter, and the digits with NumLock on
    // (Shift gives the cursor key, as on a PC; Alt with a keypad digit types a character code).
    {"Ok", kGreyPlus, kGreyPlus, 0x9000, 0x4E00},
    {"Om", kGreyMinus, kGreyMinus, 0x8E00, 0x4A00},
    {"Oj", kGreyStar, kGreyStar, 0x9600, 0x3700},
    {"Oo", 0xE02F, 0xE02F, 0x9500, 0xA400},
    {"OM", kGreyEnter, kGreyEnter, 0xE00A, 0xA600},
    {"Op", 0x5230, kIns, 0x9200, 0},
    {"Oq", 0x4F31, kEnd, kCtrlEnd, 0},
    {"Or", 0x5032, kDown, 0x9100, 0},
    {"Os", 0x5133, kPgDn, kCtrlPgDn, 0},
    {"Ot", 0x4B34, kLeft, kCtrlLeft, 0},
    {"Ou", 0x4C35, 0x4C35, 0x8F00, 0},
    {"Ov", 0x4D36, kRight, kCtrlRight, 0},
    {"Ow", 0x4737, kHome, kCtrlHome, 0},
    {"Ox", 0x4838, kUp, 0x8D00, 0},
    {"Oy", 0x4939, kPgUp, kCtrlPgUp, 0},
    {"On", 0x532E, kDel, 0x9300, 0},
    // Keys that are single bytes unless the terminal reports their modifiers. Alt-Enter is a
    // second binding of Ctrl-Enter: many terminals cannot send Ctrl-Enter at all.
    {"u9", kTab, kShiftTab, 0x9400, 0xA500},
    {"u13", kEnter, kEnter, kCtrlEnter, kCtrlEnter},
    {"u27", kEsc, kEsc, kEsc, 0x0100},
    {"u127 u8", kBackspace, kBackspace, 0x0E7F, 0x0E00},
    {"u32", kSpace, kSpace, kSpace, kSpace},
};

const KeyRow* FindRow(std::string_view form) {
  for (const KeyRow& row : kKeyTable) {
    std::string_view forms = row.forms;
    while (!forms.empty()) {
      size_t blank = forms.find(' ');
      if (forms.substr(0, blank) == form) return &row;
      if (blank == std::string_view::npos) break;
      forms.remove_prefix(blank + 1);
    }
  }
  return nullptr;
}

KeyCode Pick(const KeyRow* row, int mods) {
  if (mods & (kAlt | kMeta)) return row->alt;
  if (mods & kCtrl) return row->ctrl;
  if (mods & kShift) return row->shift;
  return row->plain;
}

KeyCode FromRow(std::string_view form, int mods) {
  const KeyRow* row = FindRow(form);
  return row ? Pick(row, mods) : 0;
}

std::optional<int> FunctionKeyNumber(std::string_view s) {
  if (s.size() < 2 || s[0] != 'F') return std::nullopt;
  int n = 0;
  for (char c : s.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 10) return std::nullopt;
  return n;
}

}  // namespace

KeyCode KeyForChar(uint8_t ch) {
  switch (ch) {
    case 0x08:
      return key::kBackspace;
    case 0x09:
      return key::kTab;
    case 0x0A:
      return key::kCtrlEnter;
    case 0x0D:
      return key::kEnter;
    case 0x1B:
      return key::kEsc;
    case 0x7F:
      return 0x0E7F;  // Ctrl-Backspace
  }
  if (ch >= 0x01 && ch <= 0x1A) return MakeKey(kPrintableScan['a' + ch - 1 - 0x20], ch);
  if (ch == 0x1C) return 0x2B1C;  // Ctrl-backslash
  if (ch == 0x1D) return 0x1B1D;  // Ctrl-]
  if (ch == 0x1E) return 0x071E;  // Ctrl-^
  if (ch == 0x1F) return 0x0C1F;  // Ctrl-_
  if (ch >= 0x20 && ch <= 0x7E) return MakeKey(kPrintableScan[ch - 0x20], ch);
  return MakeKey(0, ch);
}

std::optional<KeyCode> KeyForSequence(std::string_view form, int mods) {
  const KeyRow* row = FindRow(form);
  if (!row) return std::nullopt;
  return Pick(row, mods);
}

KeyCode KeyForByte(uint8_t b) {
  switch (b) {
    case 0x08:
    case 0x7F:
      return FromRow("u127", 0);
    case 0x00:
      return 0x0300;  // Ctrl-Space and Ctrl-2 send NUL; the PC's Ctrl-2
  }
  return KeyForChar(b);
}

KeyCode AltCharKey(char ch) {
  if (ch == ' ') return FromRow("u32", kAlt);
  uint8_t scan = ScanOf(KeyForChar(static_cast<uint8_t>(ch)));
  if (scan >= 0x02 && scan <= 0x0D) return MakeKey(static_cast<uint8_t>(0x76 + scan), 0);  // top row
  return MakeKey(scan, 0);
}

KeyCode AltKeyForByte(uint8_t b) {
  switch (b) {
    case 0x09:
      return FromRow("u9", kAlt);
    case 0x0A:
    case 0x0D:
      return FromRow("u13", kAlt);
    case 0x08:
    case 0x7F:
      return FromRow("u127", kAlt);
    case 0x00:
      return AltCharKey('2');
  }
  if (b >= 0x01 && b <= 0x1A) return AltCharKey(static_cast<char>('a' + b - 1));  // Alt beats Ctrl
  if (b >= 0x20 && b < 0x7F) return AltCharKey(static_cast<char>(b));
  return 0;
}

KeyCode CtrlCharKey(char ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z')
    return MakeKey(ScanOf(KeyForChar(static_cast<uint8_t>(ch))), static_cast<uint8_t>(ch - '@'));
  switch (ch) {
    case '@':
    case '2':
      return 0x0300;
    case '6':
    case '^':
      return 0x071E;
    case '-':
    case '_':
      return 0x0C1F;
    case '[':
    case '{':
      return 0x1A1B;
    case '\\':
    case '|':
      return 0x2B1C;
    case ']':
    case '}':
      return 0x1B1D;
  }
  return 0;
}

char ShiftedUs(char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  static constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  static constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  size_t at = kPlain.find(ch);
  return at == std::string_view::npos ? ch : kShifted[at];
}

std::optional<KeyCode> AltKeyFor(char c) {
  if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  return AltCharKey(c);
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
  for (const auto& k : kNamedKeys)
    if (k.name == name) return k.code;
  if (auto n = FunctionKeyNumber(name)) return key::F(*n);
  auto prefixed = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (name.substr(0, prefix.size()) == prefix) return name.substr(prefix.size());
    return std::nullopt;
  };
  if (auto rest = prefixed("Shift-"))
    if (auto n = FunctionKeyNumber(*rest)) return key::ShiftF(*n);
  if (auto rest = prefixed("Ctrl-")) {
    if (auto n = FunctionKeyNumber(*rest)) return key::CtrlF(*n);
    // A PC gives Ctrl-M as 320Dh, Ctrl-I as 1709h: the letter's own scan code.
    if (rest->size() == 1 && std::isalpha(static_cast<unsigned char>((*rest)[0]))) return CtrlCharKey((*rest)[0]);
  }
  if (auto rest = prefixed("Alt-")) {
    if (auto n = FunctionKeyNumber(*rest)) return key::AltF(*n);
    if (rest->size() == 1) return AltKeyFor((*rest)[0]);
  }
  return std::nullopt;
}

std::string KeyName(KeyCode k) {
  for (const auto& n : kNamedKeys)
    if (n.code == k) return std::string(n.name);
  uint8_t scan = ScanOf(k), ch = CharOf(k);
  auto named = [](std::string_view prefix, int n) {
    std::string out(prefix);
    out += std::to_string(n);
    return out;
  };
  if (ch == 0) {
    if (scan >= 0x3B && scan <= 0x44) return named("F", scan - 0x3A);
    if (scan >= 0x54 && scan <= 0x5D) return named("Shift-F", scan - 0x53);
    if (scan >= 0x5E && scan <= 0x67) return named("Ctrl-F", scan - 0x5D);
    if (scan >= 0x68 && scan <= 0x71) return named("Alt-F", scan - 0x67);
    for (char c = 'A'; c <= 'Z'; ++c)
      if (AltKeyFor(c) == k) return std::string("Alt-") + c;
    for (char c = '0'; c <= '9'; ++c)
      if (AltKeyFor(c) == k) return std::string("Alt-") + c;
  } else if (ch >= 0x01 && ch <= 0x1A && scan == kPrintableScan['@' + ch - 0x20]) {
    return std::string("Ctrl-") + static_cast<char>('@' + ch);
  } else if (ch >= 0x21 && ch <= 0x7E && KeyForChar(ch) == k) {
    return std::string("'") + static_cast<char>(ch) + "'";
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04Xh", k);
  return buf;
}

}  // namespace pl
