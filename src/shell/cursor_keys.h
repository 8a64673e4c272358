// The cursor keys of the file windows, the speed search, the page moves and the closing redraw.
#pragma once

#include <cstdint>

#include "core/session.h"
#include "platform/term/keys.h"
#include "shell/command_loop.h"

namespace pl {

Next CursorBranch(Session& s, KeyCode k);
Next SpeedSearch(Session& s, uint8_t ch);
// Home, End, PgUp and PgDn by their command codes.
Next Move(Session& s, uint16_t code);
void ClosingRedraw(Session& s);

}  // namespace pl
