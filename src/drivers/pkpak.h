// PKPAK and PKUNPAK (HotSystem 0): option menus and command lines. ArchiveCommand and
// UnarchiveCommand call the commands for the family of the request; each shows its menu, then hands
// the choice to its pure builder and the plan to the runner, in the LEFT directory. Both menus end
// only with a choice, Esc or Alt-X.
#pragma once

#include "core/config_record.h"
#include "core/op_result.h"
#include "core/session.h"
#include "drivers/arc.h"
#include "drivers/archive_request.h"
#include "drivers/run_plan.h"

namespace pl {

enum class PkpakItem { Add = 1, AddComment, AddComments, AddBothComments, Freshen, Update, AddChanged, Move };
enum class PkunpakItem { Extract = 1, Replace, Newer, PrintAscii, PrintBinary, Test, Erase, ViewComments };
using PkpakChoice = FamilyChoice<PkpakItem>;
using PkunpakChoice = FamilyChoice<PkunpakItem>;

// PKPAK: "-axk Add with comments" writes "-axc"; "g" and the password after the switch; one run per
// tagged file in separate-archives mode or the response file; the archive dated afterwards with
// "Time/Date reset to latest".
RunPlan PkpakArchivePlan(const ConfigRecord& config, const PkpakChoice& choice, const ArchiveRequest& request);
// PKUNPAK: one run per tagged archive into the target, or the archive window's members through the
// response file. Erase in the archive window is PKPAK's, with the members on its line; View
// Comments is PKPAK's, once per tagged archive (or on the archive shown).
RunPlan PkunpakUnarchivePlan(const ConfigRecord& config, const PkunpakChoice& choice, const ArchiveRequest& request);

// The commands: the archive name (compress side), the menu, the plan. Erase outside the archive
// window asks first, archive by archive, since it empties the archives.
OpResult PkpakArchive(Session& s, const ArchiveRequest& request);
OpResult PkunpakUnarchive(Session& s, const ArchiveRequest& request);

}  // namespace pl
