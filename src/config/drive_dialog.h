// The " Change Drive " dialog (F3).
#pragma once

#include "core/session.h"

namespace pl {

// Offers `letter` (the current window's drive) and asks for another. A drive that does not exist is
// refused with its message; one that exists but cannot be read (not ready, a missing directory) is
// refused with the critical error's message and `letter` stays as it was. True, with `letter` the
// new drive, when a readable drive was chosen; false on Esc or a refusal.
bool ChangeDriveDialog(Session& s, char& letter);

}  // namespace pl
