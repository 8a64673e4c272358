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

void ToggleHotArchive(Session& s, int rightIndex) {
  if (rightIndex < 1 || rightIndex > s.right.Count()) return;
  const FileEntry& e = s.right.list[static_cast<size_t>(rightIndex - 1)];
  Beep(s);
  bool on = !s.config.Get(cfg::kHotArchiveOn);
  s.config.Set(cfg::kHotArchiveOn, on);
  if (!on) return;
  std::string name = EntryName(e);
  s.config.Set(cfg::kHotArchivePath, HotArchivePath(s, name.substr(0, name.find('.'))));
}

void RebuildHotArchivePath(Session& s) {
  std::string path = s.config.Get(cfg::kHotArchivePath);
  size_t slash = path.rfind('\\');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  s.config.Set(cfg::kHotArchivePath, HotArchivePath(s, file.substr(0, file.find('.'))));
}

void ClearHotArchive(Session& s) {
  s.config.Set(cfg::kHotArchivePath, "");
  s.config.Set(cfg::kHotArchiveOn, false);
}

}  // namespace pl
