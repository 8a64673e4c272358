#include "platform/term/key_decoder.h"

#include <array>

#include "platform/term/cp437.h"

namespace pl {
namespace {

constexpr char kEscChar = '\x1b';
// A sequence that grows past this without ending is garbage: dropped instead of waited for.
constexpr size_t kMaxSequence = 4096;

// The modifier bits of a terminal's modifier parameter: the parameter minus one.
int ModBits(int param) {
  return param >= 2 ? param - 1 : 0;
}

using namespace key;
using namespace keymod;

// The table row of a form, or 0 when no row has it or the PC gives no key for that combination.
KeyCode FromRow(std::string_view form, int mods) {
  return KeyForSequence(form, mods).value_or(0);
}

// A key reported by its character code and modifiers (modifyOtherKeys, CSI u).
KeyCode OtherKey(long k, int mods) {
  if (k < 0) return 0;
  std::string form = "u";
  form += std::to_string(k);
  if (auto row = KeyForSequence(form, mods)) return *row;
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
  now_ = nowMs;
  buf_.append(bytes);
  Parse(out, false);
  return out;
}

std::vector<DecodedKey> KeyDecoder::Expire(int64_t nowMs) {
  now_ = nowMs;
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
  DecodedKey k{code, {col, row}};
  if (code == kMouseLeft) {
    k.doubleClick = lastClickMs_ && now_ - *lastClickMs_ <= kDoubleClickMs && lastClickAt_ == k.mouse;
    if (k.doubleClick) {
      lastClickMs_.reset();
    } else {
      lastClickMs_ = now_;
      lastClickAt_ = k.mouse;
    }
  } else {
    lastClickMs_.reset();
  }
  return k;
}

KeyDecoder::Step KeyDecoder::ParseText(size_t at, bool expired, bool alt) {
  auto b = static_cast<uint8_t>(buf_[at]);
  if (b < 0x80) return Step::Done(1, alt ? AltKeyForByte(b) : KeyForByte(b));
  char32_t cp = b;
  size_t len = 1;
  if (utf8_) {
    switch (ReadUtf8(buf_, at, cp, len)) {
      case Utf8Read::Incomplete:
        return expired ? Step::Done(buf_.size() - at) : Step::More();
      case Utf8Read::Invalid:
        return Step::Done(1);
      case Utf8Read::Complete:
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
