// The archive window: the members of one archive, tagged for extraction or viewed.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// Enter, Ctrl-E and F7 on an archive (F7 with the self-extracting flag): lists its members. The
// members tagged there stay as the archive window's member-extraction count; the windows are read
// again as the result says after an extraction from it.
OpResult OpenArchiveEntry(Session& s, int index, bool selfExtracting);

}  // namespace pl
