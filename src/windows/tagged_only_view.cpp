/*
 * Replaces the LEFT list by its tagged entries and later puts the whole list back. Enter keeps
 * list, tag array and cursor in s.loop.taggedOnly; Leave moves them back and drops the view. Tags
 * go by list position, so list and tag array have to be exchanged together before RecountTags and
 * the redraw.
 */
#include "windows/tagged_only_view.h"

#include "windows/display.h"
#include "windows/tagging.h"

namespace pl {
namespace {

void RecountTags(Session& s) {
  s.win.taggedCount = 0;
  s.win.taggedBytes = 0;
  for (int i = 1; i <= s.left.Count(); ++i) {
    if (!IsTagged(s, i)) continue;
    ++s.win.taggedCount;
    s.win.taggedBytes += s.left.list[static_cast<size_t>(i - 1)].size;
  }
}

void DrawFromCursor(Session& s, int cursor) {
  s.win.cursor = cursor;
  s.left.rememberedCursor = cursor;
  ShowPage(s, s.left.Count(), s.Colour(s.left.TextColour()));
  // Read only after ShowPage, which works out the cursor row from the cursor.
  s.left.rememberedRow = s.win.cursorRow;
  ShowTagTotals(s);
}

void Enter(Session& s) {
  TaggedOnlyView& v = s.loop.taggedOnly;
  v.savedCursor = s.win.cursor;
  v.savedRow = s.win.cursorRow;
  v.savedList = s.left.list;
  v.savedTags = s.win.tagArray;
  std::vector<FileEntry> tagged;
  for (int i = 1; i <= s.left.Count(); ++i)
    if (IsTagged(s, i)) tagged.push_back(s.left.list[static_cast<size_t>(i - 1)]);
  s.left.list = std::move(tagged);
  // The old tags belong to positions of the whole list: files tagged at 2 and 5 now stand at 1 and
  // 2.
  std::fill(s.win.tagArray.begin(), s.win.tagArray.end(), 0);
  for (size_t i = 0; i < s.left.list.size(); ++i) {
    s.left.list[i].tagMark = kTagMark;
    s.win.tagArray[i] = 1;
  }
  RecountTags(s);
  v.on = true;
  DrawFromCursor(s, 1);
}

void Leave(Session& s) {
  TaggedOnlyView& v = s.loop.taggedOnly;
  s.left.list = std::move(v.savedList);
  s.win.tagArray = std::move(v.savedTags);
  // The totals still describe the view, where tags may have changed, so they are counted again
  // from the restored list.
  RecountTags(s);
  int cursor = v.savedCursor;
  DropTaggedOnlyView(s);
  DrawFromCursor(s, cursor);
}

}  // namespace

void ToggleTaggedOnlyView(Session& s) {
  if (s.win.active != Side::Left || s.win.taggedCount == 0) return;
  if (s.loop.taggedOnly.on) {
    Leave(s);
  } else {
    Enter(s);
  }
}

void DropTaggedOnlyView(Session& s) {
  TaggedOnlyView& v = s.loop.taggedOnly;
  v.on = false;
  v.savedList.clear();
  v.savedTags.clear();
}

}  // namespace pl
