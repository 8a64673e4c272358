// The LEFT window listing only its tagged files (Alt-T), and the way back to the whole list.
#pragma once

#include "core/session.h"

namespace pl {

// Alt-T: with files tagged, enters the view, or leaves it with the list, cursor and tags of the
// moment it was entered (changes of tags inside the view are dropped). Nothing with no tags.
void ToggleTaggedOnlyView(Session& s);
// The view ends without restoring anything (the LEFT list was read again).
void DropTaggedOnlyView(Session& s);

}  // namespace pl
