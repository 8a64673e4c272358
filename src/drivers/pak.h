// PAK (HotSystem 2, one program both ways): option menus and command lines.
// ArchiveCommand and UnarchiveCommand call these for the family in use.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The Archive and UnArchive sides, each over a list of `entryCount` entries.
OpResult PakArchive(Session& s, int entryCount);
OpResult PakUnarchive(Session& s, int entryCount);

}  // namespace pl
