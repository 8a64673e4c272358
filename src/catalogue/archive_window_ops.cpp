// Not built yet: each of these does nothing and reports that nothing was done.
#include "catalogue/archive_window_ops.h"

namespace pl {

int OpenArchiveEntry(Session&, int, bool) {
  return 0;
}
void PrintListing(Session&, const std::string&, int, bool) {}

}  // namespace pl
