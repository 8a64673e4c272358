// The left mouse button in the file windows: a click acts on the row clicked.
#pragma once

#include <optional>

#include "core/session.h"
#include "shell/command_loop.h"

namespace pl {

// A left click on a file row puts the cursor there (a row of the other window makes that window
// current first); a double click on the cursor row opens it as Enter does. A click on an empty row
// or outside the windows does nothing. Returns the next pass, or nothing when the button goes on as
// Enter (a double click, or a mouse that reports no position).
std::optional<Next> ClickInFileWindows(Session& s);

}  // namespace pl
