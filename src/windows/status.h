// The totals and the status block under the file windows.
#pragma once

#include "core/session.h"

namespace pl {

// LEFT: the totals of the LEFT list and its tags. RIGHT: its count, the free space of its drive,
// the menu hint, the archive system in use, the conversion target and the hot archive.
void ShowStatus(Session& s, Side side);

}  // namespace pl
