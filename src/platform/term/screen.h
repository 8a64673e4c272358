// The text screen: an 80 x N grid of (CP437 character, attribute) cells, as PC video memory was,
// with the current text window, text attribute and cursor of the text-mode unit pack.
//
// Coordinates: screen rows and columns count from 1. Window-relative positions (GotoXY, Write,
// FastWriteWindow) count from 1 inside the current text window. Every operation clips to the grid;
// nothing here ever writes outside it.
//
// The grid is all there is: the terminal backend reads it when it presents the screen, tests read it
// directly. No operation here talks to a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A rectangle in screen coordinates, 1-based and inclusive.
struct Rect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  bool operator==(const Rect&) const = default;
};

enum class CursorShape { Hidden, Normal, Block };

// A saved rectangle of cells, to be put back where it came from.
struct SavedRect {
  Rect rect;
  std::vector<Cell> cells;
};

// The whole screen with its text window, attribute and cursor, for the DOS-screen bracket.
struct ScreenSnapshot {
  int rows = 25;
  std::vector<Cell> cells;
  Rect window;
  uint8_t textAttr = 0x07;
  int cursorX = 1, cursorY = 1;
  CursorShape cursorShape = CursorShape::Normal;
};

class Screen {
 public:
  static constexpr int kCols = 80;

  explicit Screen(int rows = 25);

  int Cols() const { return kCols; }
  int Rows() const { return rows_; }
  // Changes the number of lines (25, 43 or 50); the screen is cleared and the window reset.
  void SetRows(int rows);

  // Cell access in screen coordinates; positions outside the grid read as a blank in 07h.
  Cell At(int row, int col) const;
  void Put(int row, int col, Cell cell);

  // --- the current text window (TP's Window) ---
  // Sets the window to the given screen rectangle (clipped to the grid) and homes the cursor.
  void SetWindow(int x1, int y1, int x2, int y2);
  void SetWindow(const Rect& r) { SetWindow(r.x1, r.y1, r.x2, r.y2); }
  void FullWindow() { SetWindow(1, 1, kCols, rows_); }
  const Rect& Window() const { return window_; }

  uint8_t TextAttr() const { return textAttr_; }
  void SetTextAttr(uint8_t attr) { textAttr_ = attr; }

  // --- cursor, relative to the window ---
  void GotoXY(int x, int y);  // ignored when outside the window, as TP does
  int WhereX() const { return cursorX_ - window_.x1 + 1; }
  int WhereY() const { return cursorY_ - window_.y1 + 1; }
  // The cursor in screen coordinates.
  int CursorCol() const { return cursorX_; }
  int CursorRow() const { return cursorY_; }
  CursorShape Cursor() const { return cursorShape_; }
  void SetCursor(CursorShape shape) { cursorShape_ = shape; }

  // --- teletype output in the window, in the text attribute ---
  // CR goes to column 1, LF one line down, BS one column left, BEL is handed to the bell hook;
  // every other byte is a glyph. At the right edge the text wraps; below the last line the
  // window's text scrolls up.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  void ClrScr();   // the window filled with blanks in the text attribute, cursor home
  void ClrEol();   // from the cursor to the window's right edge
  void InsLine();  // a blank line at the cursor row, the rows below move down
  void DelLine();  // the cursor row removed, the rows below move up
  // The window's text by one line: up (top line lost, blank line at the bottom) or down.
  void ScrollWindowUp() { ScrollRect(window_, 1); }
  void ScrollWindowDown() { ScrollRect(window_, -1); }
  // Scrolls any rectangle by `lines` (positive: up, negative: down); the freed rows are blank in
  // the text attribute.
  void ScrollRect(const Rect& r, int lines);

  // --- fast writes: no cursor movement, no control characters, clipped at column 80 ---
  void FastWrite(std::string_view text, int row, int col, uint8_t attr);
  // Row and column relative to the current window; clipped to the window's right edge.
  void FastWriteWindow(std::string_view text, int row, int col, uint8_t attr);
  // `count` copies of one character.
  void FillChar(int row, int col, int count, uint8_t ch, uint8_t attr);
  // Changes only the attributes of `count` cells.
  void ChangeAttribute(int row, int col, int count, uint8_t attr);

  // --- save and restore ---
  SavedRect SaveRect(const Rect& r) const;
  void RestoreRect(const SavedRect& saved);
  ScreenSnapshot SaveAll() const;
  void RestoreAll(const ScreenSnapshot& snapshot);

  // Called for BEL in Write (the real platform rings the terminal bell).
  void SetBellHook(std::function<void()> hook) { bell_ = std::move(hook); }
  // Called by Flush(): the terminal backend presents the grid. Tests leave it unset.
  void SetPresenter(std::function<void(const Screen&)> presenter) { presenter_ = std::move(presenter); }
  void Flush() const {
    if (presenter_) presenter_(*this);
  }

 private:
  Cell* CellPtr(int row, int col);
  void LineFeed();

  int rows_;
  std::vector<Cell> cells_;
  Rect window_;
  uint8_t textAttr_ = 0x07;
  int cursorX_ = 1, cursorY_ = 1;
  CursorShape cursorShape_ = CursorShape::Normal;
  std::function<void()> bell_;
  std::function<void(const Screen&)> presenter_;
};

}  // namespace pl
