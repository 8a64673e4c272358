// Not built yet: the screen is not shown.
#include "filetools/info_screens.h"

namespace pl {

void PathInformation(Session&) {}

}  // namespace pl
