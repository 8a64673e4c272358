/*
 * Draws frames onto the Screen grid and runs windows that borrow part of it. Open records the
 * cells, text window, attribute and cursor before it draws; Close puts them back. The saved cells
 * double as the open flag, so the setters only change the layout until Open has run and redraw the
 * frame after that.
 */
#include "platform/ui/frames.h"

#include <algorithm>
#include <exception>

namespace pl {

void DrawFrameOn(Screen& screen, const Rect& f, const FrameChars& c, uint8_t a, std::string_view header,
                 uint8_t headerAttr) {
  screen.Put(f.y1, f.x1, {c.ul, a});
  screen.Put(f.y1, f.x2, {c.ur, a});
  screen.Put(f.y2, f.x1, {c.ll, a});
  screen.Put(f.y2, f.x2, {c.lr, a});
  screen.FillChar(f.y1, f.x1 + 1, f.Width() - 2, c.horiz, a);
  screen.FillChar(f.y2, f.x1 + 1, f.Width() - 2, c.horiz, a);
  for (int row = f.y1 + 1; row < f.y2; ++row) {
    screen.Put(row, f.x1, {c.vert, a});
    screen.Put(row, f.x2, {c.vert, a});
  }
  if (!header.empty()) {
    int room = f.Width() - 2;
    if (static_cast<int>(header.size()) > room)
      header = header.substr(0, static_cast<size_t>(std::max(room, 0)));
    // An odd spare cell goes to the right: with x1 = 10, x2 = 29 and a 5-character header, room is
    // 18 and col is 11 + 13 / 2 = 17.
    int col = f.x1 + 1 + (room - static_cast<int>(header.size())) / 2;
    screen.FastWrite(header, f.y1, col, headerAttr);
  }
}

FramedWindow::FramedWindow(Screen& screen, FrameLayout layout) : screen_(screen), layout_(std::move(layout)) {}

FramedWindow::~FramedWindow() {
  // Comparing with the count taken at Open lets a window opened and destroyed during unwinding
  // still close.
  if (std::uncaught_exceptions() > exceptionsAtOpen_) return;
  Close();
}

bool FramedWindow::Fits() const {
  const Rect& f = layout_.frame;
  // The smallest frame accepted is 2 by 2 cells, which has no inside.
  return f.x1 >= 1 && f.y1 >= 1 && f.x2 <= screen_.Cols() && f.y2 <= screen_.Rows() && f.x2 - f.x1 >= 1 &&
         f.y2 - f.y1 >= 1;
}

bool FramedWindow::Open() {
  if (IsOpen()) return true;
  if (!Fits()) return false;
  exceptionsAtOpen_ = std::uncaught_exceptions();
  prevWindow_ = screen_.Window();
  prevAttr_ = screen_.TextAttr();
  prevX_ = screen_.CursorCol();
  prevY_ = screen_.CursorRow();
  prevCursor_ = screen_.Cursor();
  saved_ = screen_.SaveRect(layout_.frame);
  DrawFrame();
  Activate();
  Clear();
  return true;
}

void FramedWindow::Close() {
  if (!saved_) return;
  screen_.RestoreRect(*saved_);
  saved_.reset();
  screen_.SetWindow(prevWindow_);
  screen_.SetTextAttr(prevAttr_);
  // The cursor was kept in screen coordinates but GotoXY counts from the text window's corner, so
  // the old window must be set first.
  screen_.GotoXY(prevX_ - prevWindow_.x1 + 1, prevY_ - prevWindow_.y1 + 1);
  screen_.SetCursor(prevCursor_);
}

void FramedWindow::Activate() {
  Rect in = Inside();
  // A frame without an inside leaves the text window as it was; only the attribute changes.
  if (in.x2 >= in.x1 && in.y2 >= in.y1) screen_.SetWindow(in);
  screen_.SetTextAttr(layout_.windowAttr);
}

void FramedWindow::Clear() {
  Rect in = Inside();
  for (int row = in.y1; row <= in.y2; ++row) screen_.FillChar(row, in.x1, in.Width(), ' ', layout_.windowAttr);
  // Homes the cursor only while the inside is the text window, as GotoXY would otherwise move it
  // within another one.
  if (screen_.Window() == in) screen_.GotoXY(1, 1);
}

void FramedWindow::DrawFrame() {
  DrawFrameOn(screen_, layout_.frame, layout_.chars, layout_.frameAttr, layout_.header, layout_.headerAttr);
}

void FramedWindow::SetFrameAttr(uint8_t attr) {
  layout_.frameAttr = attr;
  if (IsOpen()) DrawFrame();
}

void FramedWindow::SetHeaderAttr(uint8_t attr) {
  layout_.headerAttr = attr;
  if (IsOpen()) DrawFrame();
}

void FramedWindow::SetFrameChars(FrameChars chars) {
  layout_.chars = chars;
  if (IsOpen()) DrawFrame();
}

void FramedWindow::SetHeader(std::string header) {
  layout_.header = std::move(header);
  if (IsOpen()) DrawFrame();
}

void FramedWindow::WriteOnFrame(bool top, int col, std::string_view text, uint8_t attr) {
  const Rect& f = layout_.frame;
  int row = top ? f.y1 : f.y2;
  for (size_t i = 0; i < text.size(); ++i) {
    int c = f.x1 + col - 1 + static_cast<int>(i);
    // Clipping is per character: col 0 loses only the first one, and the rest starts at the left
    // corner.
    if (c < f.x1 || c > f.x2) continue;
    screen_.Put(row, c, {static_cast<uint8_t>(text[i]), attr});
  }
}

}  // namespace pl
