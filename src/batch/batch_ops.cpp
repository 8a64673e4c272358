// Not built yet: each of these does nothing and reports that nothing was done.
#include "batch/batch_ops.h"

namespace pl {

void ConversionCommand(Session&) {}
void ScanArchives(Session&, int, int, const std::string&) {}
int TagNewerFiles(Session&, int) {
  return 0;
}
void UpdateArchiveDates(Session&, int, int) {}

}  // namespace pl
