// Tags of the LEFT window and their totals.
#pragma once

#include <string_view>

#include "core/session.h"

namespace pl {

// Tags position i (1-based) of the LEFT list; callers test first that it is not tagged.
void TagEntry(Session& s, int i);
void UntagEntry(Session& s, int i);
// Position i is tagged (by the tag array or by the entry's tag mark).
bool IsTagged(const Session& s, int i);
// Untags a tagged position or tags an untagged one, then redraws the totals and the row's tag mark.
void ToggleTag(Session& s, int i);
// Clears every tag of the LEFT list and both totals, and blanks the tag marks on screen. Does
// nothing while the RIGHT window is current.
void UntagAll(Session& s);
// Tags every LEFT entry; the totals are the whole list's.
void TagAll(Session& s);
// Tags the files dated on or after the "mm-dd-yy" text (the time of day does not count; yy 80..99
// is 1980..1999, 00..79 is 2000..2079). False, with message 134 and the tags as they were, when the
// text holds no such date.
bool TagByDate(Session& s, std::string_view dateText);
// After the LEFT list was read again: tags stay only on positions that still exist, each with its
// tag mark, and the totals are those of the files now at the tagged positions.
void KeepTagsInRange(Session& s);

}  // namespace pl
