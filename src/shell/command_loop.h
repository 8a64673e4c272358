// The command loop: the only loop of the program. It redraws what may have changed, reads one key,
// and acts on the current window itself or calls the operation the key stands for.
#pragma once

#include "core/session.h"

namespace pl {

// Where the loop goes after a key.
enum class Next {
  Outer,    // a pass that redraws the titles too
  Inner,    // a pass: cursor bar, status, decorations, key
  KeyOnly,  // the next key, nothing redrawn
  Redraw,   // the closing redraw of the current window, then an outer pass
};

// Given the initial LEFT cursor (0 for none) and the RIGHT entry count. Does not return: the program
// ends through ExitProgram.
[[noreturn]] void CommandLoop(Session& s, int initialLeftCursor, int rightCount);

}  // namespace pl
