// The archive window's state that outlives one command.
#pragma once

#include <string>

namespace pl {

struct ArchiveWindowState {
  // Members tagged in the archive window for extraction. While it is not 0 the other commands treat
  // the archive window as open; closing it clears the count.
  int memberExtractionCount = 0;
  // The newer-files tagging named an archive for the archive-name dialog (switched off by that
  // dialog and by the command loop after an Archive command).
  bool newerArchiveFlag = false;
  // The base name (no directory, no extension) of the archive it named.
  std::string newerArchiveName;
};

}  // namespace pl
