// ARC (HotSystem 4, one program both ways) and ARCA/ARCE (HotSystem 3): option menus and command
// lines. ArchiveCommand and UnarchiveCommand call the commands for the family of the request; each
// shows its dialogs, then hands the user's choice to its pure builder and the plan to the runner.
#pragma once

#include <string>

#include "core/config_record.h"
#include "core/op_result.h"
#include "core/session.h"
#include "drivers/archive_name.h"
#include "drivers/archive_request.h"
#include "drivers/run_plan.h"

namespace pl {

// The menu items of the four menus, by the key RunOptionMenu gives.
enum class ArcCompressItem { Add = 1, Freshen, Update, Move };
enum class ArcExtractItem { Extract = 1, Overwrite, Test, StdOut, Delete };
enum class ArcaItem { Add = 1, Move };
enum class ArceItem { Extract = 1, Reuse, StdOut, Test };

// What the user chose: the archive name (compress side), the item and the password settled for it.
template <class Item>
struct FamilyChoice {
  ArchiveName archive;
  Item item{};
  std::string password;
};
using ArcCompressChoice = FamilyChoice<ArcCompressItem>;
using ArcExtractChoice = FamilyChoice<ArcExtractItem>;
using ArcaChoice = FamilyChoice<ArcaItem>;
using ArceChoice = FamilyChoice<ArceItem>;

// The pure builders. ARC compress: -a -f -u -m with "g" and the password, the response file (one
// run per file in separate-archives mode), the archive dated afterwards with "Time/Date reset".
RunPlan ArcArchivePlan(const ConfigRecord& config, const ArcCompressChoice& choice, const ArchiveRequest& request);
// ARC extract (e, eo, t, p, d): one run per tagged archive into "DIR\*.*", or the archive window's
// members each behind the target directory; delete of members names them in the response file.
RunPlan ArcUnarchivePlan(const ConfigRecord& config, const ArcExtractChoice& choice, const ArchiveRequest& request);
// ARCA: the tagged names on the command line in batches (each ending " /D" for a move). No password.
RunPlan ArcaArchivePlan(const ConfigRecord& config, const ArcaChoice& choice, const ArchiveRequest& request);
// ARCE: the target directory and the item's switch (" /R", " /P", " /T" or none) after each
// archive, or at the end of each member line. No password.
RunPlan ArceUnarchivePlan(const ConfigRecord& config, const ArceChoice& choice, const ArchiveRequest& request);

// The commands: the archive name (compress side), the option menu, then the plan run in the LEFT
// directory. A delete of whole archives asks first, archive by archive.
OpResult ArcArchive(Session& s, const ArchiveRequest& request);
OpResult ArcUnarchive(Session& s, const ArchiveRequest& request);
OpResult ArcaArchive(Session& s, const ArchiveRequest& request);
OpResult ArceUnarchive(Session& s, const ArchiveRequest& request);

}  // namespace pl
