#include "windows/tagging.h"

#include <algorithm>

#include "core/colours.h"

namespace pl {

void TagEntry(Session& s, int i) {
  FileEntry& e = s.left.list[static_cast<size_t>(i - 1)];
  s.win.tagArray[static_cast<size_t>(i - 1)] = 1;
  ++s.win.taggedCount;
  s.win.taggedBytes += e.size;
  e.tagMark = kTagMark;
}

void UntagEntry(Session& s, int i) {
  FileEntry& e = s.left.list[static_cast<size_t>(i - 1)];
  e.tagMark = 0;
  s.win.tagArray[static_cast<size_t>(i - 1)] = 0;
  --s.win.taggedCount;
  s.win.taggedBytes -= e.size;
}

void UntagAll(Session& s) {
  if (s.win.active == Side::Right) return;
  for (FileEntry& e : s.left.list) e.tagMark = 0;
  std::fill(s.win.tagArray.begin(), s.win.tagArray.end(), 0);
  s.win.taggedCount = 0;
  s.win.taggedBytes = 0;
  int rows = std::min(s.rowsPerWindow, s.left.Count());
  for (int row = 1; row <= rows; ++row) s.platform.screen.Put(3 + row, 4, {' ', s.Colour(colour::kLeftText)});
}

}  // namespace pl
