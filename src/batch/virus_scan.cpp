// Not built yet: each of these does nothing and reports that nothing was done.
#include "batch/virus_scan.h"

namespace pl {

void ScanArchives(Session&, int, int, const std::string&) {}

}  // namespace pl
