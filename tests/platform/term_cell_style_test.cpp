#include <gtest/gtest.h>

#include "platform/term/cell_style.h"
#include "platform/term/display_type.h"

namespace pl {
namespace {

TEST(CellStyle, PcColoursInPcOrder) {
  // PC order: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, +8 bright.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColourOf(pc), ansi[pc]) << pc;

  struct {
    uint8_t attr;
    ColourDepth depth;
    CellStyle style;
  } cases[] = {
      {0x1F, ColourDepth::Sixteen, {15, 4}},     // white on blue
      {0x4E, ColourDepth::Sixteen, {11, 1}},     // yellow on red
      {0x9F, ColourDepth::Sixteen, {15, 12}},    // blink: a bright background
      {0x1F, ColourDepth::Eight, {7, 4, true}},  // bright: bold
      {0x9F, ColourDepth::Eight, {7, 4, true}},  // blink: the plain background
      {0x07, ColourDepth::Eight, {7, 0}},
      {0x07, ColourDepth::Mono, {}},                                   // normal
      {0x0F, ColourDepth::Mono, {-1, -1, true}},                       // bold
      {0x70, ColourDepth::Mono, {-1, -1, false, true}},                // reverse
      {0x01, ColourDepth::Mono, {-1, -1, false, false, true}},         // underline
      {0x09, ColourDepth::Mono, {-1, -1, true, false, true}},          // bright underline
      {0x00, ColourDepth::Mono, {-1, -1, false, false, false, true}},  // not shown
      {0x30, ColourDepth::Mono, {-1, -1, false, true}},                // dark on a lit background: reverse
      {0x1E, ColourDepth::Mono, {-1, -1, true}},                       // colour attributes by the same rules
      {0x87, ColourDepth::Mono, {}},                                   // blink ignored
  };
  for (const auto& c : cases) EXPECT_EQ(StyleForAttr(c.attr, c.depth), c.style) << std::hex << int(c.attr);
}

TEST(DisplayType, FromColoursAndLines) {
  EXPECT_EQ(DisplayInfoFor(false, 25).type, 0);
  EXPECT_EQ(DisplayInfoFor(false, 25).videoMode, 7);
  EXPECT_EQ(DisplayInfoFor(false, 45).type, 0);
  EXPECT_EQ(DisplayInfoFor(true, 25).type, 4);
  EXPECT_EQ(DisplayInfoFor(true, 25).videoMode, 3);
  EXPECT_EQ(DisplayInfoFor(true, 42).type, 4);
  EXPECT_EQ(DisplayInfoFor(true, 43).type, 3);
  EXPECT_EQ(DisplayInfoFor(true, 49).type, 3);
  EXPECT_EQ(DisplayInfoFor(true, 50).type, 4);
  EXPECT_EQ(DisplayInfoFor(true, 60).terminalLines, 60);
  EXPECT_FALSE(DisplayInfoFor(true, 25).inColorCard);
}

}  // namespace
}  // namespace pl
