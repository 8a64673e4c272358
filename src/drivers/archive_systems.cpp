// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/archive_systems.h"

namespace pl {

void CheckArchivers(Session&) {}

}  // namespace pl
