// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/pak.h"

namespace pl {

OpResult PakArchive(Session&, int) {
  return {};
}
OpResult PakUnarchive(Session&, int) {
  return {};
}

}  // namespace pl
