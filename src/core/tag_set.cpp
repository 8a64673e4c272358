/*
 * Keeps the tags of either list in step with their count and byte total. The tags live in the
 * Session, so two sets of the same kind see the same ones, and the kind fixed at construction
 * picks which state a method works on. Positions count from 1, the arrays behind them from 0.
 */
#include "core/tag_set.h"

#include <algorithm>

#include "core/file_entry.h"

namespace pl {

// The smallest of the counts wins, so a position within it fits both the list and the tag array:
// 500 files with 400 tag slots give 400.
int TagSet::Size() const {
  if (kind_ == Kind::Files) return std::min(s_.left.Count(), static_cast<int>(s_.win.tagArray.size()));
  return std::min({s_.archiveWindow.memberCount, s_.archive.Count(), static_cast<int>(s_.archive.Tags().size())});
}

bool TagSet::IsTagged(int i) const {
  if (i < 1 || i > Size()) return false;
  const size_t at = static_cast<size_t>(i - 1);
  return kind_ == Kind::Files ? s_.win.tagArray[at] != 0 : s_.archive.Tags()[at] != 0;
}

void TagSet::Tag(int i) {
  // The IsTagged test keeps a second call from adding the entry to the totals twice.
  if (i < 1 || i > Size() || IsTagged(i)) return;
  const size_t at = static_cast<size_t>(i - 1);
  if (kind_ == Kind::Files) {
    FileEntry& e = s_.left.list[at];
    s_.win.tagArray[at] = 1;
    ++s_.win.taggedCount;
    s_.win.taggedBytes += e.size;
    e.tagMark = kTagMark;
    return;
  }
  s_.archive.Tags()[at] = 1;
  ++s_.archiveWindow.memberExtractionCount;
  s_.archiveWindow.taggedBytes += s_.archive.Unpacked(i);
}

void TagSet::Untag(int i) {
  if (!IsTagged(i)) return;
  const size_t at = static_cast<size_t>(i - 1);
  if (kind_ == Kind::Files) {
    FileEntry& e = s_.left.list[at];
    e.tagMark = 0;
    s_.win.tagArray[at] = 0;
    if (s_.win.taggedCount > 0) --s_.win.taggedCount;
    // Takes off at most what is left, so the total stops at zero: 100 bytes less an entry of 300
    // gives 0.
    s_.win.taggedBytes -= std::min<decltype(s_.win.taggedBytes)>(s_.win.taggedBytes, e.size);
    return;
  }
  s_.archive.Tags()[at] = 0;
  if (s_.archiveWindow.memberExtractionCount > 0) --s_.archiveWindow.memberExtractionCount;
  s_.archiveWindow.taggedBytes -= s_.archive.Unpacked(i);
}

int TagSet::Count() const {
  return kind_ == Kind::Files ? static_cast<int>(s_.win.taggedCount) : s_.archiveWindow.memberExtractionCount;
}

int64_t TagSet::Bytes() const {
  return kind_ == Kind::Files ? static_cast<int64_t>(s_.win.taggedBytes) : s_.archiveWindow.taggedBytes;
}

std::vector<int> TagSet::Positions() const {
  std::vector<int> out;
  for (int i = 1, n = Size(); i <= n; ++i)
    if (IsTagged(i)) out.push_back(i);
  return out;
}

std::string TagSet::Name(int i) const {
  if (i < 1 || i > Size()) return {};
  return kind_ == Kind::Files ? EntryName(s_.left.list[static_cast<size_t>(i - 1)]) : s_.archive.Name(i);
}

std::vector<std::string> TagSet::Names() const {
  std::vector<std::string> out;
  for (int i : Positions()) out.push_back(Name(i));
  return out;
}

}  // namespace pl
