// The UnArchive command (F10) and the self-extracting files (F8).
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// Reads the LEFT tags, or the archive window's member tags while its member-extraction count is not
// 0. RIGHT to be read again when something was extracted, LEFT too when it was written there.
OpResult UnarchiveCommand(Session& s);
// F8: runs the self-extracting files (tagged, or the cursor entry) into the RIGHT directory.
void RunSelfExtractors(Session& s, int cursor);

}  // namespace pl
