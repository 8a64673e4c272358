// PKPAK and PKUNPAK (HotSystem 0): option menus and command lines.
// ArchiveCommand and UnarchiveCommand call these for the family in use.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The Archive and UnArchive sides, each over a list of `entryCount` entries.
OpResult PkpakArchive(Session& s, int entryCount);
OpResult PkunpakUnarchive(Session& s, int entryCount);

}  // namespace pl
