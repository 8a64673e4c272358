// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/pkpak.h"

namespace pl {

OpResult PkpakArchive(Session&, int) {
  return {};
}
OpResult PkunpakUnarchive(Session&, int) {
  return {};
}

}  // namespace pl
