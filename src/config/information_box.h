// The " Information " box.
#pragma once

#include "core/session.h"

namespace pl {

// Kind 3: "No files found that are newer."
void InformationBox(Session& s, int kind);

}  // namespace pl
