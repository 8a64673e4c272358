// Copy, move and delete of the tagged LEFT files.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Alt-C, Alt-M, Del: the tagged LEFT files copied or moved to the destination, or deleted. The loop
// reads both windows again afterwards.
void CopyMoveDelete(Session& s, const std::string& sourcePath, const std::string& destPath, int count,
                    bool move, bool erase);

}  // namespace pl
