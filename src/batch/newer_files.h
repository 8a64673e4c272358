// The newer-files tagging and the archive date update.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Ctrl-A in the RIGHT window on an archive: tags the LEFT files newer than their members there.
// Returns the LEFT index of the last file tagged, 0 when none.
int TagNewerFiles(Session& s, int rightIndex);
// Ctrl-D: dates the tagged LEFT archives (the cursor entry when none is tagged) like their newest
// members, on disk and in the list, in the " Compressed File Date/Time Update " window.
void UpdateArchiveDates(Session& s, int entryCount, int cursor);
// Dates LEFT entry `index`, the archive at `path`, like its newest member with a valid date: on disk
// first, then in the list. False, with nothing changed, when no member date can be read or the
// file's date cannot be set.
bool SetArchiveDate(Session& s, int index, const std::string& path);

}  // namespace pl
