// PAK (HotSystem 2, one program both ways): option menus and command lines.
// ArchiveCommand and UnarchiveCommand call these for the family in use; the LEFT directory is the
// current one while they build and run, and the one that was current before comes back afterwards.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The " PAK Options " menu over the LEFT list of `entryCount` entries: the tagged files through the
// response file into the archive named with ".PAK", or, with Include SubDirs, one direct run that
// packs the whole LEFT tree. Ctrl-F9 (the loop's whole-directory flag) switches Include SubDirs on
// for the command and back off when it ends.
OpResult PakArchive(Session& s, int entryCount);
// The " UNPAK Options " menu: one run per tagged LEFT archive into the RIGHT directory, or, while the
// archive window is open (`entryCount` members), the tagged members of the archive shown.
OpResult PakUnarchive(Session& s, int entryCount);

}  // namespace pl
