/*
 * Chooses the command builder for the archiver family in use, and runs the update of RIGHT
 * archives itself. ArchiveCommand sets up temporary state in local objects, then calls the builder
 * through a table indexed by HotSystem; those objects undo their changes after the builder has
 * returned. UpdateArchives uses no builder or menu and pairs each tagged LEFT file with each
 * matching RIGHT archive.
 */
#include "drivers/archive_command.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "core/archive_system.h"
#include "drivers/arc.h"
#include "drivers/family_common.h"
#include "drivers/lharc.h"
#include "drivers/pak.h"
#include "drivers/pkpak.h"
#include "drivers/pkzip.h"
#include "drivers/program_runner.h"

namespace pl {
namespace {

// The update command of each family, by HotSystem, with the blank before the archive.
std::string_view UpdatePrefix(uint8_t system) {
  // An unknown system yields an empty prefix, which UpdateArchives takes as nothing to run.
  switch (system) {
    case kPkpak:
      return "PKPAK -u ";
    case kPkzip:
      return "PKZIP -u ";
    case kPak:
      return "PAK U ";
    case kArca:
      return "ARCA ";
    case kArc:
      return "ARC u ";
    case kLharc:
      return "LHARC u ";
    default:
      return {};
  }
}

// Indexed by the system code, so the order must stay PKPAK, PKZIP, PAK, ARCA, ARC, LHARC.
constexpr FamilyBuilders kBuilders[] = {
    {PkpakArchive, PkunpakUnarchive}, {PkzipArchive, PkunzipUnarchive}, {PakArchive, PakUnarchive},
    {ArcaArchive, ArceUnarchive},     {ArcArchive, ArcUnarchive},       {LharcArchive, LharcUnarchive},
};

}  // namespace

const FamilyBuilders* BuildersOf(uint8_t system) {
  return system < std::size(kBuilders) ? &kBuilders[system] : nullptr;
}

OpResult ArchiveCommand(Session& s) {
  // The per-file flag serves this one command, whatever becomes of it.
  struct PerFileClear {
    Session& s;
    ~PerFileClear() { s.loop.perFile = false; }
  } perFileClear{s};
  if (s.left.Count() == 0 && !s.loop.wholeDirectory) return {};
  s.triggerEvent = kCompress;
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  // Every archiver finds the tagged files by their bare names in the LEFT directory.
  InLeftDirectory inLeft(s);
  // Ctrl-F9 with PKZIP: Recursive ZIP for this command only (PAK's builder switches its own).
  std::optional<WholeDirectorySetting> recursive;
  // The optional lives to the end of the function, so the setting still holds while the builder
  // runs; for other families it stays empty.
  if (system == kPkzip) recursive.emplace(s, cfg::kRecursiveZip);
  const FamilyBuilders* family = BuildersOf(system);
  return family ? family->archive(s, s.left.Count()) : OpResult{};
}

OpResult UpdateArchives(Session& s, int leftCount, int rightCount) {
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  const std::string_view prefix = UpdatePrefix(system);
  const std::string_view extension = ArchiveExtension(system).substr(1);
  // Counts from the caller may exceed the lists, and the loops below index by them without another
  // check.
  leftCount = std::min(leftCount, s.left.Count());
  rightCount = std::min(rightCount, s.right.Count());
  InLeftDirectory inLeft(s);
  DosScreenBracket bracket(s);
  int runs = 0;
  if (!prefix.empty()) {
    const std::string leftDir = WithBackslash(s.left.Directory());
    const std::string rightDir = WithBackslash(s.right.Directory());
    for (int i = 1; i <= leftCount; ++i) {
      if (!s.win.tagArray[static_cast<size_t>(i - 1)]) continue;
      const std::string file = leftDir + EntryName(s.left.list[static_cast<size_t>(i - 1)]);
      for (int a = 1; a <= rightCount; ++a) {
        const FileEntry& archive = s.right.list[static_cast<size_t>(a - 1)];
        if (archive.Extension() != extension) continue;
        // Two tagged files and three matching archives make six runs, and the count shown at the
        // end is six, not two.
        RunProgram(s, std::string(prefix) + rightDir + EntryName(archive) + " " + file);
        ++runs;
      }
    }
  }
  OpResult r;
  r.rereadRight = true;
  DosNewLine(s);
  if (s.config.Get(cfg::kPauseAfterOps)) ShowProcessedCount(s, runs);
  return r;
}

}  // namespace pl
