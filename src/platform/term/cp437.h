// Code page 437, the character set of the PC's text screen, as Unicode: one table for every byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pl {

// The Unicode character drawn for a CP437 byte: 01h is U+263A (smiling face), 04h U+2666 (diamond),
// B3h U+2502 (box line), 00h a blank.
char32_t Cp437ToUnicode(uint8_t byte);
// A CP437 string as UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// One character as UTF-8.
std::string Utf8Of(char32_t c);

// The CP437 byte that shows a Unicode character, for typed and pasted text: U+00E9 gives 82h,
// U+2502 gives B3h, U+0020 gives 20h (not 00h), U+00A0 gives FFh. Nothing for characters CP437 lacks.
std::optional<uint8_t> UnicodeToCp437(char32_t c);

// One UTF-8 character at `at` of `s`: its code point and length when Complete. Incomplete: `s` ends
// inside it; Invalid: no character (a bad byte, an overlong form, a surrogate).
enum class Utf8Read { Complete, Incomplete, Invalid };
Utf8Read ReadUtf8(std::string_view s, size_t at, char32_t& cp, size_t& len);
// UTF-8 text as CP437: characters the screen cannot show become "?"; bytes that are no UTF-8 are
// taken as CP437 already, so that old text still reads.
std::string Utf8ToCp437(std::string_view text);

// An ASCII stand-in for a CP437 byte, for terminals that cannot show Unicode: letters lose their
// accents, box lines become + - | =, shades and blocks #.
char Cp437ToAscii(uint8_t byte);

// The shapes of the terminal's own line-drawing set that can stand in for CP437 glyphs (double and
// single lines alike map to the single-line shape).
enum class LineGlyph {
  None,
  VLine,
  HLine,
  UlCorner,
  UrCorner,
  LlCorner,
  LrCorner,
  LTee,
  RTee,
  TTee,
  BTee,
  Plus,
  Board,
  Block,
  Diamond,
  Degree,
  PlusMinus,
  Bullet,
  LessEqual,
  GreaterEqual,
  Pi,
  Sterling,
  UArrow,
  DArrow,
  LArrow,
  RArrow,
};
LineGlyph LineGlyphFor(uint8_t byte);

}  // namespace pl
