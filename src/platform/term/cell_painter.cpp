/*
 * Copies the cell grid into the curses standard screen, keeping a record of what it last drew so
 * that unchanged cells are skipped. Each changed cell has its attribute turned into curses
 * attributes and a colour pair, and its CP437 byte into a Unicode, line-drawing or ASCII
 * character. Curses must be running before a paint, with colours started unless the depth is Mono.
 */
#include "platform/term/cell_painter.h"

#include <ncurses.h>

#include <algorithm>

#include "platform/term/cp437.h"

namespace pl {
namespace {

// Returns null for None, which sends PutCell on to its ASCII branch.
const cchar_t* LineGlyphChar(LineGlyph g) {
  switch (g) {
    case LineGlyph::VLine:
      return WACS_VLINE;
    case LineGlyph::HLine:
      return WACS_HLINE;
    case LineGlyph::UlCorner:
      return WACS_ULCORNER;
    case LineGlyph::UrCorner:
      return WACS_URCORNER;
    case LineGlyph::LlCorner:
      return WACS_LLCORNER;
    case LineGlyph::LrCorner:
      return WACS_LRCORNER;
    case LineGlyph::LTee:
      return WACS_LTEE;
    case LineGlyph::RTee:
      return WACS_RTEE;
    case LineGlyph::TTee:
      return WACS_TTEE;
    case LineGlyph::BTee:
      return WACS_BTEE;
    case LineGlyph::Plus:
      return WACS_PLUS;
    case LineGlyph::Board:
      return WACS_CKBOARD;
    case LineGlyph::Block:
      return WACS_BLOCK;
    case LineGlyph::Diamond:
      return WACS_DIAMOND;
    case LineGlyph::Degree:
      return WACS_DEGREE;
    case LineGlyph::PlusMinus:
      return WACS_PLMINUS;
    case LineGlyph::Bullet:
      return WACS_BULLET;
    case LineGlyph::LessEqual:
      return WACS_LEQUAL;
    case LineGlyph::GreaterEqual:
      return WACS_GEQUAL;
    case LineGlyph::Pi:
      return WACS_PI;
    case LineGlyph::Sterling:
      return WACS_STERLING;
    case LineGlyph::UArrow:
      return WACS_UARROW;
    case LineGlyph::DArrow:
      return WACS_DARROW;
    case LineGlyph::LArrow:
      return WACS_LARROW;
    case LineGlyph::RArrow:
      return WACS_RARROW;
    case LineGlyph::None:
      break;
  }
  return nullptr;
}

}  // namespace

void CellPainter::Configure(bool utf8, ColourDepth depth) {
  utf8_ = utf8;
  depth_ = depth;
  Invalidate();
}

// Light grey on blue in ANSI numbers, 7 on 4, has the key 7 + 16 * 4 = 71. A zero entry means not
// allocated yet, which works because numbering starts at 1. Once the terminal's pairs are used up,
// new combinations fall back to pair 0.
short CellPainter::PairFor(int fg, int bg) {
  size_t key = static_cast<size_t>((fg & 15) + 16 * (bg & 15));
  if (pairs_[key] == 0) {
    // Pair 0 is the terminal's own colours, which need not be light grey on black.
    if (nextPair_ >= COLOR_PAIRS) return 0;
    init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg));
    pairs_[key] = nextPair_++;
  }
  return pairs_[key];
}

void CellPainter::PutCell(int row, int col, Cell cell) {
  CellStyle st = StyleForAttr(cell.attr, depth_);
  attr_t a = A_NORMAL;
  if (st.bold) a |= A_BOLD;
  if (st.reverse) a |= A_REVERSE;
  if (st.underline) a |= A_UNDERLINE;
  // In Mono the colours are -1, which PairFor would mask to 15, so they must not reach it.
  short pair = depth_ == ColourDepth::Mono ? 0 : PairFor(st.fg, st.bg);
  uint8_t ch = st.hidden ? ' ' : cell.ch;
  cchar_t cc{};
  wchar_t text[2] = {0, 0};
  if (utf8_) {
    text[0] = static_cast<wchar_t>(Cp437ToUnicode(ch));
    setcchar(&cc, text, a, pair, nullptr);
  } else if (const cchar_t* line = LineGlyphChar(LineGlyphFor(ch))) {
    // The glyph may be only a code into the terminal's alternate character set, so that one
    // attribute bit has to be kept or a plain character would appear. Its other attributes and its
    // pair give way to the cell's own.
    attr_t lineAttr = 0;
    short ignored = 0;
    getcchar(line, text, &lineAttr, &ignored, nullptr);
    setcchar(&cc, text, a | (lineAttr & A_ALTCHARSET), pair, nullptr);
  } else {
    text[0] = static_cast<wchar_t>(Cp437ToAscii(ch));
    setcchar(&cc, text, a, pair, nullptr);
  }
  // At the bottom right corner curses reports an error for the cursor it cannot advance; the
  // cell is written all the same.
  mvwadd_wch(stdscr, row - 1, col - 1, &cc);
}

void CellPainter::Paint(const Screen& screen, int lines, int cols) {
  int rows = std::min(screen.Rows(), lines);
  int width = std::min(Screen::kCols, cols);
  size_t need = static_cast<size_t>(screen.Rows() * Screen::kCols);
  bool all = shown_.size() != need || shownRows_ != screen.Rows();
  if (all) {
    // These blanks are placeholders, not drawn cells, so a full paint skips the comparison below.
    // Cells outside the visible part keep them undrawn; after the terminal grows, Invalidate is
    // needed before the next paint.
    shown_.assign(need, Cell{});
    shownRows_ = screen.Rows();
  }
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= width; ++c) {
      Cell cell = screen.At(r, c);
      // Grid positions count from 1: row 2, column 3 is entry 80 + 2 = 82.
      Cell& shown = shown_[static_cast<size_t>((r - 1) * Screen::kCols + (c - 1))];
      if (!all && shown == cell) continue;
      PutCell(r, c, cell);
      shown = cell;
    }
  }
}

}  // namespace pl
