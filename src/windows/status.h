// The totals and the status block under the file windows.
#pragma once

#include <cstdint>
#include <string>

#include "core/session.h"

namespace pl {

// A value under the windows ("Total Bytes  = " and the like): right-aligned in 10 columns as it
// always was, never cut, and padded with blanks over the whole room of the field, so that a shorter
// value leaves nothing of a longer one.
std::string TotalsField(uint64_t value);

// LEFT: the totals of the LEFT list and its tags (64-bit sums). RIGHT: its count, the free space of
// the file system holding its directory, the menu hint, the archive system in use, the conversion
// target and the hot archive.
void ShowStatus(Session& s, Side side);

}  // namespace pl
