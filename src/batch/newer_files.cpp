// The newer-files tagging (Ctrl-A) and the archive date update (Ctrl-D). Both read archive
// directories themselves and run no archiver.
#include "batch/newer_files.h"

#include <algorithm>
#include <map>
#include <string>

#include "batch/archive_members.h"
#include "core/archive_system.h"
#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "drivers/archive_systems.h"
#include "platform/text.h"
#include "windows/tagging.h"

namespace pl {
namespace {

constexpr std::string_view kDateWindowTitle = " Compressed File Date/Time Update ";
constexpr std::string_view kUpdatedText = "Updated ";
constexpr std::string_view kErrorText = "ERROR - ";
constexpr std::string_view kNotUpdatedText = " not updated!";
constexpr std::string_view kAnyKeyText = "Any key continues...";
constexpr std::string_view kRowUpdated = " updated.";
constexpr std::string_view kRowIgnored = " ignored.";
constexpr Rect kDateWindow{10, 6, 70, 16};

// The reader a RIGHT archive is read with for the tagging, by its extension.
ArchiveKind ReaderForExtension(std::string_view ext) {
  std::string e = UpperCase(ext);
  if (e == "ZIP") return ZipKind;
  if (e == "LZH") return LzhKind;
  return ArcKind;
}

// The last part of a host path: the LEFT file's own name, long or short.
std::string HostNameOf(Session& s, const std::string& dosPath) {
  auto host = s.platform.dos.HostPath(dosPath);
  if (!host) return {};
  size_t cut = host->find_last_of('/');
  return cut == std::string::npos ? *host : host->substr(cut + 1);
}

std::string BaseName(const std::string& name) {
  return name.substr(0, name.find('.'));
}

std::string PadTo(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

int TagNewerFiles(Session& s, int rightIndex) {
  if (rightIndex < 1 || rightIndex > s.right.Count()) return 0;
  const FileEntry& archive = s.right.list[static_cast<size_t>(rightIndex - 1)];
  const std::string archiveName = EntryName(archive);
  const std::string path = WithBackslash(s.right.Directory()) + archiveName;
  const std::vector<MemberStamp> members =
      ReadMemberStamps(s, path, ReaderForExtension(archive.Extension()));
  if (members.empty()) return 0;

  // Members outside folders by their whole stored name, in any case: the newest of each name.
  std::map<std::string, uint32_t> newest;
  for (const MemberStamp& m : members) {
    if (m.folder || m.inFolder) continue;
    uint32_t& dt = newest[UpperCase(m.storedName)];
    if (m.dateTime > dt) dt = m.dateTime;
  }

  int last = 0;
  const std::string leftDir = WithBackslash(s.left.Directory());
  for (int i = 1; i <= s.left.Count(); ++i) {
    const FileEntry& e = s.left.list[static_cast<size_t>(i - 1)];
    if (e.attr & attr::kDirectory) continue;
    auto it = newest.find(UpperCase(HostNameOf(s, leftDir + EntryName(e))));
    if (it == newest.end() || e.DateTime() <= it->second) continue;
    if (last == 0 && s.config.Get(cfg::kBeeps)) Beep(s);
    // A file tagged already keeps its tag and the totals stay as they are.
    if (!IsTagged(s, i)) TagEntry(s, i);
    last = i;
  }
  if (last != 0) {
    ArchiveWindowState& aw = s.archiveWindow;
    aw.newerArchiveFlag = true;
    aw.newerArchiveName = BaseName(archiveName);
    aw.newerArchiveExtension = UpperCase(archive.Extension());
    aw.newerArchiveDirectory = s.right.Directory();
  }
  return last;
}

bool SetArchiveDate(Session& s, int index, const std::string& path) {
  if (index < 1 || index > s.left.Count()) return false;
  FileEntry& e = s.left.list[static_cast<size_t>(index - 1)];
  const MemberRead read = ReadSourceMembers(s, SystemForArchiveName(s, EntryName(e)), path);
  uint32_t newest = 0;
  for (const MemberStamp& m : read.members)
    if (IsValidDosDateTime(m.dateTime) && m.dateTime > newest) newest = m.dateTime;
  if (newest == 0) return false;

  // On disk first, through a handle that is still the file the window listed; the list follows
  // only when the date is really set.
  Dos& dos = s.platform.dos;
  FileHandle h;
  if (dos.Open(path, openmode::kWrite | openmode::kDenyNone, h) != 0) return false;
  const uint16_t time = static_cast<uint16_t>(newest), date = static_cast<uint16_t>(newest >> 16);
  int rc = dos.SetFileTime(h, time, date);
  if (dos.Close(h) != 0) rc = rc ? rc : 1;
  if (rc != 0) return false;
  e.time = time;
  e.date = date;
  return true;
}

void UpdateArchiveDates(Session& s, int entryCount, int cursor) {
  Screen& screen = s.platform.screen;
  FramedWindow window(screen, DialogFrame(s, kDateWindow, std::string(kDateWindowTitle)));
  if (!window.Open()) return;
  const uint8_t text = s.Colour(colour::kDialogText);
  const std::string leftDir = WithBackslash(s.left.Directory());

  if (s.win.taggedCount == 0) {
    if (cursor >= 1 && cursor <= s.left.Count()) {
      const std::string name = EntryName(s.left.list[static_cast<size_t>(cursor - 1)]);
      bool done = SetArchiveDate(s, cursor, leftDir + name);
      screen.FastWriteWindow(done ? std::string(kUpdatedText) + name
                                  : std::string(kErrorText) + name + std::string(kNotUpdatedText),
                             2, 2, text);
    }
    screen.FastWriteWindow(kAnyKeyText, 4, 2, text);
    WaitKey(s, false);
  } else {
    int updated = 0;
    const int count = std::min(entryCount, s.left.Count());
    for (int i = 1; i <= count; ++i) {
      if (!IsTagged(s, i)) continue;
      const std::string name = EntryName(s.left.list[static_cast<size_t>(i - 1)]);
      bool done = SetArchiveDate(s, i, leftDir + name);
      if (done) ++updated;
      screen.WriteLn("  " + PadTo(name, 12) + std::string(done ? kRowUpdated : kRowIgnored));
    }
    screen.WriteLn();
    screen.WriteLn("  Updated " + std::to_string(updated) + " files.");
    screen.Write("  " + std::string(kAnyKeyText));
    WaitKey(s, false);
  }
  window.Close();
}

}  // namespace pl
