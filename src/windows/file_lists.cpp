#include "windows/file_lists.h"

#include "core/messages.h"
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

// Appends the results of one search to the list, up to the file limit.
void ReadOneMask(Session& s, std::string_view path, std::vector<FileEntry>& list, int& error) {
  error = 0;
  Dos& dos = s.platform.dos;
  SearchRec rec;
  int rc = dos.FindFirst(path, 0xF7, rec);
  if (rc >= doserr::kCriticalBase && rc <= doserr::kCriticalBase + 12) {
    ShowMessage(s, static_cast<uint16_t>(rc));
    error = rc;
    return;
  }
  if (rc != 0) {
    error = rc;
    return;
  }
  bool hidden = s.config.Get(cfg::kIncludeHidden);
  while (rc == 0 && static_cast<int>(list.size()) < s.fileLimit) {
    if (!rec.name.empty() && rec.name[0] != '.' && rec.attr != attr::kDirectory &&
        (hidden || ShownWithoutHiddenOption(rec.attr))) {
      FileEntry e;
      e.attr = rec.attr;
      e.time = rec.time;
      e.date = rec.date;
      e.size = rec.size;
      SetEntryName(e, rec.name);
      list.push_back(e);
    }
    rc = dos.FindNext(rec);
  }
}

}  // namespace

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
  s.triggerEvent = kFileAccess;
  DirWindow& w = s.Window(side);
  w.list.clear();
  int err = 0;
  for (int i = 1; i <= 6; ++i) {
    MaskEntry m = w.MaskAt(i);
    if (!m.active) continue;
    w.SetPath(w.Directory() + m.mask);
    ReadOneMask(s, w.Path(), w.list, err);
  }
  if (error) *error = err;
  if (sort && w.list.size() > 1) SortList(s, w.list);
  return w.Count();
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
