/*
 * Moves the user between the two file windows and exchanges their contents. The live cursor and
 * row sit in s.win for the current window only, while the other window's wait in its remembered
 * fields; SwitchTo stores one pair and loads the other. A swap exchanges masks, paths and lists in
 * memory, then redraws both windows without rereading their directories.
 */
#include "shell/window_switching.h"

#include <algorithm>
#include <utility>

#include "drivers/hot_archive.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

// Every tag goes: the list the tags belong to is about to move to the other window.
void ClearAllTags(Session& s) {
  for (DirWindow* w : {&s.left, &s.right})
    for (FileEntry& e : w->list) e.tagMark = 0;
  std::fill(s.win.tagArray.begin(), s.win.tagArray.end(), 0);
  s.win.taggedCount = 0;
  s.win.taggedBytes = 0;
}

}  // namespace

void SwitchTo(Session& s, Side side) {
  WindowState& win = s.win;
  if (win.active == side) return;
  DirWindow& from = s.Current();
  from.rememberedCursor = win.cursor;
  from.rememberedRow = win.cursorRow;
  DirWindow& to = s.Window(side);
  win.active = side;
  // An empty list still gives cursor 1, and a remembered 9 in a list of 5 becomes 5.
  win.cursor = std::clamp(to.rememberedCursor, 1, std::max(1, to.Count()));
  win.cursorRow = std::clamp(to.rememberedRow, 1, s.rowsPerWindow);
  if (to.frame) to.frame->Activate();
  win.pageCount = PageCount(s, to.Count());
}

Next SwitchWindows(Session& s) {
  // The cursor index and the arrows belong to the current window only.
  ClearWindowDecorations(s, s.win.active);
  SwitchTo(s, Other(s.win.active));
  MarkInactiveRow(s);
  return Next::Outer;
}

Next SwapWindows(Session& s) {
  if (SameDirectory(s)) return Next::Redraw;
  s.loop.speedSearch.clear();
  ClearAllTags(s);
  ClearHotArchive(s);
  // The live position must reach the window first, or the swap below would carry a stale one.
  s.Current().rememberedCursor = s.win.cursor;
  s.Current().rememberedRow = s.win.cursorRow;
  for (int i = 1; i <= 6; ++i) {
    MaskEntry m = s.left.MaskAt(i);
    s.left.SetMaskAt(i, s.right.MaskAt(i));
    s.right.SetMaskAt(i, m);
  }
  std::string mask = s.left.Mask(), path = s.left.Path();
  s.left.SetMask(s.right.Mask());
  s.right.SetMask(mask);
  s.left.SetPath(s.right.Path());
  s.right.SetPath(path);
  RefreshDriveStrings(s);
  std::swap(s.left.list, s.right.list);
  std::swap(s.left.rememberedCursor, s.right.rememberedCursor);
  std::swap(s.left.rememberedRow, s.right.rememberedRow);
  // Taken before the redraws, since each ShowWindow makes its window current and the second leaves
  // LEFT so.
  bool rightWasActive = s.win.active == Side::Right;
  ShowWindow(s, Side::Right, false);
  ShowWindow(s, Side::Left, false);
  if (rightWasActive) SwitchTo(s, Side::Right);
  MarkInactiveRow(s);
  return Next::Outer;
}

}  // namespace pl
