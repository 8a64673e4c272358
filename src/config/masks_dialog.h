// The " Select/Change Masks " dialog (Ctrl-M and the menu's " Mask ").
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"

namespace pl {

// The current window's six masks: Space, the "=+" key and grey + switch the entry under the cursor
// on or off, Enter edits its text, Esc ends. At the end the window's table is the edited one, its
// path the directory with the first mask, and `mask` (the window's mask variable, changed in place,
// and the window's mask with it) the text of the entry under the cursor. True when a mask's text or
// its on/off state changed (the window must be read again).
bool MasksDialog(Session& s, std::string& mask);

// A mask the table can hold: a DOS name pattern of 1..8 name characters or wildcards, optionally a dot
// and up to three more ("*.*", "A?C.TXT", "*."). No drive, no path: a mask never leads a window out of
// its directory.
bool IsMaskPattern(std::string_view mask);

}  // namespace pl
