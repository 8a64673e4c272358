// The information screens: the memory summary and the path information.
#pragma once

#include "core/session.h"

namespace pl {

// Ctrl-F2: where the programs the program runs (archivers, lister, editor, scanner) were found.
void PathInformation(Session& s);

}  // namespace pl
