// The batch tools over the tagged archives, as the main screen calls them.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Alt-F10: converts the tagged LEFT archives (with nothing tagged, the cursor entry, marked as a
// temporary tag) into the conversion target's format in the RIGHT directory.
void ConversionCommand(Session& s);
// Ctrl-F4: the virus scan of the tagged LEFT archives.
void ScanArchives(Session& s, int taggedCount, int entryCount, const std::string& cursorName);
// Ctrl-A in the RIGHT window on an archive: tags the LEFT files newer than their members there.
// Returns the LEFT index of the last file tagged, 0 when none.
int TagNewerFiles(Session& s, int rightIndex);
// Ctrl-D: dates the LEFT archives like their newest members.
void UpdateArchiveDates(Session& s, int entryCount, int cursor);

}  // namespace pl
