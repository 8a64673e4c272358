// LHARC (HotSystem 5, one program both ways): option menus and command lines, and the rebuild of a
// self-extracting LZH program without the members tagged in its archive window. LHARC takes names
// on its command line, never a response file. ArchiveCommand and UnarchiveCommand call the commands
// for the family of the request; each shows its menu, then hands the choice to its pure builder and
// the plan to the runner, in the LEFT directory.
#pragma once

#include <string>

#include "core/config_record.h"
#include "core/op_result.h"
#include "core/session.h"
#include "drivers/arc.h"
#include "drivers/archive_request.h"
#include "drivers/run_plan.h"

namespace pl {

enum class LharcCompressItem { Add = 1, Freshen, Update, Move, TimeDate };
enum class LharcExtractItem { Extract = 1, Overwrite, Newer, Delete, SelfExtracting, ForceExe, Test };
using LharcCompressChoice = FamilyChoice<LharcCompressItem>;
// SelfExtracting on an archive too large for a .COM program comes here as ForceExe.
using LharcExtractChoice = FamilyChoice<LharcExtractItem>;

// The tagged names after the command, "/t /a " (1.13 Update on) or "/a " and the archive, in
// batches; one run per file in separate-archives mode.
RunPlan LharcArchivePlan(const ConfigRecord& config, const LharcCompressChoice& choice, const ArchiveRequest& request);
// One run per tagged archive, named by its path, in the target directory (where LHARC writes); the
// COM/EXE items make a program of each tagged .LZH file there, dated like it. From the archive
// window: the archive shown and the tagged members, in lines of up to 100 characters (a name longer
// than that alone makes a line of its own), in the target directory; no program is made there.
RunPlan LharcUnarchivePlan(const ConfigRecord& config, const LharcExtractChoice& choice, const ArchiveRequest& request);

// The commands. Delete Files in the archive window of a self-extracting program rebuilds it
// (RebuildLzhSfx); a delete outside the window asks first, archive by archive.
OpResult LharcArchive(Session& s, const ArchiveRequest& request);
OpResult LharcUnarchive(Session& s, const ArchiveRequest& request);

// Delete Files in the archive window of a self-extracting LZH program: every member but the tagged
// ones is copied into "!!!!!!!!.LZH" beside the program, LHARC makes a new program of it, and that
// takes the old one's place only when it exists and reads back with exactly the members kept.
// Otherwise the old program stays as it was and the user is told why. Leaves the archive window.
OpResult RebuildLzhSfx(Session& s, const ArchiveRequest& request);

// The archive shown, as LHARC is given it: its path, or, when UnArchive has put the bare name of
// the cursor entry in its place, that name in the LEFT directory.
std::string LharcShownArchive(const ArchiveRequest& request);

}  // namespace pl
