// ARC (HotSystem 4, one program both ways) and ARCA/ARCE (HotSystem 3): option menus and command
// lines. ArchiveCommand and UnarchiveCommand call these for the family in use; each builder runs
// its command in the LEFT directory and puts the current directory back.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The Archive side of ARC: the archive name, the " ARC Options " menu (-a, -f, -u, -m; "g" and the
// password after the switch with "Use Password"), then one run per tagged file in separate-archives
// mode or the response file; the archive dated afterwards when "Time/Date reset to latest" is on.
// Over the LEFT list of `entryCount` entries.
OpResult ArcArchive(Session& s, int entryCount);
// The UnArchive side of ARC: the " ARC Options " menu (e, eo, t, p, d), once per tagged LEFT
// archive, or over the tagged members of the archive window while it is open (`entryCount`
// entries of that list). A delete of whole archives asks first, archive by archive.
OpResult ArcUnarchive(Session& s, int entryCount);
// ARCA: the archive name, the " ARCA Options " menu (Add, Move), the tagged names on the command
// line in batches (each ending " /D" for a move). No password.
OpResult ArcaArchive(Session& s, int entryCount);
// ARCE: the " ARCE Options " menu, whose switch text (" /R", " /P", " /T" or empty) is kept for the
// runners in RunnerState::arceSwitch (it is not a setting); once per tagged LEFT archive or over
// the archive window's tagged members. No password.
OpResult ArceUnarchive(Session& s, int entryCount);

}  // namespace pl
