// The hot archive: the archive in the RIGHT directory that Archive adds to without asking for a name.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Ins in the RIGHT window on an archive entry: beeps (always) and switches the hot archive on or off;
// switched on, it is the RIGHT directory, the entry's name up to its first "." and the extension of
// the archive system in use.
void ToggleHotArchive(Session& s, int rightIndex);
// Del in the RIGHT window, and a window swap: no hot archive.
void ClearHotArchive(Session& s);
// After a change of the system in use: the hot archive path again from its file name up to the
// first ".", in the RIGHT directory, with the extension of the system now in use.
void RebuildHotArchivePath(Session& s);
// The hot archive path for a base name in the RIGHT directory under the system in use (no extension
// for the one-operation systems 6 to 8).
std::string HotArchivePath(const Session& s, const std::string& baseName);

}  // namespace pl
