// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/arc.h"

namespace pl {

OpResult ArcArchive(Session&, int) {
  return {};
}
OpResult ArcUnarchive(Session&, int) {
  return {};
}
OpResult ArcaArchive(Session&, int) {
  return {};
}
OpResult ArceUnarchive(Session&, int) {
  return {};
}

}  // namespace pl
