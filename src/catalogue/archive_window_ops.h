// The archive window as the main screen opens it, and the printed listing of a file window.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Enter, Ctrl-E and F7 on an archive (F7 with the self-extracting flag): lists its members; members
// tagged there are extracted. Returns the member-extraction count (0 when none were tagged).
int OpenArchiveEntry(Session& s, int index, bool selfExtracting);
// Ctrl-P: the listing of the loaded archive, or with `directoryMode` of the current file window.
void PrintListing(Session& s, const std::string& title, int count, bool directoryMode);

}  // namespace pl
