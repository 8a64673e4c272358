/*
 * Moves the cursor through the current window's list, by single steps, by pages or by typed
 * prefix, and tags entries on the way in LEFT. The list index (win.cursor, from 1) and the screen
 * row (win.cursorRow) are changed together for single steps. Page moves set the index alone and
 * leave the drawing to ClosingRedraw, which the loop runs when it is given Next::Redraw.
 */
#include "shell/cursor_keys.h"

#include <algorithm>
#include <cctype>

#include "core/messages.h"
#include "shell/command_code.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/window_helpers.h"
#include "windows/tagging.h"
#include "platform/text.h"

namespace pl {
namespace {

constexpr size_t kSpeedSearchMax = 12;

// With 20 rows and the cursor on entry 20 in row 20, the index becomes 21, the text scrolls by one
// and the row stays 20.
void CursorDown(Session& s) {
  WindowState& win = s.win;
  if (win.cursor >= s.CurrentCount()) {
    // From the last entry back to the first row of the page on screen; nothing scrolls.
    win.cursor = FirstShownIndex(s);
    win.cursorRow = 1;
    return;
  }
  ++win.cursor;
  if (win.cursorRow >= s.rowsPerWindow) {
    ScrollWindowText(s, 1);
  } else {
    ++win.cursorRow;
  }
}

void CursorUp(Session& s) {
  WindowState& win = s.win;
  if (win.cursor <= 1) return;
  --win.cursor;
  if (win.cursorRow <= 1) {
    ScrollWindowText(s, -1);
  } else {
    --win.cursorRow;
  }
}

}  // namespace

Next CursorBranch(Session& s, KeyCode k) {
  s.loop.speedSearch.clear();
  ShowFileTime(s, s.win.cursor);
  if (s.CurrentCount() == 0) return Next::Inner;
  uint16_t code = ScanOf(k);
  if (code == 0x0D || code == 0x4E) code = cmd::kSpace;
  DrawCursorRowNormal(s);
  s.loop.commandCode = code;
  if (s.win.active == Side::Left) {
    int i = s.win.cursor;
    if (code == cmd::kSpace || code == 0xEC) {
      ToggleTag(s, i);
      // Going on as Down moves the cursor to the next entry after tagging. On the last entry
      // CursorDown then returns to the top of the page.
      code = cmd::kDown;
    } else if (code == cmd::kGreyMinus && IsTagged(s, i)) {
      UntagEntry(s, i);
      ShowTagTotals(s);
      DrawTagMark(s, s.win.cursorRow, i);
      code = cmd::kDown;
    }
  }
  ActivateCurrentFrame(s);
  if (code == cmd::kDown) CursorDown(s);
  if (code == cmd::kUp) CursorUp(s);
  return Next::Inner;
}

// With "R" in the buffer, typing "e" looks for the first name starting with "RE". Without a match
// the letter is taken off again, so "R" remains and KeyOnly leaves the screen alone.
Next SpeedSearch(Session& s, uint8_t ch) {
  std::string& buffer = s.loop.speedSearch;
  bool appended = buffer.size() < kSpeedSearchMax;
  if (appended) buffer += UpperChar(static_cast<char>(ch));
  DirWindow& w = s.Current();
  int found = 0;
  for (int i = 1; i <= w.Count() && !found; ++i)
    if (EntryName(w.list[static_cast<size_t>(i - 1)]).starts_with(buffer)) found = i;
  if (found == s.win.cursor) return Next::Inner;
  if (found) {
    w.rememberedCursor = found;
    ShowWindow(s, w.side(), false, true);
    return Next::Inner;
  }
  // A full buffer took no letter, so there is none to take off.
  if (appended) buffer.pop_back();
  if (s.config.Get(cfg::kBeeps)) Beep(s);
  return Next::KeyOnly;
}

Next Move(Session& s, uint16_t code) {
  WindowState& win = s.win;
  int count = s.CurrentCount();
  int r = s.rowsPerWindow;
  switch (code) {
    case cmd::kHome:
      win.page = 1;
      win.cursor = 1;
      break;
    case cmd::kEnd:
      win.page = win.pageCount;
      // In an empty window this gives 0, which ClosingRedraw raises to 1.
      win.cursor = count;
      break;
    case cmd::kPgDn:
      if (win.page >= win.pageCount) return Next::Inner;
      // With 20 rows and 50 entries, the cursor goes from 15 to 35, and from 35 to 50 rather than
      // 55.
      win.cursor = std::min(win.cursor + r, count);
      break;
    case cmd::kPgUp:
      if (win.page <= 1) return Next::Inner;
      win.cursor = win.cursor < r ? 1 : win.cursor - r;
      break;
  }
  return Next::Redraw;
}

void ClosingRedraw(Session& s) {
  if (s.win.cursor <= 0) s.win.cursor = 1;
  s.Current().rememberedCursor = s.win.cursor;
  ShowWindow(s, s.win.active, false, true);
}

}  // namespace pl
