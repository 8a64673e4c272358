/*
 * Decides which archive a compress command writes, trying the hot archive first, then separate
 * mode, then the name dialog. Callers must test cancelled before using the names.
 */
#include "drivers/archive_name.h"

#include <algorithm>

#include "core/archive_system.h"
#include "platform/text.h"
#include "windows/entry_dialog.h"

namespace pl {

ArchiveName SettleArchiveName(Session& s, const ArchiveRequest& request) {
  ArchiveName a;
  const uint8_t system = request.family;
  const std::string extension(ArchiveExtension(system));
  // Set before the hot archive is looked at, so separate and hot can both be true.
  a.separate = request.mode == ArchiveMode::PerFile;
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
  // For PAK, a typed name C:\WORK gives the file C:\WORK.PAK.
  a.file = a.name + extension;
  return a;
}

}  // namespace pl
