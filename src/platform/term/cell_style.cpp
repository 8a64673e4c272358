#include "platform/term/cell_style.h"

namespace pl {

int AnsiColourOf(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7] + (pc & 8);
}

CellStyle StyleForAttr(uint8_t attr, ColourDepth depth) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  bool blink = attr & 0x80;
  CellStyle s;
  switch (depth) {
    case ColourDepth::Sixteen:
      s.fg = AnsiColourOf(fg);
      s.bg = AnsiColourOf(bg) + (blink ? 8 : 0);
      break;
    case ColourDepth::Eight:
      s.fg = AnsiColourOf(fg & 7);
      s.bg = AnsiColourOf(bg);
      s.bold = fg & 8;
      break;
    case ColourDepth::Mono: {
      int low = fg & 7;
      if (low == 0 && bg == 0) {
        s.hidden = true;
      } else if (bg == 7 || (low == 0 && bg != 0)) {
        // Dark letters on a lit background are reverse video; the monochrome display knew only
        // 70h, the other backgrounds are read the same way so that no text disappears.
        s.reverse = true;
      } else {
        s.underline = low == 1 && bg == 0;
        s.bold = fg & 8;
      }
      break;
    }
  }
  return s;
}

}  // namespace pl
