// Tab, Left and Right switch between the windows; F4 swaps their directories.
#pragma once

#include "core/session.h"
#include "shell/command_loop.h"

namespace pl {

Next SwitchWindows(Session& s);
Next SwapWindows(Session& s);
// Makes `side` current with its remembered cursor, row and list; the rows on screen stay.
void SwitchTo(Session& s, Side side);

}  // namespace pl
