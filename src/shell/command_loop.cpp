#include "shell/command_loop.h"

#include "core/messages.h"
#include "shell/startup.h"
#include "windows/display.h"
#include "windows/status.h"

namespace pl {
namespace {

// The cursor row of the current window in its cursor-bar colour.
void DrawCursorBar(Session& s) {
  DirWindow& w = s.Current();
  uint8_t bar = s.Colour(w.CursorColour());
  if (w.Count() == 0) {
    DrawRowText(s, w.side(), 1, kNoFilesRow, bar);
    return;
  }
  DrawRowText(s, w.side(), s.win.cursorRow, FormatEntryRow(s, w.list, s.win.cursor), bar);
  if (w.side() == Side::Left) DrawTagMark(s, s.win.cursorRow, s.win.cursor);
}

}  // namespace

void CommandLoop(Session& s, int initialLeftCursor, int /*rightCount*/) {
  s.left.rememberedCursor = s.right.rememberedCursor = 1;
  s.left.rememberedRow = s.right.rememberedRow = 1;
  s.win.cursor = 1;
  s.win.page = 1;
  ShowTitles(s);
  ShowTagTotals(s);
  ShowWindow(s, Side::Right, false);
  if (initialLeftCursor > 0 && initialLeftCursor <= s.left.Count())
    s.left.rememberedCursor = initialLeftCursor;
  ShowWindow(s, Side::Left, false);
  ShowStatus(s, Side::Left);
  for (;;) {
    DrawCursorBar(s);
    KeyCode k = s.platform.keyboard.ReadKey();
    if (k == key::kAltX) ExitProgram(s);
    if (k == key::kEsc && ConfirmQuit(s)) ExitProgram(s);
  }
}

}  // namespace pl
