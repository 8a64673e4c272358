// The newer-files tagging and the archive date update.
#pragma once

#include "core/session.h"

namespace pl {

// Ctrl-A in the RIGHT window on an archive: tags the LEFT files newer than their members there.
// Returns the LEFT index of the last file tagged, 0 when none.
int TagNewerFiles(Session& s, int rightIndex);
// Ctrl-D: dates the LEFT archives like their newest members.
void UpdateArchiveDates(Session& s, int entryCount, int cursor);

}  // namespace pl
