// PKZIP and PKUNZIP (HotSystem 1): their option menus and command lines, ZIP2EXE and PKZIPFIX.
// ArchiveCommand and UnarchiveCommand call these for the family in use.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The PKZIP side of the Archive command, over the LEFT list of `entryCount` entries.
OpResult PkzipArchive(Session& s, int entryCount);
// The PKUNZIP side of the UnArchive command, for the tagged LEFT archives or the archive window's
// members (`entryCount` entries of that list).
OpResult PkunzipUnarchive(Session& s, int entryCount);
// Ctrl-Z: PKZIPFIX on the LEFT cursor entry.
void PkzipFix(Session& s, int cursor);

}  // namespace pl
