// Tags of the LEFT window and their totals.
#pragma once

#include "core/session.h"

namespace pl {

// Tags position i (1-based) of the LEFT list; callers test first that it is not tagged.
void TagEntry(Session& s, int i);
void UntagEntry(Session& s, int i);
// Clears every tag of the LEFT list and both totals, and blanks the tag marks on screen. Does
// nothing while the RIGHT window is current.
void UntagAll(Session& s);

}  // namespace pl
