#include <gtest/gtest.h>

#include "platform/term/cp437.h"

namespace pl {
namespace {

TEST(Cp437, EveryGlyphTypedBackGivesItsByte) {
  for (int b = 1; b < 256; ++b) {
    auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back) << b;
    EXPECT_EQ(*back, b) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);  // not 00h, which shows as a blank too
  EXPECT_EQ(UnicodeToCp437(U'\u00e9'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'\u03b2'), 0xE1);  // beta, drawn like the sharp s
  EXPECT_FALSE(UnicodeToCp437(U'\u20ac'));     // the euro sign came later
  EXPECT_FALSE(UnicodeToCp437(U'\U0001F600'));
}

TEST(Cp437, PlainTerminalsGetAsciiAndLineShapes) {
  for (int b = 0; b < 256; ++b) {
    char c = Cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(c, b);
    }
  }
  EXPECT_EQ(Cp437ToAscii(0x82), 'e');
  EXPECT_EQ(Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(Cp437ToAscii(0xCD), '=');
  EXPECT_EQ(Cp437ToAscii(0xC4), '-');
  EXPECT_EQ(Cp437ToAscii(0xBA), '|');
  EXPECT_EQ(Cp437ToAscii(0xDB), '#');

  // Single and double frames take the same line shapes.
  EXPECT_EQ(LineGlyphFor(0xC9), LineGlyph::UlCorner);
  EXPECT_EQ(LineGlyphFor(0xDA), LineGlyph::UlCorner);
  EXPECT_EQ(LineGlyphFor(0xBC), LineGlyph::LrCorner);
  EXPECT_EQ(LineGlyphFor(0xCD), LineGlyph::HLine);
  EXPECT_EQ(LineGlyphFor(0xB3), LineGlyph::VLine);
  EXPECT_EQ(LineGlyphFor(0xCE), LineGlyph::Plus);
  EXPECT_EQ(LineGlyphFor(0xB1), LineGlyph::Board);
  EXPECT_EQ(LineGlyphFor(0x18), LineGlyph::UArrow);
  EXPECT_EQ(LineGlyphFor('A'), LineGlyph::None);
  // Every box-drawing byte has a shape.
  for (int b = 0xB3; b <= 0xDA; ++b) EXPECT_NE(LineGlyphFor(static_cast<uint8_t>(b)), LineGlyph::None) << b;
}

TEST(Cp437, Utf8TextAsCp437) {
  EXPECT_EQ(Utf8ToCp437("caf\u00e9 \u2502"), "caf\x82 \xb3");
  EXPECT_EQ(Utf8ToCp437("\u20ac"), "?");                 // a character the screen cannot show
  EXPECT_EQ(Utf8ToCp437("\x82\xb3 ok"), "\x82\xb3 ok");  // already CP437: no UTF-8, kept
  EXPECT_EQ(Utf8ToCp437("\xe2\x94"), "\xe2\x94");        // cut short at the end
  EXPECT_EQ(Utf8ToCp437("\xc0\xaf"), "\xc0\xaf");        // an overlong form is no character
}

}  // namespace
}  // namespace pl
