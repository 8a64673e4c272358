// The Archive command (F9, Ctrl-F9, Alt-S, the menu's " Archive ") and the update of the RIGHT
// directory's archives (Ctrl-F1), over an ArchiveRequest that the shell row or the menu entry builds
// (FilesRequest).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/op_result.h"
#include "core/session.h"
#include "drivers/archive_request.h"
#include "drivers/run_plan.h"

namespace pl {

// The Archive and UnArchive commands of the family of a system 0..5 (the builders); nothing for the
// codes that are no family.
struct FamilyBuilders {
  OpResult (*archive)(Session& s, const ArchiveRequest& request);
  OpResult (*unarchive)(Session& s, const ArchiveRequest& request);
};
const FamilyBuilders* BuildersOf(uint8_t system);

// Runs the request's family in the LEFT directory: its name dialog, menu and plan. ArchiveMode
// WholeDirectory switches on the family's whole-directory option (Recursive ZIP, PAK's Include
// SubDirs) for this command only. RIGHT to be read again when an archive was made, LEFT too after a
// move. An empty LEFT window runs nothing unless the whole directory is meant.
OpResult ArchiveCommand(Session& s, const ArchiveRequest& request);

// Ctrl-F1: every tagged file goes into each of `archives` (names in the RIGHT directory), one run
// each, by the update command of the request's family, in the LEFT directory.
RunPlan UpdatePlan(const ConfigRecord& config, const ArchiveRequest& request, const std::vector<std::string>& archives);
// Ctrl-F1 over the archives of the family among the first `rightCount` RIGHT entries.
OpResult UpdateArchives(Session& s, const ArchiveRequest& request, int rightCount);

}  // namespace pl
