// The loop's changes of a window's directory: drive (F3), tree (F5), previous directory (Ctrl-F3),
// typed path (Ctrl-F5), and back to the start paths (Ctrl-Home, Ctrl-End).
#pragma once

#include <string>

#include "core/session.h"
#include "shell/command_loop.h"

namespace pl {

// F3, F5 and Ctrl-F5 ask their dialog, then go on with what it gave: a drive letter, a chosen
// directory ("@" in front: for both windows), a typed directory.
Next ChangeDrive(Session& s);
Next ApplyNewDrive(Session& s, char letter);
Next DirectoryTree(Session& s);
Next ApplyChosenDirectory(Session& s, std::string chosen);
Next PreviousDirectory(Session& s);
Next PathEntry(Session& s);
Next ApplyTypedDirectory(Session& s, const std::string& typed);
Next BackToStartPaths(Session& s, bool both);

}  // namespace pl
