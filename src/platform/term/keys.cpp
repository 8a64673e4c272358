#include "platform/term/keys.h"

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

std::optional<KeyCode> AltKeyFor(char c) {
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z') return MakeKey(kPrintableScan[u - 0x20], 0);
  if (u >= '1' && u <= '9') return MakeKey(static_cast<uint8_t>(0x78 + (u - '1')), 0);
  if (u == '0') return MakeKey(0x81, 0);
  return std::nullopt;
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
    if (rest->size() == 1 && std::isalpha(static_cast<unsigned char>((*rest)[0]))) {
      auto upper = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>((*rest)[0])));
      return MakeKey(kPrintableScan[upper - 0x20], static_cast<uint8_t>(upper - '@'));
    }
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
