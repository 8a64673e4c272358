// The " Information " box: one line of news and a key to go on.
#pragma once

#include "core/session.h"

namespace pl {

// The kinds of news the box gives.
inline constexpr int kNewerFilesInformation = 3;  // "No files found that are newer."

// Shows the box of `kind` until a key is pressed (no sound); a kind without a text shows nothing.
void InformationBox(Session& s, int kind);

}  // namespace pl
