// The directory tree's state that outlives one command: the table of the drive last loaded, the
// trees of drives whose log could not be written, and where the chooser ended.
#pragma once

#include <map>

#include "core/tree_table.h"

namespace pl {

struct TreeState {
  // The table of one drive at a time ('\0' before the first load).
  DirectoryTree table;
  char tableDrive = '\0';
  // False after a scan that Esc stopped: such a table is shown but never written as the log.
  bool tableComplete = true;
  // Ctrl-R has just scanned this drive: the chooser that follows takes the table as it is.
  char rescanned = '\0';
  // Trees whose log could not be written are kept here for the rest of the run.
  std::map<char, DirectoryTree> unlogged;
  // The drive of the last chooser run and the tree-order position it ended on.
  char lastDrive = '\0';
  int lastPosition = 1;
};

}  // namespace pl
