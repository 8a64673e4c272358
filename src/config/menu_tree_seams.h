// Stand-ins for the dialogs of the Config and Options menus that are not built yet: each says so
// in a box and changes nothing. Each goes when its dialog comes.
#pragma once

#include "core/session.h"

namespace pl {

// " Set Limit " for the file limit (menu code 51) or the archive-member limit (53).
void SetLimitSeam(Session& s, int which);
// " Path Defaults ".
void PathDefaultsSeam(Session& s);
// " System Memory Summary ".
void MemorySummarySeam(Session& s);

}  // namespace pl
