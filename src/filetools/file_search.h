// The File Search dialog and the searches for a file on the drives, also inside archives.
#pragma once

#include "core/session.h"

namespace pl {

// Ctrl-S in the LEFT window.
void FileSearch(Session& s);

}  // namespace pl
