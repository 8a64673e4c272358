#include "drivers/unarchive_command.h"

#include <string>

#include "catalogue/archive_window.h"
#include "formats/self_extraction.h"
#include "config/password_dialog.h"
#include "core/archive_system.h"
#include "core/messages.h"
#include "drivers/archive_command.h"
#include "drivers/archive_systems.h"
#include "drivers/family_common.h"
#include "drivers/program_runner.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

constexpr std::string_view kExtractingTo = "Extracting files to ";
constexpr std::string_view kExtracting = "Extracting ";
constexpr std::string_view kExtracted = "Extracted ";
constexpr std::string_view kExtractedTail = " files.  Any key continues...";

bool LeftTagged(const Session& s, int i) {
  return i >= 1 && i <= s.left.Count() && s.win.tagArray[static_cast<size_t>(i - 1)] != 0;
}

// Whether a system unpacks files of this extension.
bool Suits(uint8_t system, std::string_view extension) {
  switch (system) {
    case kPkzip:
      return extension == "ZIP";
    case kPak:
      return extension != "ZIP";
    case kLharc:
      return extension == "LZH";
    case kPkpak:
    case kArca:
    case kArc:
      return extension == "ARC";
    default:
      return true;
  }
}

// The first tagged LEFT file, as a path; empty when none is tagged.
std::string FirstTaggedPath(const Session& s) {
  for (int i = 1; i <= s.left.Count(); ++i)
    if (LeftTagged(s, i)) return WithBackslash(s.left.Directory()) + EntryName(s.left.list[static_cast<size_t>(i - 1)]);
  return {};
}

// A self-extracting program (6, 7) is unpacked by the family of the archive it holds: an LZH one by
// LHARC, and an .EXE also a ZIP one by PKUNZIP and a PAK one by PAK. 8 when it holds none of them.
uint8_t SystemOfProgram(Session& s, uint8_t system, const std::string& program) {
  switch (ArchiveInProgram(s.platform.dos, program)) {
    case ProgramArchive::Lzh:
      return kLharc;
    case ProgramArchive::Zip:
      return system == kSfxExe ? kPkzip : kNoSystem;
    case ProgramArchive::Pak:
      return system == kSfxExe ? kPak : kNoSystem;
    case ProgramArchive::None:
      break;
  }
  return kNoSystem;
}

}  // namespace

void UntagForeignArchives(Session& s) {
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  for (int i = 1; i <= s.left.Count(); ++i)
    if (LeftTagged(s, i) && !Suits(system, s.left.list[static_cast<size_t>(i - 1)].Extension())) UntagEntry(s, i);
}

OpResult UnarchiveCommand(Session& s) {
  s.triggerEvent = kDecompress;
  HotSystemKeeper keeper(s);
  // The family chosen here lasts for this command only.
  auto system = [&s] { return s.config.Get(cfg::kHotSystem); };
  auto use = [&s](uint8_t family) { s.config.Set(cfg::kHotSystem, family); };
  InLeftDirectory inLeft(s);
  ArchiveWindowState& window = s.archiveWindow;
  const bool fromWindow = window.Open();
  if (fromWindow) {
    // The members go to the family that reads the archive shown, whatever is in use.
    use(ArchiveWindowSystem(s));
  } else {
    if (s.config.Get(cfg::kAutoUnarchive)) use(SystemForTaggedFile(s, false));
    if (s.win.taggedCount != 0) UntagForeignArchives(s);
  }
  if (system() == kSfxCom || system() == kSfxExe)
    use(SystemOfProgram(s, system(), fromWindow ? window.archivePath : FirstTaggedPath(s)));
  // Nothing left to unpack, or no family that unpacks it: said, rather than doing nothing at all.
  // The archive shown was read by us; only its family's program is missing.
  const FamilyBuilders* family = BuildersOf(system());
  if (fromWindow && !family) {
    ShowMessage(s, msg::kArchiverNotInPath);
    return {};
  }
  if (!fromWindow && (s.win.taggedCount == 0 || !family)) {
    UntagAll(s);
    ShowMessage(s, msg::kIncompatibleUnarchive);
    return {};
  }
  OpResult r = family->unarchive(s, fromWindow ? window.memberCount : s.left.Count());
  ActivateCurrentFrame(s);
  return r;
}

OpResult RunSelfExtractors(Session& s, int cursor) {
  // The password is settled before the plain screen shows: only a stored one is used.
  std::string password;
  if (s.config.Get(cfg::kUsePassword) && !s.config.Get(cfg::kPassword).empty()) password = CommandPassword(s);
  const bool temporary = s.win.taggedCount == 0 && cursor >= 1 && cursor <= s.left.Count();
  if (temporary) TagEntry(s, cursor);

  {
    DosScreenBracket bracket(s);
    // The programs unpack into the current directory: the RIGHT one.
    DirectoryKeeper here(s.platform.dos);
    here.GoTo(TargetDirectory(s.right));
    DosWrite(s, std::string(kExtractingTo) + TargetDirectory(s.right));
    DosNewLine(s);
    const std::string leftDir = WithBackslash(s.left.Directory());
    int count = 0;
    for (int i = 1; i <= s.left.Count(); ++i) {
      const FileEntry& e = s.left.list[static_cast<size_t>(i - 1)];
      if (!LeftTagged(s, i) || (e.Extension() != "COM" && e.Extension() != "EXE")) continue;
      if (EscapePressed(s)) break;
      DosNewLine(s);
      ++count;
      DosWrite(s, std::string(kExtracting) + EntryName(e));
      DosNewLine(s);
      // The password reaches the program's command line only.
      RunProgram(s, leftDir + EntryName(e) + (password.empty() ? "" : " -s" + password), false);
    }
    if (temporary && IsTagged(s, cursor)) UntagEntry(s, cursor);
    if (s.config.Get(cfg::kPauseAfterOps)) {
      DosNewLine(s);
      DosWrite(s, std::string(kExtracted) + std::to_string(count) + std::string(kExtractedTail));
      DosNewLine(s);
      Beep(s);
      WaitKey(s, false);
    }
  }
  ActivateCurrentFrame(s);
  OpResult r;
  r.rereadRight = true;
  return r;
}

}  // namespace pl
