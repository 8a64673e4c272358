#include "drivers/archive_name.h"

#include <algorithm>

#include "core/archive_system.h"
#include "platform/text.h"
#include "windows/entry_dialog.h"

namespace pl {

ArchiveName SettleArchiveName(Session& s) {
  ArchiveName a;
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  const std::string extension(ArchiveExtension(system));
  a.separate = s.loop.perFile;
  if (s.config.Get(cfg::kHotArchiveOn)) {
    a.hot = true;
    a.file = s.config.Get(cfg::kHotArchivePath);
    a.name = a.file;
    // The PAK line adds ".PAK" to whatever it is given.
    if (system == kPak && a.name.size() >= 4 && UpperCase(std::string_view(a.name).substr(a.name.size() - 4)) == ".PAK")
      a.name.resize(a.name.size() - 4);
    return a;
  }
  if (a.separate) return a;
  EntryResult typed = EntryDialog(s, kEntryArchiveName);
  if (!typed.confirmed) {
    a.cancelled = true;
    return a;
  }
  a.name = typed.text;
  a.file = a.name + extension;
  return a;
}

ArchiveDateReset::ArchiveDateReset(Session& s, const ArchiveName& archive) : s_(s) {
  if (!s.config.Get(cfg::kTimeDateReset) || archive.separate || archive.cancelled) return;
  file_ = archive.file;
  if (!file_.empty()) before_ = Look();
}

std::optional<ArchiveDateReset::FileState> ArchiveDateReset::Look() const {
  SearchRec rec;
  if (s_.platform.dos.FindFirst(file_, attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive, rec) != 0)
    return std::nullopt;
  return FileState{rec.size, rec.date, rec.time};
}

void ArchiveDateReset::Apply(int entryCount) {
  if (file_.empty()) return;
  std::optional<FileState> after = Look();
  // An archive the run left as it was keeps its own date.
  if (!after || after == before_) return;

  const std::vector<FileEntry>& list = s_.left.list;
  const std::vector<uint8_t>& tags = s_.win.tagArray;
  const size_t n = std::min({static_cast<size_t>(std::max(entryCount, 0)), list.size(), tags.size()});
  std::optional<uint32_t> newest;
  for (size_t i = 0; i < n; ++i)
    if (tags[i] != 0 && (!newest || list[i].DateTime() > *newest)) newest = list[i].DateTime();
  if (!newest) return;

  Dos& dos = s_.platform.dos;
  FileHandle h;
  if (dos.Open(file_, openmode::kReadWrite, h) != 0) return;
  dos.SetFileTime(h, static_cast<uint16_t>(*newest & 0xFFFF), static_cast<uint16_t>(*newest >> 16));
  dos.Close(h);
}

}  // namespace pl
