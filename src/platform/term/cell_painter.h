// Draws the cell grid into the curses screen of the terminal, touching only the cells that changed
// since the last paint (curses then sends only what differs on the terminal itself).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/term/cell_style.h"
#include "platform/term/screen.h"

namespace pl {

class CellPainter {
 public:
  // `utf8`: glyphs as Unicode; otherwise the terminal's line-drawing set and ASCII.
  // `depth`: how attributes become colours. Every cell is drawn again at the next paint.
  void Configure(bool utf8, ColourDepth depth);
  ColourDepth Depth() const { return depth_; }
  // The next paint draws every cell (the terminal's content was lost or resized).
  void Invalidate() { shown_.clear(); }
  // Draws the changed cells of the grid's top left part that fits into `lines` x `cols` of the
  // current curses screen. The caller refreshes.
  void Paint(const Screen& screen, int lines, int cols);

 private:
  void PutCell(int row, int col, Cell cell);
  short PairFor(int fg, int bg);

  bool utf8_ = true;
  ColourDepth depth_ = ColourDepth::Sixteen;
  std::vector<Cell> shown_;  // what the curses screen holds, row by row over 80 columns
  int shownRows_ = 0;
  std::array<short, 256> pairs_{};  // curses colour pair of fg + 16 * bg, allocated on first use
  short nextPair_ = 1;
};

}  // namespace pl
