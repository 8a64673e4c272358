// How a PC text attribute looks on a terminal: the 16 PC colours in PC order (1 blue, 4 red) turned
// into the terminal's ANSI colours, bold for bright foregrounds where only 8 colours exist, the
// blink bit as a bright background where the terminal has one, and the monochrome display's rules
// (07h normal, 0Fh bold, 70h reverse, 01h underline) where there are no colours.
#pragma once

#include <cstdint>

namespace pl {

enum class ColourDepth { Mono, Eight, Sixteen };

struct CellStyle {
  int fg = -1;  // ANSI colour 0..15; -1 is the terminal's own colour (monochrome)
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool hidden = false;  // drawn as a blank: black on black, as the monochrome display hid it
  bool operator==(const CellStyle&) const = default;
};

// The ANSI colour number (0..15) of a PC colour (0..15): 1 blue is ANSI 4, 4 red is ANSI 1,
// 6 brown is ANSI 3, 9 light blue is ANSI 12.
int AnsiColourOf(int pcColour);

CellStyle StyleForAttr(uint8_t attr, ColourDepth depth);

}  // namespace pl
