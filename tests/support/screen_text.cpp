/*
 * Reads screen cells and turns their CP437 codes into UTF-8 text or their attributes into hex; the
 * row and dump functions build on TextAt.
 */
#include "support/screen_text.h"

#include <cstdio>

#include "platform/term/cp437.h"

namespace pl::test {

std::string TextAt(const Screen& screen, int row, int col, int len) {
  std::string out;
  // Columns past the right edge are left out: col 79 with len 5 on 80 columns gives two
  // characters.
  for (int c = col; c < col + len && c <= screen.Cols(); ++c)
    out += Utf8Of(Cp437ToUnicode(screen.At(row, c).ch));
  return out;
}

std::string RowText(const Screen& screen, int row) {
  return TextAt(screen, row, 1, screen.Cols());
}

uint8_t AttrAt(const Screen& screen, int row, int col) {
  return screen.At(row, col).attr;
}

std::string ScreenDump(const Screen& screen, bool withAttributes) {
  std::string out;
  char num[16];
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::snprintf(num, sizeof num, "%2d|", row);
    out += num + RowText(screen, row) + "|\n";
    if (withAttributes) {
      out += "  |";
      // Two hex digits fill two columns, so taking every second cell puts each attribute under its
      // own column.
      for (int col = 1; col <= screen.Cols(); col += 2) {
        std::snprintf(num, sizeof num, "%02X", screen.At(row, col).attr);
        out += num;
      }
      out += "| attributes of the odd columns\n";
    }
  }
  return out;
}

}  // namespace pl::test
