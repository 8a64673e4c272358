// Not built yet: each of these does nothing and reports that nothing was done.
#include "drivers/pkzip.h"

namespace pl {

OpResult PkzipArchive(Session&, int) {
  return {};
}
OpResult PkunzipUnarchive(Session&, int) {
  return {};
}
void PkzipFix(Session&, int) {}

}  // namespace pl
