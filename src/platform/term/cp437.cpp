/*
 * Converts text between CP437 and Unicode or UTF-8, and gives substitutes for terminals that
 * cannot show Unicode. One table indexed by the byte serves the way out; the way back searches a
 * sorted copy of it, built on first use. UTF-8 input is decoded one character at a time and then
 * looked up in that copy. For plain terminals a byte maps either to a line-drawing glyph or to a
 * single ASCII character, so columns stay aligned.
 */
#include "platform/term/cp437.h"

#include <algorithm>
#include <array>

namespace pl {
namespace {

// Bytes below 20h stand for their screen pictures, not for control characters: 0Ah is the glyph
// 25D9h, not a line feed.
constexpr std::array<char16_t, 256> kCp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20h
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28h
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30h
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38h
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40h
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48h
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50h
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58h
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60h
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68h
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70h
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78h
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

// Row by row, 16 bytes each: the ASCII a plain terminal shows for 00h..FFh.
constexpr char kAscii[257] =
    " oo******oo*****"    // 00h
    "><|!PS_|^v><L-^v"    // 10h
    " !\"#$%&'()*+,-./"   // 20h
    "0123456789:;<=>?"    // 30h
    "@ABCDEFGHIJKLMNO"    // 40h
    "PQRSTUVWXYZ[\\]^_"   // 50h
    "`abcdefghijklmno"    // 60h
    "pqrstuvwxyz{|}~^"    // 70h
    "CueaaaaceeeiiiAA"    // 80h
    "EaAooouuyOUcLYPf"    // 90h
    "aiounNao?--\?\?!<>"  // A0h
    "###|++++++|+++++"    // B0h
    "++++-++++++++=++"    // C0h
    "+++++++++++#####"    // D0h
    "aBGpSsutFTOd8fen"    // E0h
    "=+><()/~o..vn2# ";   // F0h
static_assert(sizeof kAscii == 257);

// The table turned round, sorted by code and then by byte so that it can be searched by halving.
struct Reverse {
  std::array<std::pair<char32_t, uint8_t>, 256> byCode{};
  Reverse() {
    for (int b = 0; b < 256; ++b)
      byCode[static_cast<size_t>(b)] = {Cp437ToUnicode(static_cast<uint8_t>(b)), b};
    // Left as it was, the pair for 00h would sort ahead of the one for 20h, and a looked-up blank
    // would come back as a zero byte.
    byCode[0] = {0x0020, 0x20};  // 00h shows as a blank too; a typed blank is 20h
    std::sort(byCode.begin(), byCode.end());
  }
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kCp437[byte]; }

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Line ends in the text come out as glyphs too, so split it into lines beforehand. The reservation
// is only a starting size, since one byte can become three.
std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char ch : text) out += Utf8Of(Cp437ToUnicode(ch));
  return out;
}
// Control codes such as line feed have no entry and give nothing; callers must deal with them
// first. For example, 00E9h gives 82h.
std::optional<uint8_t> UnicodeToCp437(char32_t c) {
  static const Reverse reverse;
  // Look-alikes that keyboards and other code pages give for characters CP437 has.
  switch (c) {
    case 0x03B2:  // Greek beta for the sharp s that CP437 draws alike
      return 0xE1;
    case 0x2126:  // ohm sign
      return 0xEA;
  }
  // Byte 0 in the probe sorts before any entry with the same code, so the search lands on the
  // first of them.
  auto it =
      std::lower_bound(reverse.byCode.begin(), reverse.byCode.end(), std::pair<char32_t, uint8_t>{c, 0});
  if (it == reverse.byCode.end() || it->first != c) return std::nullopt;
  return it->second;
}

char Cp437ToAscii(uint8_t byte) {
  return kAscii[byte];
}

// Single, double and mixed lines fold into one shape, because the terminal's set has one line
// weight: C9h and DAh both become the upper left corner. Letters, digits and whatever else is not
// listed give None.
LineGlyph LineGlyphFor(uint8_t b) {
  using G = LineGlyph;
  switch (b) {
    case 0xB3:
    case 0xBA:
      return G::VLine;
    case 0xC4:
    case 0xCD:
      return G::HLine;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return G::UlCorner;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return G::UrCorner;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return G::LlCorner;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return G::LrCorner;
    case 0xC3:
    case 0xC6:
    case 0xC7:
    case 0xCC:
      return G::LTee;
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB9:
      return G::RTee;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return G::TTee;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return G::BTee;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return G::Plus;
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return G::Board;
    case 0xDB:
    // Half blocks and the small square become a full block, as the set has no partial ones.
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
      return G::Block;
    case 0x04:
      return G::Diamond;
    case 0xF8:
      return G::Degree;
    case 0xF1:
      return G::PlusMinus;
    case 0x07:
    case 0xF9:
    case 0xFA:
      return G::Bullet;
    case 0xF3:
      return G::LessEqual;
    case 0xF2:
      return G::GreaterEqual;
    case 0xE3:
      return G::Pi;
    case 0x9C:
      return G::Sterling;
    case 0x18:
    // The solid triangles share the arrows' glyphs, here and in the three directions below.
    case 0x1E:
      return G::UArrow;
    case 0x19:
    case 0x1F:
      return G::DArrow;
    case 0x1B:
    case 0x11:
      return G::LArrow;
    case 0x1A:
    case 0x10:
      return G::RArrow;
  }
  return G::None;
}

// Decodes the character at `at`, which must lie inside `s`. A byte below 80h is reported as
// Invalid, so callers handle ASCII themselves. `cp` and `len` are to be used only on Complete, as
// a failed read may have changed them.
Utf8Read ReadUtf8(std::string_view s, size_t at, char32_t& cp, size_t& len) {
  auto b0 = static_cast<uint8_t>(s[at]);
  int extra;
  // C0h and C1h could only begin overlong forms, and lead bytes above F4h would pass 10FFFFh.
  // Starting at C2h also means two-byte forms need no overlong check later.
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
    return Utf8Read::Invalid;
  }
  for (int i = 1; i <= extra; ++i) {
    // Checked byte by byte, so E2 94 at the end of the text is Incomplete, while E2 followed by 41
    // is Invalid at once.
    if (at + static_cast<size_t>(i) >= s.size()) return Utf8Read::Incomplete;
    auto b = static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) return Utf8Read::Invalid;
    // Each step adds six bits: E2 94 82 goes from 2h to 94h to 2502h.
    cp = cp << 6 | (b & 0x3F);
  }
  len = static_cast<size_t>(extra) + 1;
  // Overlong forms and surrogates are not characters.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return Utf8Read::Invalid;
  return Utf8Read::Complete;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t len = 1;
    // ASCII is copied before any lookup, which keeps line ends and tabs intact. A byte that starts
    // no complete character is copied too, so a lone 82h stays 82h.
    if (static_cast<uint8_t>(text[i]) < 0x80 || ReadUtf8(text, i, cp, len) != Utf8Read::Complete) {
      out.push_back(text[i]);
      // Moves on by one byte, not by `len`, which a rejected overlong form may already have set.
      ++i;
      continue;
    }
    auto b = UnicodeToCp437(cp);
    // A valid character that CP437 lacks, such as the euro sign, becomes one question mark however
    // many bytes it took.
    out.push_back(b ? static_cast<char>(*b) : '?');
    i += len;
  }
  return out;
}

}  // namespace pl
