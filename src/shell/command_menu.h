// The command menu of "/" and "\": the menu tree on the screen, and what each choice does.
#pragma once

#include "core/session.h"

namespace pl {

// Returns when the menu is left; ends the program when it is ended with Alt-X.
void RunCommandMenu(Session& s);

// The choice `code` of the menu tree has a row that carries it out (the submenu entries have none).
bool MenuDispatches(int code);

}  // namespace pl
