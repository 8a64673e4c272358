// Not built yet: the box is not shown.
#include "config/information_box.h"

namespace pl {

void InformationBox(Session&, int) {}

}  // namespace pl
