// The command table of the main screen: what a translated command code does, and in which window.
#pragma once

#include <cstdint>

#include "core/session.h"
#include "shell/command_loop.h"

namespace pl {

// Runs the row of `code`; a code that the current window does not take, or that no row takes, ends
// in the closing redraw.
Next Dispatch(Session& s, uint16_t code);

}  // namespace pl
