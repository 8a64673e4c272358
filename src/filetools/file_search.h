// The File Search dialog and the searches for a file on the drives: among the plain files of every
// directory, or inside every archive, comparing the members' names. Both walk a drive's directory
// table (the root first, then the table's order). A target may begin with a drive ("D:NAME.EXT") or
// with "*:" for every drive of the drive list, and may hold the wildcards "*" and "?".
#pragma once

#include <string_view>

#include "core/session.h"

namespace pl {

// What a search hands back to the dialog.
struct SearchOutcome {
  bool found = false;    // a match was offered, on any drive
  bool stopped = false;  // the user stopped at a match: Y or Esc at the question, or a found
                         // archive left with Esc or with members tagged
  bool cut = false;      // Esc between directories (or during a drive's scan) ended the search
};

// Ctrl-S in the LEFT window: asks whether archives are searched too and for the target, runs the
// search, then extracts the members tagged in a found archive, or leaves the LEFT window in the
// directory where the user stopped at a file.
void FileSearch(Session& s);

// Offers the first plain file of each directory that matches the target (hidden files too, system
// files not). When the user stops at one, the LEFT window lists its directory with the cursor on it
// (mask "*.*"; a wildcard target becomes the mask); otherwise the LEFT window stays as it was.
SearchOutcome FindPlainFile(Session& s, std::string_view target);

// Looks inside every archive for a member whose name is the target (or matches a wildcard target)
// and opens the archive window in found mode on the first such member of each archive, with tagging
// allowed. HotSystem is left as the found archive's system (the dialog puts it back); the LEFT
// window's path and the current directory are as they were.
SearchOutcome FindInArchives(Session& s, std::string_view target);

// The comparison of member names with a wildcard target. A ".*" in the pattern compares base names
// only; the first "*" stands for one character or more, as many as the name needs; "?" takes any
// character. A second "*" is an ordinary character. Both are taken to 64 characters.
bool WildMatch(std::string_view pattern, std::string_view name);

}  // namespace pl
