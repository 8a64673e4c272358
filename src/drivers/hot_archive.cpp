#include "drivers/hot_archive.h"

#include "core/archive_system.h"
#include "core/messages.h"

namespace pl {

std::string HotArchivePath(const Session& s, const std::string& baseName) {
  std::string path = s.right.Directory() + baseName;
  uint8_t system = s.config.Get(cfg::kHotSystem);
  if (system <= kLharc) path += ArchiveExtension(system);
  return path;
}

namespace {

// The hot archive switched on at `path`; a path longer than the setting holds would be cut into the
// name of another archive, so the hot archive stays off then.
void SetHotArchive(Session& s, const std::string& path) {
  if (path.size() > cfg::kHotArchivePath.capacity) {
    ClearHotArchive(s);
    return;
  }
  s.config.Set(cfg::kHotArchivePath, path);
  s.config.Set(cfg::kHotArchiveOn, true);
}

std::string BaseName(const std::string& name) {
  return name.substr(0, name.find('.'));
}

}  // namespace

void ToggleHotArchive(Session& s, int rightIndex) {
  if (rightIndex < 1 || rightIndex > s.right.Count()) return;
  const FileEntry& e = s.right.list[static_cast<size_t>(rightIndex - 1)];
  Beep(s);
  if (s.config.Get(cfg::kHotArchiveOn)) {
    s.config.Set(cfg::kHotArchiveOn, false);
    return;
  }
  SetHotArchive(s, HotArchivePath(s, BaseName(EntryName(e))));
}

void RebuildHotArchivePath(Session& s) {
  std::string path = s.config.Get(cfg::kHotArchivePath);
  size_t slash = path.rfind('\\');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  SetHotArchive(s, HotArchivePath(s, BaseName(file)));
}

void ClearHotArchive(Session& s) {
  s.config.Set(cfg::kHotArchivePath, "");
  s.config.Set(cfg::kHotArchiveOn, false);
}

}  // namespace pl
