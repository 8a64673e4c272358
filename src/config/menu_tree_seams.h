// A stand-in for the information screen of the Options menu that is not built yet: it says so in
// a box and changes nothing. It goes when the screen comes.
#pragma once

#include "core/session.h"

namespace pl {

// " System Memory Summary ".
void MemorySummarySeam(Session& s);

}  // namespace pl
