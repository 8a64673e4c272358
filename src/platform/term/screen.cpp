/*
 * Keeps the text screen as one row-major vector of cells that all drawing changes in place; output
 * happens only when Flush hands the grid to the presenter. Teletype text goes through Write, which
 * moves the cursor and, at the bottom of the window, scrolls by way of LineFeed and ScrollRect.
 * The fast writes take their own position and attribute and leave the cursor alone. Window and
 * cursor are both held in screen coordinates, so window-relative positions are converted on entry.
 * Setting a window homes the cursor, so position the cursor afterwards.
 */
#include "platform/term/screen.h"

#include <algorithm>

namespace pl {

Screen::Screen(int rows) : rows_(rows), cells_(static_cast<size_t>(kCols * rows)) {
  FullWindow();
}

void Screen::SetRows(int rows) {
  rows_ = std::max(1, rows);
  cells_.assign(static_cast<size_t>(kCols * rows_), Cell{});
  // Must follow the new rows_, which it clamps against; otherwise window and cursor could stay
  // below a shorter grid.
  FullWindow();
}

Cell* Screen::CellPtr(int row, int col) {
  if (row < 1 || row > rows_ || col < 1 || col > kCols) return nullptr;
  // Row 2, column 3 is index 1 * 80 + 2 = 82.
  return &cells_[static_cast<size_t>((row - 1) * kCols + (col - 1))];
}

Cell Screen::At(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > kCols) return Cell{};
  return cells_[static_cast<size_t>((row - 1) * kCols + (col - 1))];
}

void Screen::Put(int row, int col, Cell cell) {
  if (Cell* c = CellPtr(row, col)) *c = cell;
}

void Screen::SetWindow(int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, 1, kCols);
  x2 = std::clamp(x2, 1, kCols);
  y1 = std::clamp(y1, 1, rows_);
  y2 = std::clamp(y2, 1, rows_);
  // Clamping came first, so columns 90 to 100 become the one-column window 80 to 80 and are
  // accepted. A rejected window leaves the cursor where it was.
  if (x2 < x1 || y2 < y1) return;  // TP ignores an invalid window
  window_ = {x1, y1, x2, y2};
  cursorX_ = x1;
  cursorY_ = y1;
}

void Screen::GotoXY(int x, int y) {
  int col = window_.x1 + x - 1;
  int row = window_.y1 + y - 1;
  if (x < 1 || y < 1 || col > window_.x2 || row > window_.y2) return;
  cursorX_ = col;
  cursorY_ = row;
}

void Screen::LineFeed() {
  if (cursorY_ < window_.y2) {
    ++cursorY_;
  } else {
    ScrollRect(window_, 1);
  }
}

void Screen::Write(std::string_view text) {
  for (unsigned char ch : text) {
    switch (ch) {
      case '\r':
        cursorX_ = window_.x1;
        break;
      case '\n':
        LineFeed();
        break;
      case '\b':
        if (cursorX_ > window_.x1) --cursorX_;
        break;
      case '\a':
        if (bell_) bell_();
        break;
      default:
        Put(cursorY_, cursorX_, Cell{ch, textAttr_});
        // The wrap happens right after the last column is filled, not before the next character. A
        // glyph in the bottom right corner therefore scrolls at once, and WriteLn with text
        // exactly as wide as the window leaves a blank row.
        if (cursorX_ < window_.x2) {
          ++cursorX_;
        } else {
          cursorX_ = window_.x1;
          LineFeed();
        }
    }
  }
}

void Screen::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Screen::ClrScr() {
  for (int r = window_.y1; r <= window_.y2; ++r)
    for (int c = window_.x1; c <= window_.x2; ++c) Put(r, c, Cell{' ', textAttr_});
  cursorX_ = window_.x1;
  cursorY_ = window_.y1;
}

void Screen::ClrEol() {
  for (int c = cursorX_; c <= window_.x2; ++c) Put(cursorY_, c, Cell{' ', textAttr_});
}

void Screen::InsLine() {
  ScrollRect({window_.x1, cursorY_, window_.x2, window_.y2}, -1);
}

void Screen::DelLine() {
  ScrollRect({window_.x1, cursorY_, window_.x2, window_.y2}, 1);
}

