#include "platform/term/key_decoder.h"

#include <array>

#include "platform/term/cp437.h"

namespace pl {
namespace {

constexpr char kEscChar = '\x1b';
// A sequence that grows past this without ending is garbage: dropped instead of waited for.
constexpr size_t kMaxSequence = 4096;

// Modifier bits as the terminals encode them: the parameter minus one.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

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
  if (!row) return 0;
  if (mods & (kAlt | kMeta)) return row->alt;
  if (mods & kCtrl) return row->ctrl;
  if (mods & kShift) return row->shift;
  return row->plain;
}

KeyCode FromRow(std::string_view form, int mods) {
  return Pick(FindRow(form), mods);
}

int ModBits(int param) {
  return param >= 2 ? param - 1 : 0;
}

// A byte the terminal sends for a key without Alt.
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

// Alt with a printable character: Alt-A 1E00h, Alt-1 7800h, Alt-- 8200h, Alt-[ 1A00h.
KeyCode AltCharKey(char ch) {
  if (ch == ' ') return FromRow("u32", kAlt);
  uint8_t scan = ScanOf(KeyForChar(static_cast<uint8_t>(ch)));
  if (scan >= 0x02 && scan <= 0x0D) return MakeKey(static_cast<uint8_t>(0x76 + scan), 0);  // top row
  return MakeKey(scan, 0);
}

// ESC followed by a byte below 80h: Alt and that key.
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

// Ctrl with a printable character, as modifyOtherKeys reports it: Ctrl-M 320Dh, Ctrl-I 1709h.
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

// The character Shift gives on a US keyboard, for terminals that report the unshifted key.
char ShiftedUs(char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  static constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  static constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  size_t at = kPlain.find(ch);
  return at == std::string_view::npos ? ch : kShifted[at];
}

// A key reported by its character code and modifiers (modifyOtherKeys, CSI u).
KeyCode OtherKey(long k, int mods) {
  if (k < 0) return 0;
  std::string form = "u";
  form += std::to_string(k);
  if (const KeyRow* row = FindRow(form)) return Pick(row, mods);
  if (k >= 0x20 && k < 0x7F) {
    char ch = static_cast<char>(k);
    if (mods & kShift) ch = ShiftedUs(ch);
    if (mods & (kAlt | kMeta)) return AltCharKey(ch);
    if (mods & kCtrl) return CtrlCharKey(ch);
    return KeyForChar(static_cast<uint8_t>(ch));
  }
  if (k < 0x20)
    return (mods & (kAlt | kMeta)) ? AltKeyForByte(static_cast<uint8_t>(k))
                                   : KeyForByte(static_cast<uint8_t>(k));
  if (mods & (kAlt | kMeta | kCtrl)) return 0;  // no PC key types a modified foreign character
  if (k >= 0xE000 && k <= 0xF8FF) return 0;     // private-use codes some terminals give keys
  auto c = UnicodeToCp437(static_cast<char32_t>(k));
  return c ? MakeKey(0, *c) : 0;
}

enum class Utf8 { Complete, Incomplete, Invalid };

// Reads one UTF-8 character at `at`: its code point and length.
Utf8 ReadUtf8(std::string_view s, size_t at, char32_t& cp, size_t& len) {
  auto b0 = static_cast<uint8_t>(s[at]);
  int extra;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return Utf8::Invalid;
  }
  for (int i = 1; i <= extra; ++i) {
    if (at + static_cast<size_t>(i) >= s.size()) return Utf8::Incomplete;
    auto b = static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) return Utf8::Invalid;
    cp = cp << 6 | (b & 0x3F);
  }
  len = static_cast<size_t>(extra) + 1;
  // Overlong forms and surrogates are not characters.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return Utf8::Invalid;
  return Utf8::Complete;
}

struct Params {
  std::vector<long> values;  // the first sub-parameter of each; -1 where it was left out
  long At(size_t i, long dflt) const { return i < values.size() && values[i] >= 0 ? values[i] : dflt; }
};

Params ParseParams(std::string_view text) {
  Params p;
  long value = -1;
  bool sub = false;  // inside a ':' sub-parameter, which we skip
  for (char c : text) {
    if (c == ';') {
      p.values.push_back(value);
      value = -1;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 0x10FFFF) value = 0x10FFFF + 1;
    }
  }
  if (!text.empty()) p.values.push_back(value);
  return p;
}

}  // namespace

