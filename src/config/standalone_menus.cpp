// Not built yet: the menus close at once.
#include "config/standalone_menus.h"

namespace pl {

void ChooseDefaultSystem(Session&) {}
void ChooseConversionTarget(Session&) {}

}  // namespace pl
