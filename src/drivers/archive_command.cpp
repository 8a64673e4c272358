#include "drivers/archive_command.h"

#include <string>

#include "core/archive_system.h"
#include "drivers/arc.h"
#include "drivers/lharc.h"
#include "drivers/pak.h"
#include "drivers/pkpak.h"
#include "drivers/pkzip.h"
#include "drivers/program_runner.h"
#include "drivers/family_common.h"

namespace pl {
namespace {

// Ctrl-F9 with PKZIP: Recursive ZIP for this one command, put back when it ends, however it ends.
// (PAK's builder switches its Include SubDirs itself.)
class RecursiveZipForOneCommand {
 public:
  RecursiveZipForOneCommand(Session& s, uint8_t system)
      : s_(s), switched_(s.loop.wholeDirectory && system == kPkzip && !s.config.Get(cfg::kRecursiveZip)) {
    if (switched_) s_.config.Set(cfg::kRecursiveZip, true);
  }
  ~RecursiveZipForOneCommand() {
    if (switched_) s_.config.Set(cfg::kRecursiveZip, false);
  }
  RecursiveZipForOneCommand(const RecursiveZipForOneCommand&) = delete;
  RecursiveZipForOneCommand& operator=(const RecursiveZipForOneCommand&) = delete;

 private:
  Session& s_;
  bool switched_;
};

OpResult RunArchiveBuilder(Session& s, uint8_t system, int count) {
  switch (system) {
    case kPkpak:
      return PkpakArchive(s, count);
    case kPkzip:
      return PkzipArchive(s, count);
    case kPak:
      return PakArchive(s, count);
    case kArca:
      return ArcaArchive(s, count);
    case kArc:
      return ArcArchive(s, count);
    case kLharc:
      return LharcArchive(s, count);
    default:
      return {};
  }
}

// The update command of each family, by HotSystem, with the blank before the archive.
std::string_view UpdatePrefix(uint8_t system) {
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

}  // namespace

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
  RecursiveZipForOneCommand recursive(s, system);
  return RunArchiveBuilder(s, system, s.left.Count());
}

OpResult UpdateArchives(Session& s, int leftCount, int rightCount) {
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  const std::string_view prefix = UpdatePrefix(system);
  const std::string_view extension = ArchiveExtension(system).substr(1);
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
      for (const FileEntry& archive : s.right.list) {
        if (&archive - s.right.list.data() >= rightCount) break;
        if (archive.Extension() != extension) continue;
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
