// The directory tree of a drive, its log, and the directory chooser.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Ctrl-R: scans the drive (1 = A) again and rewrites its directory log.
void RescanDriveTree(Session& s, int driveNumber, char driveLetter);
// F5: the directory chooser. Returns "X:\DIR", "X:\" for a root, the same with "@" in front when the
// directory was chosen for both windows, or "" when cancelled.
std::string ChooseDirectory(Session& s, const std::string& windowPath);

}  // namespace pl
