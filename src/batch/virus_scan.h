// The virus scan of the contents of archives.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Ctrl-F4: the virus scan of the tagged LEFT archives.
void ScanArchives(Session& s, int taggedCount, int entryCount, const std::string& cursorName);

}  // namespace pl
