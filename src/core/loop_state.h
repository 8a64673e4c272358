// The state of the command loop that outlives one key: the speed-search text, the paths to go back
// to, the tagged-only view, and the mark of a tag made only for one operation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dir_window.h"
#include "core/file_entry.h"

namespace pl {

// The LEFT window listing only its tagged files; the full list waits here until the view is left.
struct TaggedOnlyView {
  bool on = false;
  int savedCursor = 1;
  int savedRow = 1;
  std::vector<FileEntry> savedList;  // the whole LEFT list (its count) as it was when the view began
  std::vector<uint8_t> savedTags;    // the tag array of that moment
};

struct LoopState {
  uint16_t commandCode = 0;
  std::string speedSearch;  // at most 12 characters, upper case
  bool firstPass = true;
  int initialLeftCursor = 0;  // from the command line, until it has been applied
  bool archiversChecked = false;

  // Per window (index by SideIndex): the paths when the loop started (Ctrl-Home, Ctrl-End) and the
  // path and cursor to go back to with Ctrl-F3.
  std::array<std::string, 2> startPath;
  std::array<std::string, 2> previousPath;
  std::array<int, 2> previousCursor{1, 1};

  TaggedOnlyView taggedOnly;

  bool temporaryTag = false;  // the cursor entry was tagged only to give an operation a file

  // Where the file windows last took a left click: the second press of a double click opens the
  // file only when its first one was theirs too (not a menu's that closed under it).
  int lastClickCol = 0, lastClickRow = 0;
};

constexpr int SideIndex(Side s) {
  return s == Side::Left ? 0 : 1;
}

}  // namespace pl
