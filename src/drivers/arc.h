// ARC (HotSystem 4, one program both ways) and ARCA/ARCE (HotSystem 3): option menus and command
// lines.
// ArchiveCommand and UnarchiveCommand call these for the family in use.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The Archive and UnArchive sides of ARC and of ARCA/ARCE, each over a list of `entryCount` entries.
OpResult ArcArchive(Session& s, int entryCount);
OpResult ArcUnarchive(Session& s, int entryCount);
OpResult ArcaArchive(Session& s, int entryCount);
OpResult ArceUnarchive(Session& s, int entryCount);

}  // namespace pl
