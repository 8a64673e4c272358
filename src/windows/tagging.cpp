#include "windows/tagging.h"

#include <algorithm>
#include <cctype>

#include "core/colours.h"
#include "core/messages.h"
#include "core/tag_set.h"
#include "core/text_format.h"
#include "windows/display.h"

namespace pl {
namespace {

// The screen row (1-based in the window) of list position i, or 0 when it is not shown.
int RowOf(const Session& s, int i) {
  if (s.win.active != Side::Left) return 0;
  int row = i - FirstShownIndex(s) + 1;
  return row >= 1 && row <= s.rowsPerWindow ? row : 0;
}

// One to two decimal digits (a date field of the text), or -1.
int DateField(std::string_view text, size_t from) {
  if (from >= text.size()) return -1;
  std::string_view f = text.substr(from, 2);
  int v = 0;
  for (char c : f) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

void TagEntry(Session& s, int i) {
  TagSet::Files(s).Tag(i);
}

void UntagEntry(Session& s, int i) {
  TagSet::Files(s).Untag(i);
}

bool IsTagged(const Session& s, int i) {
  if (i < 1 || i > s.left.Count()) return false;
  return s.win.tagArray[static_cast<size_t>(i - 1)] || s.left.list[static_cast<size_t>(i - 1)].tagMark;
}

void ToggleTag(Session& s, int i) {
  if (IsTagged(s, i)) {
    UntagEntry(s, i);
  } else {
    TagEntry(s, i);
  }
  ShowTagTotals(s);
  if (int row = RowOf(s, i)) DrawTagMark(s, row, i);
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

void TagAll(Session& s) {
  UntagAll(s);
  if (s.win.active == Side::Right) return;
  for (int i = 1; i <= s.left.Count(); ++i) TagEntry(s, i);
  // Marks on the rows that show an entry (a last page may hold fewer than a window of rows).
  for (int row = 1; row <= s.rowsPerWindow; ++row) {
    int index = FirstShownIndex(s) + row - 1;
    if (index >= 1 && index <= s.left.Count()) DrawTagMark(s, row, index);
  }
}

bool TagByDate(Session& s, std::string_view text) {
  int month = DateField(text, 0), day = DateField(text, 3), year = DateField(text, 6);
  if (month < 0 || day < 0 || year < 0) {
    ShowMessage(s, msg::kImproperDate);
    return false;
  }
  // 80..99 are 1980..1999 and 00..79 are 2000..2079 ("12-01-26" is 1 December 2026). The rest is
  // 16-bit arithmetic as the packed date is: month 13 counts as the next January.
  auto packed = static_cast<uint16_t>((YearOfTwoDigits(year) - 1980) * 512 + month * 32 + day);
  UntagAll(s);
  for (int i = 1; i <= s.left.Count(); ++i)
    if (s.left.list[static_cast<size_t>(i - 1)].date >= packed) TagEntry(s, i);
  return true;
}

void KeepTagsInRange(Session& s) {
  auto count = static_cast<size_t>(s.left.Count());
  std::vector<uint8_t>& tags = s.win.tagArray;
  uint16_t tagged = 0;
  uint64_t bytes = 0;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (i >= count) {
      tags[i] = 0;
      continue;
    }
    FileEntry& e = s.left.list[i];
    if (tags[i] || e.tagMark) {
      tags[i] = 1;
      e.tagMark = kTagMark;
      ++tagged;
      bytes += e.size;
    }
  }
  s.win.taggedCount = tagged;
  s.win.taggedBytes = bytes;
}

}  // namespace pl