struct KeyDecoder::Step {
  bool needMore = false;
  size_t used = 0;
  std::optional<DecodedKey> key;

  static Step More() { return {true, 0, std::nullopt}; }
  static Step Done(size_t used, KeyCode code = 0) {
    Step s{false, used, std::nullopt};
    if (code) s.key = DecodedKey{code, {}};
    return s;
  }
  static Step Done(size_t used, std::optional<DecodedKey> key) { return {false, used, key}; }
};

std::vector<DecodedKey> KeyDecoder::Decode(std::string_view bytes, int64_t nowMs) {
  std::vector<DecodedKey> out;
  if (auto d = Deadline(); d && nowMs >= *d) out = Expire(nowMs);
  if (bytes.empty()) return out;
  if (buf_.empty()) since_ = nowMs;
  lastByte_ = nowMs;
  buf_.append(bytes);
  Parse(out, false);
  return out;
}

std::vector<DecodedKey> KeyDecoder::Expire(int64_t nowMs) {
  std::vector<DecodedKey> out;
  auto d = Deadline();
  if (!d || nowMs < *d) return out;
  if (inPaste_) {
    // The end of the paste never came: what waits is part of a lost marker.
    inPaste_ = false;
    buf_.clear();
    return out;
  }
  Parse(out, true);
  return out;
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (inPaste_) return lastByte_ + kPasteSilenceMs;
  if (buf_.empty()) return std::nullopt;
  // Only an ESC that may still be a key of its own waits the short delay.
  static constexpr std::array<std::string_view, 6> kShort = {"\x1b",  "\x1b\x1b",  "\x1b[",
                                                             "\x1bO", "\x1b\x1b[", "\x1b\x1bO"};
  for (std::string_view s : kShort)
    if (buf_ == s) return since_ + kEscDelayMs;
  return since_ + kStalledSequenceMs;
}

void KeyDecoder::Parse(std::vector<DecodedKey>& out, bool expired) {
  size_t at = 0;
  while (at < buf_.size()) {
    Step s = ParseOne(at, expired);
    if (s.needMore) break;
    if (s.key) out.push_back(*s.key);
    at += s.used;
  }
  if (at > 0) {
    buf_.erase(0, at);
    since_ = lastByte_;  // what still waits came with the latest bytes
  }
}

KeyDecoder::Step KeyDecoder::ParseOne(size_t at, bool expired) {
  if (inPaste_) return ParsePaste(at, expired);
  if (buf_[at] == kEscChar) return ParseEscape(at, expired);
  return ParseText(at, expired, false);
}

KeyDecoder::Step KeyDecoder::ParseEscape(size_t at, bool expired) {
  size_t n = buf_.size() - at;
  if (n == 1) return expired ? Step::Done(1, kEsc) : Step::More();
  char b1 = buf_[at + 1];
  if (b1 == '[' || b1 == 'O') {
    Step s = ParseSequence(at, false);
    if (!s.needMore || !expired) return s;
    if (n == 2) return Step::Done(2, AltCharKey(b1));  // Alt-[ or Alt-O typed on their own
    return Step::Done(n);                              // a sequence that never ended
  }
  if (b1 == kEscChar) {
    if (n == 2) return expired ? Step::Done(1, kEsc) : Step::More();
    char b2 = buf_[at + 2];
    if (b2 == '[' || b2 == 'O') {
      // ESC before a whole key sequence: Alt and that key.
      Step s = ParseSequence(at + 1, true);
      if (!s.needMore) {
        s.used += 1;
        return s;
      }
      if (!expired) return s;
    }
    return Step::Done(1, kEsc);  // the first ESC was the Esc key; the second starts anew
  }
  Step s = ParseText(at + 1, expired, true);
  if (!s.needMore) s.used += 1;
  return s;
}

KeyDecoder::Step KeyDecoder::ParseSequence(size_t at, bool alt) {
  return buf_[at + 1] == '[' ? ParseCsi(at, alt) : ParseSs3(at, alt);
}

