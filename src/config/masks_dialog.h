// The " Select/Change Masks " dialog (Ctrl-M and the menu's " Mask ").
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// The current window's masks; `mask` is its mask variable, changed in place. True when the masks
// changed.
bool MasksDialog(Session& s, std::string& mask);

}  // namespace pl
