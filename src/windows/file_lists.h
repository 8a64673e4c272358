// The lists of the two file windows and their reading from the disk through the window's masks.
#pragma once

#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

// Once, at start-up: both lists with room for the file limit in force, the tag array cleared, and
// the archive member tables for the archive-entry limit.
void AllocateLists(Session& s);

// Reads a window's directory through every active mask of its mask table, rewriting the window's
// path with each mask in turn (so it ends holding the last active one); sorts when asked and more
// than one entry was read. Returns the entry count. `error` receives the DOS error of a failed
// search (0 otherwise). A directory is listed only when it carries the archive bit (30h). A
// listing cut by the file limit leaves a notice for the command loop's next key wait.
int ReadDirectory(Session& s, Side side, bool sort, int* error = nullptr);

// Both windows at start-up, LEFT first. When the RIGHT window shows the same directory through the
// same masks, it takes the LEFT window's sorted list instead of searching the directory again.
void ReadBothWindows(Session& s);

// The list entry of one search result.
FileEntry EntryOfSearch(const SearchRec& rec);

// The same for one path used unchanged (the file finder), into any list.
int ReadDirectoryPath(Session& s, std::string_view path, std::vector<FileEntry>& list, bool sort,
                      int* error = nullptr);

}  // namespace pl
