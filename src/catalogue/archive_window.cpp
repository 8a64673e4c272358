// Not built yet: the archive window opens nothing, so nothing is tagged or extracted.
#include "catalogue/archive_window.h"

namespace pl {

OpResult OpenArchiveEntry(Session& s, int, bool) {
  s.archiveWindow.memberExtractionCount = 0;
  return {};
}

}  // namespace pl
