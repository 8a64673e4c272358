// The information screens: the memory summary and the path information.
#pragma once

#include "core/session.h"

namespace pl {

// Ctrl-F2: where the programs the system knows were found.
void PathInformation(Session& s);

}  // namespace pl
