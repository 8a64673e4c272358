// The Archive command (F9, Ctrl-F9, Alt-S) and the update of the RIGHT directory's archives.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// Reads the LEFT tags, HotSystem and the loop's whole-directory and per-file flags; dispatches to
// the builder of the family in use. RIGHT to be read again when an archive was made, LEFT too after
// a move.
OpResult ArchiveCommand(Session& s);
// Ctrl-F1: adds the tagged LEFT files to the matching archives of the RIGHT directory.
void UpdateArchives(Session& s, int leftCount, int rightCount);

}  // namespace pl
