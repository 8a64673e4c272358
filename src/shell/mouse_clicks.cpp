/*
 * Turns the last mouse position into a list entry of the file window under it, then moves the
 * cursor there, switching windows first if needed, or returns nothing so that the click goes on as
 * Enter.
 */
#include "shell/mouse_clicks.h"

#include "core/colours.h"
#include "shell/window_switching.h"
#include "windows/decorations.h"
#include "windows/display.h"

namespace pl {

std::optional<Next> ClickInFileWindows(Session& s) {
  Keyboard& keyboard = s.platform.keyboard;
  MousePosition at = keyboard.LastMousePosition();
  if (at == MousePosition{}) return std::nullopt;
  for (Side side : {Side::Left, Side::Right}) {
    Rect f = WindowFrame(s, side);
    if (at.col < f.x1 || at.col > f.x2 || at.row <= f.y1 || at.row >= f.y2) continue;
    int row = at.row - f.y1;
    DirWindow& w = s.Window(side);
    bool current = side == s.win.active;
    // The entry on the top row: with the cursor on entry 12 at row 5 it is 8, so a click on row 3
    // means entry 10.
    int first = current ? s.win.cursor - s.win.cursorRow + 1 : w.rememberedCursor - w.rememberedRow + 1;
    int index = first + row - 1;
    if (w.Count() == 0 || index < 1 || index > w.Count()) return Next::Inner;
    s.loop.speedSearch.clear();
    // Has to be worked out before the clicked cell is stored below.
    bool second = keyboard.LastMouseDoubleClick() && s.loop.lastClickCol == at.col && s.loop.lastClickRow == at.row;
    s.loop.lastClickCol = at.col;
    s.loop.lastClickRow = at.row;
    if (current && index == s.win.cursor) {
      if (!second) return Next::Inner;
      // Forgets the cell, so a third click is not taken for another double click.
      s.loop.lastClickCol = s.loop.lastClickRow = 0;
      return std::nullopt;
    }
    if (!current) {
      ClearWindowDecorations(s, s.win.active);
      SwitchTo(s, side);
      s.config.SetColour(colour::kCurrentText, s.Colour(w.TextColour()));
    }
    // The row the cursor (or the other window's mark) was on is drawn plain again.
    DrawCursorRowNormal(s);
    s.win.cursor = index;
    s.win.cursorRow = row;
    if (!current) {
      MarkInactiveRow(s);
      return Next::Outer;
    }
    return Next::Inner;
  }
  return Next::Inner;
}

}  // namespace pl
