// The command menu of "/" and "\": the menu tree, and what each choice does.
#pragma once

#include "core/session.h"

namespace pl {

// Returns when the menu is left; ends the program when it is ended with Alt-X.
void RunCommandMenu(Session& s);

}  // namespace pl
