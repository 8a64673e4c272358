// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/lharc.h"

namespace pl {

OpResult LharcArchive(Session&, int) {
  return {};
}
OpResult LharcUnarchive(Session&, int) {
  return {};
}

}  // namespace pl