KeyDecoder::Step KeyDecoder::ParseSs3(size_t at, bool alt) {
  size_t i = at + 2;
  long modParam = 0;
  while (i < buf_.size() && buf_[i] >= '0' && buf_[i] <= '9') {
    modParam = modParam * 10 + (buf_[i] - '0');
    if (++i - at > kMaxSequence) return Step::Done(i - at);
  }
  if (i >= buf_.size()) return Step::More();
  char f = buf_[i];
  if (f < 0x40 || f > 0x7E) return Step::Done(i - at);  // not a sequence after all
  int mods = ModBits(static_cast<int>(modParam)) | (alt ? kAlt : 0);
  if (f >= 'a' && f <= 'd') {  // rxvt's Ctrl-arrows
    mods |= kCtrl;
    f = static_cast<char>(f - 'a' + 'A');
  }
  return Step::Done(i + 1 - at, FromRow(std::string{'O', f}, mods));
}

KeyDecoder::Step KeyDecoder::ParseCsi(size_t at, bool alt) {
  size_t i = at + 2;
  if (i >= buf_.size()) return Step::More();
  char c = buf_[i];
  if (c == '[') {  // the Linux console's F1..F5
    if (i + 1 >= buf_.size()) return Step::More();
    return Step::Done(i + 2 - at, FromRow(std::string{'[', '[', buf_[i + 1]}, alt ? kAlt : 0));
  }
  if (c == 'M') return ParseMouseX10(at);
  if (c == '<') return ParseMouseSgr(at, i + 1);

  size_t p0 = i;
  while (i < buf_.size() && buf_[i] >= 0x30 && buf_[i] <= 0x3F) ++i;
  size_t p1 = i;
  // rxvt ends its Shift forms with '$', which the general form would take for an intermediate.
  bool rxvtShift = i < buf_.size() && buf_[i] == '$' && p1 > p0;
  if (!rxvtShift)
    while (i < buf_.size() && buf_[i] >= 0x20 && buf_[i] <= 0x2F) ++i;
  if (i - at > kMaxSequence) return Step::Done(i - at);
  if (i >= buf_.size()) return Step::More();
  char f = buf_[i];
  if (!rxvtShift && (f < 0x40 || f > 0x7E)) return Step::Done(i - at);  // broken off: dropped
  size_t used = i + 1 - at;
  if (p1 < i) return Step::Done(used);  // intermediate bytes: no key sends those
  std::string_view text(buf_.data() + p0, p1 - p0);
  if (!text.empty() && text[0] >= 0x3C) return Step::Done(used);  // a private report, not a key
  Params p = ParseParams(text);
  int mods = alt ? kAlt : 0;

  if (f == '~' || f == '^' || f == '$' || f == '@') {
    long n = p.At(0, -1);
    if (f == '~') {
      if (n == 200) {
        inPaste_ = true;
        pasteAfterCr_ = false;
        return Step::Done(used);
      }
      if (n == 201) return Step::Done(used);
      if (n == 27)
        return Step::Done(used, OtherKey(p.At(2, -1), ModBits(static_cast<int>(p.At(1, 1))) | mods));
    }
    mods |= ModBits(static_cast<int>(p.At(1, 1)));
    if (f == '^') mods |= kCtrl;
    if (f == '$') mods |= kShift;
    if (f == '@') mods |= kCtrl | kShift;
    if (n < 0) return Step::Done(used);
    return Step::Done(used, FromRow(std::to_string(n) + "~", mods));
  }
  if (f == 'u') return Step::Done(used, OtherKey(p.At(0, -1), ModBits(static_cast<int>(p.At(1, 1))) | mods));
  if (f == 'M' && p.values.size() == 3) {  // rxvt-unicode's decimal mouse report (1015)
    auto key = MouseButton(static_cast<int>(p.At(0, 0)) - 32, true, static_cast<int>(p.At(1, 0)),
                           static_cast<int>(p.At(2, 0)));
    return Step::Done(used, key);
  }
  if (p.values.size() > 2 || p.At(0, 1) != 1) return Step::Done(used);
  mods |= ModBits(static_cast<int>(p.At(1, 1)));
  if (f >= 'a' && f <= 'd') {  // rxvt's Shift-arrows
    mods |= kShift;
    f = static_cast<char>(f - 'a' + 'A');
  }
  return Step::Done(used, FromRow(std::string{'[', f}, mods));
}