void Screen::ScrollRect(const Rect& r, int lines) {
  // Clipped up front because rowAt does unchecked iterator arithmetic.
  Rect c{std::max(r.x1, 1), std::max(r.y1, 1), std::min(r.x2, kCols), std::min(r.y2, rows_)};
  if (c.x2 < c.x1 || c.y2 < c.y1 || lines == 0) return;
  int height = c.Height();
  auto rowAt = [&](int row) { return cells_.begin() + (row - 1) * kCols + (c.x1 - 1); };
  if (lines > 0) {
    int n = std::min(lines, height);
    // Runs downwards so that each row is read before it is overwritten: rows 1 to 5 by 2 copy 3,
    // 4, 5 to 1, 2, 3, then 4 and 5 are blanked.
    for (int row = c.y1; row + n <= c.y2; ++row) std::copy_n(rowAt(row + n), c.Width(), rowAt(row));
    for (int row = c.y2 - n + 1; row <= c.y2; ++row) std::fill_n(rowAt(row), c.Width(), Cell{' ', textAttr_});
  } else {
    int n = std::min(-lines, height);
    // Runs upwards for the same reason, as the rows now move down.
    for (int row = c.y2; row - n >= c.y1; --row) std::copy_n(rowAt(row - n), c.Width(), rowAt(row));
    for (int row = c.y1; row < c.y1 + n; ++row) std::fill_n(rowAt(row), c.Width(), Cell{' ', textAttr_});
  }
}

void Screen::FastWrite(std::string_view text, int row, int col, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c > kCols) break;
    Put(row, c, Cell{static_cast<uint8_t>(text[i]), attr});
  }
}

void Screen::FastWriteWindow(std::string_view text, int row, int col, uint8_t attr) {
  int r = window_.y1 + row - 1;
  int c0 = window_.x1 + col - 1;
  if (r < window_.y1 || r > window_.y2 || r < 1 || r > rows_) return;
  // The columns the text covers inside the window (and the grid).
  const int first = std::max({c0, window_.x1, 1});
  const int last = std::min({c0 + static_cast<int>(text.size()) - 1, window_.x2, kCols});
  Cell* cells = &cells_[static_cast<size_t>((r - 1) * kCols)];
  // c - c0 skips text left of the window: with x1 = 10 and col = -1, c0 is 8 and writing starts at
  // text[2].
  for (int c = first; c <= last; ++c) cells[c - 1] = Cell{static_cast<uint8_t>(text[static_cast<size_t>(c - c0)]), attr};
}

void Screen::FillChar(int row, int col, int count, uint8_t ch, uint8_t attr) {
  for (int i = 0; i < count; ++i) Put(row, col + i, Cell{ch, attr});
}

void Screen::ChangeAttribute(int row, int col, int count, uint8_t attr) {
  for (int i = 0; i < count; ++i)
    if (Cell* c = CellPtr(row, col + i)) c->attr = attr;
}

SavedRect Screen::SaveRect(const Rect& r) const {
  SavedRect saved{r, {}};
  saved.cells.reserve(static_cast<size_t>(std::max(0, r.Width() * r.Height())));
  for (int row = r.y1; row <= r.y2; ++row)
    for (int col = r.x1; col <= r.x2; ++col) saved.cells.push_back(At(row, col));
  return saved;
}

void Screen::RestoreRect(const SavedRect& saved) {
  size_t i = 0;
  for (int row = saved.rect.y1; row <= saved.rect.y2; ++row)
    for (int col = saved.rect.x1; col <= saved.rect.x2; ++col)
      if (i < saved.cells.size()) Put(row, col, saved.cells[i++]);
}

ScreenSnapshot Screen::SaveAll() const {
  return ScreenSnapshot{rows_, cells_, window_, textAttr_, cursorX_, cursorY_, cursorShape_};
}

void Screen::RestoreAll(const ScreenSnapshot& s) {
  // A vector of another size would break the indexing by rows_, so the cells return only to a grid
  // of the same size.
  if (s.rows == rows_ && s.cells.size() == cells_.size()) cells_ = s.cells;
  window_ = s.window;
  textAttr_ = s.textAttr;
  cursorX_ = s.cursorX;
  cursorY_ = s.cursorY;
  cursorShape_ = s.cursorShape;
}

}  // namespace pl
