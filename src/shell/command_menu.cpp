// Not built yet: the menu closes at once.
#include "shell/command_menu.h"

namespace pl {

void RunCommandMenu(Session&) {}

}  // namespace pl