KeyDecoder::Step KeyDecoder::ParseMouseSgr(size_t at, size_t i) {
  size_t start = i;
  while (i < buf_.size() && ((buf_[i] >= '0' && buf_[i] <= '9') || buf_[i] == ';')) {
    if (++i - at > kMaxSequence) return Step::Done(i - at);
  }
  if (i >= buf_.size()) return Step::More();
  char f = buf_[i];
  if (f != 'M' && f != 'm') return Step::Done(f >= 0x40 && f <= 0x7E ? i + 1 - at : i - at);
  Params p = ParseParams(std::string_view(buf_.data() + start, i - start));
  size_t used = i + 1 - at;
  if (p.values.size() != 3) return Step::Done(used);
  int b = static_cast<int>(p.At(0, 0));
  int col = static_cast<int>(p.At(1, 0)), row = static_cast<int>(p.At(2, 0));
  return Step::Done(used, MouseButton(b, f == 'M', col, row));
}

KeyDecoder::Step KeyDecoder::ParseMouseX10(size_t at) {
  if (buf_.size() - at < 6) return Step::More();
  auto byte = [&](size_t k) { return static_cast<uint8_t>(buf_[at + k]) - 32; };
  return Step::Done(6, MouseButton(byte(3), true, byte(4), byte(5)));
}

std::optional<DecodedKey> KeyDecoder::MouseButton(int b, bool press, int col, int row) {
  if (b < 0 || (b & 32) || (b & 128)) return std::nullopt;  // motion, extra buttons
  if (b & 64) {                                             // the wheel: one cursor key a notch
    if (!press) return std::nullopt;
    if ((b & 3) == 0) return DecodedKey{kUp, {}};
    if ((b & 3) == 1) return DecodedKey{kDown, {}};
    return std::nullopt;
  }
  int button = b & 3;
  bool shift = b & 4, ctrl = b & 16;
  if (button == 3) {  // the X10 form's release, of whichever button
    leftDown_ = rightDown_ = false;
    return std::nullopt;
  }
  if (!press) {
    if (button == 0) leftDown_ = false;
    if (button == 2) rightDown_ = false;
    return std::nullopt;
  }
  KeyCode code;
  if (button == 1) {
    code = kMouseMiddle;
  } else if (button == 0) {
    code = ctrl ? kMouseCtrlLeft : shift ? kMouseShiftLeft : rightDown_ ? kMouseMiddle : kMouseLeft;
    leftDown_ = true;
  } else {
    code = ctrl ? kMouseCtrlRight : leftDown_ ? kMouseMiddle : kMouseRight;
    rightDown_ = true;
  }
  return DecodedKey{code, {col, row}};
}

KeyDecoder::Step KeyDecoder::ParseText(size_t at, bool expired, bool alt) {
  auto b = static_cast<uint8_t>(buf_[at]);
  if (b < 0x80) return Step::Done(1, alt ? AltKeyForByte(b) : KeyForByte(b));
  char32_t cp = b;
  size_t len = 1;
  if (utf8_) {
    switch (ReadUtf8(buf_, at, cp, len)) {
      case Utf8::Incomplete:
        return expired ? Step::Done(buf_.size() - at) : Step::More();
      case Utf8::Invalid:
        return Step::Done(1);
      case Utf8::Complete:
        break;
    }
  } else if (b < 0xA0) {
    return Step::Done(1);  // C1 control bytes of an 8-bit terminal
  }
  if (alt) return Step::Done(len);  // Alt with a foreign character: no such PC key
  auto c = UnicodeToCp437(cp);
  return Step::Done(len, c ? MakeKey(0, *c) : KeyCode{0});
}

KeyDecoder::Step KeyDecoder::ParsePaste(size_t at, bool expired) {
  static constexpr std::string_view kEnd = "\x1b[201~";
  std::string_view rest(buf_.data() + at, buf_.size() - at);
  auto b = static_cast<uint8_t>(rest[0]);
  bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = b == '\r';
  if (b == 0x1B) {
    if (rest.substr(0, kEnd.size()) == kEnd) {
      inPaste_ = false;
      return Step::Done(kEnd.size());
    }
    if (rest.size() < kEnd.size() && kEnd.substr(0, rest.size()) == rest)
      return expired ? Step::Done(rest.size()) : Step::More();
    return Step::Done(1);
  }
  // Pasted text is typed: line ends are Enter (CR LF once), Tab stays, other control bytes go.
  if (b == '\r') return Step::Done(1, kEnter);
  if (b == '\n') return Step::Done(1, afterCr ? KeyCode{0} : kEnter);
  if (b == '\t') return Step::Done(1, kTab);
  if (b < 0x20 || b == 0x7F) return Step::Done(1);
  return ParseText(at, expired, false);
}

}  // namespace pl
