// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/archive_ops.h"

namespace pl {

void ArchiveCommand(Session&) {}
void UnarchiveCommand(Session&) {}
void UpdateArchives(Session&, int, int) {}
void RunSelfExtractors(Session&, int) {}
void PkzipFix(Session&, int) {}
void CheckArchivers(Session&) {}

}  // namespace pl
