// Not built yet: each of these does nothing and reports that nothing was done.
#include "batch/conversion.h"

namespace pl {

void ConversionCommand(Session&) {}

}  // namespace pl
