// PAK (HotSystem 2, one program both ways): option menus and command lines. ArchiveCommand and
// UnarchiveCommand call the commands for the family of the request; each shows its menu, then hands
// the choice to its pure builder and the plan to the runner, in the LEFT directory.
#pragma once

#include "core/config_record.h"
#include "core/op_result.h"
#include "core/session.h"
#include "drivers/arc.h"
#include "drivers/archive_request.h"
#include "drivers/run_plan.h"

namespace pl {

enum class PakItem { Add = 1, Freshen, Update, Move, Remarks, Subdirs, SelfExtracting };
enum class UnpakItem { Extract = 1, ExtractMove, Newer, Overwrite, ViewRemarks, Test, Delete, ToSfx, PathRestore };

// The compress choice carries Include SubDirs as the menu left it: Ctrl-F9 shows it on for its one
// command without changing the setting.
struct PakChoice : FamilyChoice<PakItem> {
  bool includeSubdirs = false;
};
using UnpakChoice = FamilyChoice<UnpakItem>;

// " PAK Options ": the tagged files through the response file into the archive named with ".PAK"
// (one run per file in separate-archives mode), or, with Include SubDirs, one direct run that packs
// the whole LEFT tree; "/R" with Add Remarks, "/G=" and the password.
RunPlan PakArchivePlan(const ConfigRecord& config, const PakChoice& choice, const ArchiveRequest& request);
// " UNPAK Options ": one run per tagged archive into the target directory ("/PATH" with Path
// Restore), or the archive window's members each behind the target directory; "/G" and the password.
RunPlan PakUnarchivePlan(const ConfigRecord& config, const UnpakChoice& choice, const ArchiveRequest& request);

// The commands. Ctrl-F9 (ArchiveMode::WholeDirectory) shows Include SubDirs on for the command when
// the setting is off, and leaves the setting as it was. A delete outside the archive window asks
// first, archive by archive.
OpResult PakArchive(Session& s, const ArchiveRequest& request);
OpResult PakUnarchive(Session& s, const ArchiveRequest& request);

}  // namespace pl
