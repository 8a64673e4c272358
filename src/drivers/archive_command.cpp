/*
 * Sends an archive request to the command of its family and builds the runs that update existing
 * archives. The family code serves both as index into the builder table and as key to the update
 * prefixes, so a new family needs an entry in each. ArchiveCommand leaves dialogs and plan to the
 * family, while UpdateArchives picks the matching RIGHT archives and runs the plan of UpdatePlan
 * itself.
 */
#include "drivers/archive_command.h"

#include <algorithm>
#include <iterator>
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
    // An empty prefix tells UpdatePlan to return a plan without added runs.
    default:
      return {};
  }
}

// Indexed by the family code, so the order matters: ARCA is entry 3 and ARC entry 4.
constexpr FamilyBuilders kBuilders[] = {
    {PkpakArchive, PkunpakUnarchive}, {PkzipArchive, PkunzipUnarchive}, {PakArchive, PakUnarchive},
    {ArcaArchive, ArceUnarchive},     {ArcArchive, ArcUnarchive},       {LharcArchive, LharcUnarchive},
};

}  // namespace

const FamilyBuilders* BuildersOf(uint8_t system) {
  return system < std::size(kBuilders) ? &kBuilders[system] : nullptr;
}

OpResult ArchiveCommand(Session& s, const ArchiveRequest& request) {
  if (s.left.Count() == 0 && request.mode != ArchiveMode::WholeDirectory) return {};
  s.triggerEvent = kCompress;
  // Every archiver finds the tagged files by their bare names in the LEFT directory.
  InLeftDirectory inLeft(s);
  const FamilyBuilders* family = BuildersOf(request.family);
  return family ? family->archive(s, request) : OpResult{};
}

RunPlan UpdatePlan(const ConfigRecord& config, const ArchiveRequest& request, const std::vector<std::string>& archives) {
  RunPlan plan = PlanOf(config, RunForm::Updates, request);
  const std::string_view prefix = UpdatePrefix(request.family);
  if (prefix.empty()) return plan;
  // One run per pair of file and archive, file by file: 2 tagged files and 3 archives give 6 runs.
  for (const RequestName& n : request.names) {
    const std::string file = JoinDos(request.leftDir, n.name);
    for (const std::string& archive : archives)
      plan.runs.push_back({std::string(prefix) + JoinDos(request.targetDir, archive) + " " + file});
  }
  return plan;
}

OpResult UpdateArchives(Session& s, const ArchiveRequest& request, int rightCount) {
  // Drops the leading dot, as Extension() is compared without one. The family must have an
  // extension: substr(1) throws on an empty text.
  const std::string_view extension = ArchiveExtension(request.family).substr(1);
  std::vector<std::string> archives;
  // A count larger than the RIGHT list is cut to it, which keeps the index a - 1 below in range.
  rightCount = std::min(rightCount, s.right.Count());
  for (int a = 1; a <= rightCount; ++a) {
    const FileEntry& archive = s.right.list[static_cast<size_t>(a - 1)];
    if (archive.Extension() == extension) archives.push_back(EntryName(archive));
  }
  InLeftDirectory inLeft(s);
  return RunPlanned(s, UpdatePlan(s.config, request, archives));
}

}  // namespace pl
