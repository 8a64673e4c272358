// Not built yet: each of these does nothing and reports that nothing was done.
#include "catalogue/listing_printer.h"

namespace pl {

void PrintListing(Session&, const std::string&, int, bool) {}

}  // namespace pl
