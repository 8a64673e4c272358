// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/unarchive_command.h"

namespace pl {

OpResult UnarchiveCommand(Session&) {
  return {};
}
void RunSelfExtractors(Session&, int) {}

}  // namespace pl
