// The command table of the main screen: what a translated command code does, and in which window.
#pragma once

#include <cstdint>

#include "core/session.h"
#include "shell/command_loop.h"

namespace pl {

// Runs the row of `code`; a code that the current window does not take, or that no row takes, ends
// in the closing redraw.
Next Dispatch(Session& s, uint16_t code);

// The work of the F9 and F10 rows, which the command menu's " Archive " and " UnArchive " share:
// the cursor entry tagged for the command when nothing is tagged (and untagged again), the command,
// and the windows read again as it asks.
void ArchiveFromMenu(Session& s);
void UnarchiveFromMenu(Session& s);

}  // namespace pl
