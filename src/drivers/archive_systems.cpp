#include "drivers/archive_systems.h"

#include <initializer_list>

#include "core/archive_system.h"
#include "core/messages.h"
#include "platform/text.h"
#include "windows/tagging.h"

namespace pl {
namespace {

// The order of the first check: the first system found becomes the HotSystem when none is set.
constexpr uint8_t kCheckOrder[] = {kPkzip, kLharc, kPkpak, kPak, kArca, kArc};
// The systems of the default-system menu, item 1..6.
constexpr uint8_t kMenuSystems[] = {kArc, kPkpak, kArca, kPkzip, kPak, kLharc};

bool FoundOnPath(Session& s, std::string_view program) {
  return s.platform.dos.FindOnPath(program).has_value();
}

// The first of these systems whose program the last check found, else 8.
uint8_t FirstPresent(const Session& s, std::initializer_list<uint8_t> systems) {
  for (uint8_t system : systems)
    if (ArchiverPresent(s, system)) return system;
  return kNoSystem;
}

}  // namespace

bool ArchiverPresent(const Session& s, uint8_t system) {
  return system <= kLharc && s.config.Get(ArchiverPresentField(system));
}

bool CheckArchiverNow(Session& s, uint8_t system) {
  if (system > kLharc) return false;
  bool found = FoundOnPath(s, PresenceProgram(system));
  s.config.Set(ArchiverPresentField(system), found);
  return found;
}

void CheckArchivers(Session& s) {
  for (uint8_t system : kCheckOrder) {
    bool found = CheckArchiverNow(s, system);
    if (found && s.config.Get(cfg::kHotSystem) == kNoSystem) s.config.Set(cfg::kHotSystem, system);
  }
  // A stored system of 0..5 stays even when its program is missing: presence is only advisory.
  if (s.config.Get(cfg::kHotSystem) == kNoSystem) ShowMessage(s, msg::kArchiverNotInPath);
}

bool SelectHotSystem(Session& s, int menuItem) {
  if (menuItem < 1 || menuItem > static_cast<int>(std::size(kMenuSystems))) return false;
  uint8_t system = kMenuSystems[menuItem - 1];
  if (!CheckArchiverNow(s, system)) {
    ShowMessage(s, msg::kArchiverNotInPath);
    return false;
  }
  s.config.Set(cfg::kHotSystem, system);
  return true;
}

uint8_t SystemForArchiveName(Session& s, std::string_view fileName) {
  std::string name = UpperCase(fileName);
  auto has = [&](std::string_view ext) { return name.find(ext) != std::string::npos; };
  if (has(".ZIP")) return FirstPresent(s, {kPkzip});
  if (has(".LZH")) return FirstPresent(s, {kLharc});
  // By name ARC comes before ARCE; by a tagged file's extension (below) ARCE comes first.
  if (has(".ARC")) return FirstPresent(s, {kPkpak, kArc, kArca, kPak});
  if (has(".EXE")) return kSfxExe;
  if (has(".COM")) return kSfxCom;
  if (has(".PAK") || has(".SDN")) return FirstPresent(s, {kPak});
  return kNoSystem;
}

uint8_t SystemForTaggedFile(Session& s, bool cursorEntry) {
  const std::vector<FileEntry>& list = s.CurrentList();
  if (list.empty()) return kNoSystem;
  int index = s.win.cursor;
  if (!cursorEntry) {
    // The first tagged entry; with none tagged the scan ends on the last one. Only the LEFT window
    // carries tags.
    int count = static_cast<int>(list.size());
    index = 1;
    while (index < count && !(s.win.active == Side::Left && IsTagged(s, index))) ++index;
  }
  if (index < 1 || index > static_cast<int>(list.size())) return kNoSystem;
  const FileEntry& e = list[static_cast<size_t>(index - 1)];
  std::string_view ext = e.Extension();
  switch (ext.empty() ? '\0' : UpperChar(ext[0])) {
    case 'A':
      return FirstPresent(s, {kPkpak, kArca, kArc, kPak});
    case 'P':
    case 'S':
      // Asked of the PATH at this moment: the stored flag may be from before PAK was installed.
      return FoundOnPath(s, PresenceProgram(kPak)) ? kPak : kNoSystem;
    case 'Z':
      return FirstPresent(s, {kPkzip});
    case 'L':
      return FirstPresent(s, {kLharc});
    case 'C':
    case 'E':
      return SystemForArchiveName(s, EntryName(e));
    default:
      return kNoSystem;
  }
}

}  // namespace pl
