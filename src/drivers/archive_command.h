// The Archive command (F9, Ctrl-F9, Alt-S, the menu's " Archive ") and the update of the RIGHT
// directory's archives (Ctrl-F1).
#pragma once

#include <cstdint>

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The Archive and UnArchive sides of the family of a system 0..5 (the builders); nothing for the
// codes that are no family.
struct FamilyBuilders {
  OpResult (*archive)(Session& s, int entryCount);
  OpResult (*unarchive)(Session& s, int entryCount);
};
const FamilyBuilders* BuildersOf(uint8_t system);

// Reads the LEFT tags, HotSystem and the loop's whole-directory and per-file flags; runs in the LEFT
// directory and dispatches to the builder of the family in use. Ctrl-F9 switches on the family's
// whole-directory setting (Recursive ZIP, PAK's Include SubDirs) for its run only. The per-file flag
// is cleared. RIGHT to be read again when an archive was made, LEFT too after a move.
OpResult ArchiveCommand(Session& s);

// Ctrl-F1: every tagged file among the first `leftCount` LEFT entries goes into every archive of the
// family in use among the first `rightCount` RIGHT entries, one run each, on the DOS screen.
OpResult UpdateArchives(Session& s, int leftCount, int rightCount);

}  // namespace pl
