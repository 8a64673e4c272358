#include "windows/file_lists.h"

#include "core/messages.h"
#include "core/notices.h"
#include "platform/dos/dos.h"
#include "windows/sorting.h"

namespace pl {
namespace {

// Hidden or system files (the low five attribute bits 2, 4, 5, 6 or 7) are shown only with the
// hidden-files option; hidden plus read-only (3) always is.
bool ShownWithoutHiddenOption(uint8_t attr) {
  switch (attr & 0x1F) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
      return false;
    default:
      return true;
  }
}

// A directory is a row (of size 0) only in the one case of a directory whose stored attributes carry
// the archive bit (30h). The directories of a Linux tree carry nothing but 10h, or the read-only or
// hidden bits besides (a dot-directory is hidden): they are entered by their paths or through the
// tree, not listed.
bool ListedAsRow(uint8_t attr) {
  if (!(attr & attr::kDirectory)) return true;
  return (attr & attr::kArchive) && !(attr & attr::kHidden);
}

// Appends the results of one search to the list, up to the file limit; true when a result that
// would have been listed was left out because the list was full. `complained` is set when the
// search failed with a message on the screen.
bool ReadOneMask(Session& s, std::string_view path, std::vector<FileEntry>& list, int& error,
                 bool* complained = nullptr) {
  error = 0;
  Dos& dos = s.platform.dos;
  SearchRec rec;
  int rc = dos.FindFirst(path, 0xF7, rec);
  if (rc >= doserr::kCriticalBase && rc <= doserr::kCriticalBase + 12) {
    ShowMessage(s, static_cast<uint16_t>(rc));
    error = rc;
    if (complained) *complained = true;
    return false;
  }
  if (rc != 0) {
    error = rc;
    return false;
  }
  bool hidden = s.config.Get(cfg::kIncludeHidden);
  for (; rc == 0; rc = dos.FindNext(rec)) {
    if (!rec.name.empty() && rec.name[0] != '.' && ListedAsRow(rec.attr) &&
        (hidden || ShownWithoutHiddenOption(rec.attr))) {
      if (static_cast<int>(list.size()) >= s.fileLimit) return true;
      list.push_back(EntryOfSearch(rec));
    }
  }
  return false;
}

// A listing cut by the file limit is said once, when the loop next waits for a key (the window
// is being drawn now); a directory that fits again may be said to be cut again later.
void NoteCut(Session& s, const DirWindow& w, bool cut) {
  if (cut) {
    QueueLimitCut(s, ListLimit::Files, w.Directory());
  } else if (s.notices.filesCutAt == w.Directory()) {
    s.notices.filesCutAt.clear();
  }
}

// The masks a window is read through, in the order they are searched.
std::vector<std::string> ActiveMasks(const DirWindow& w) {
  std::vector<std::string> masks;
  for (int i = 1; i <= 6; ++i)
    if (MaskEntry m = w.MaskAt(i); m.active) masks.push_back(m.mask);
  return masks;
}

// ReadDirectory, telling whether the list was cut and whether a search failed with a message.
int ReadWindow(Session& s, Side side, bool sort, int* error, bool& cut, bool& complained) {
  s.triggerEvent = kFileAccess;
  DirWindow& w = s.Window(side);
  w.list.clear();
  int err = 0;
  cut = false;
  complained = false;
  for (const std::string& mask : ActiveMasks(w)) {
    w.SetPath(w.Directory() + mask);
    cut = ReadOneMask(s, w.Path(), w.list, err, &complained) || cut;
  }
  if (error) *error = err;
  NoteCut(s, w, cut);
  if (sort && w.list.size() > 1) SortList(s, w.list);
  return w.Count();
}

}  // namespace

FileEntry EntryOfSearch(const SearchRec& rec) {
  FileEntry e;
  e.attr = rec.attr;
  e.time = rec.time;
  e.date = rec.date;
  e.size = rec.size;
  SetEntryName(e, rec.name);
  return e;
}

void AllocateLists(Session& s) {
  s.fileLimit = s.config.Get(cfg::kFileLimitInUse);
  s.archiveLimit = s.config.Get(cfg::kArchiveLimitInUse);
  for (DirWindow* w : {&s.left, &s.right}) {
    w->list.clear();
    w->list.reserve(static_cast<size_t>(s.fileLimit));
  }
  s.win.tagArray.assign(static_cast<size_t>(s.fileLimit), 0);
  s.win.taggedCount = 0;
  s.win.taggedBytes = 0;
  s.archive.Allocate(s.archiveLimit);
}

int ReadDirectory(Session& s, Side side, bool sort, int* error) {
  bool cut = false, complained = false;
  return ReadWindow(s, side, sort, error, cut, complained);
}

void ReadBothWindows(Session& s) {
  bool cut = false, complained = false;
  ReadWindow(s, Side::Left, true, nullptr, cut, complained);
  DirWindow& right = s.right;
  const std::vector<std::string> masks = ActiveMasks(right);
  if (complained || right.Directory() != s.left.Directory() || masks != ActiveMasks(s.left)) {
    ReadDirectory(s, Side::Right, true);
    return;
  }
  // The same searches, a moment later, would list the same files in the same order.
  if (!masks.empty()) right.SetPath(right.Directory() + masks.back());
  right.list = s.left.list;
  NoteCut(s, right, cut);
}

int ReadDirectoryPath(Session& s, std::string_view path, std::vector<FileEntry>& list, bool sort,
                      int* error) {
  s.triggerEvent = kFileAccess;
  list.clear();
  int err = 0;
  ReadOneMask(s, path, list, err);
  if (error) *error = err;
  if (sort && list.size() > 1) SortList(s, list);
  return static_cast<int>(list.size());
}

}  // namespace pl
