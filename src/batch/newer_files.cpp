// Not built yet: each of these does nothing and reports that nothing was done.
#include "batch/newer_files.h"

namespace pl {

int TagNewerFiles(Session&, int) {
  return 0;
}
void UpdateArchiveDates(Session&, int, int) {}

}  // namespace pl
