// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/archive_command.h"

namespace pl {

OpResult ArchiveCommand(Session&) {
  return {};
}
void UpdateArchives(Session&, int, int) {}

}  // namespace pl
