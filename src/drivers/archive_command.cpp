#include "drivers/archive_command.h"

#include <optional>
#include <string>

#include "core/archive_system.h"
#include "drivers/arc.h"
#include "drivers/lharc.h"
#include "drivers/pak.h"
#include "drivers/pkpak.h"
#include "drivers/pkzip.h"
#include "drivers/program_runner.h"
#include "drivers/run_directory.h"

namespace pl {
namespace {

// The setting Ctrl-F9 switches on for the family in use, and what it was before: put back when the
// command ends, however it ends.
class WholeDirectorySetting {
 public:
  WholeDirectorySetting(Session& s, uint8_t system) : s_(s) {
    if (!s.loop.wholeDirectory) return;
    if (system == kPkzip) field_ = cfg::kRecursiveZip;
    if (system == kPak) field_ = cfg::kPakIncludeSubdirs;
    if (!field_) return;
    before_ = s.config.Get(*field_);
    s.config.Set(*field_, true);
  }
  ~WholeDirectorySetting() {
    if (field_) s_.config.Set(*field_, before_);
  }
  WholeDirectorySetting(const WholeDirectorySetting&) = delete;
  WholeDirectorySetting& operator=(const WholeDirectorySetting&) = delete;

 private:
  Session& s_;
  std::optional<FlagField> field_;
  bool before_ = false;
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
  RunDirectory here(s, s.left);
  WholeDirectorySetting setting(s, system);
  return RunArchiveBuilder(s, system, s.left.Count());
}

OpResult UpdateArchives(Session& s, int leftCount, int rightCount) {
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  const std::string_view prefix = UpdatePrefix(system);
  const std::string_view extension = ArchiveExtension(system).substr(1);
  leftCount = std::min(leftCount, s.left.Count());
  rightCount = std::min(rightCount, s.right.Count());
  RunDirectory here(s, s.left);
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
