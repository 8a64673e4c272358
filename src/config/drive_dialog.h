// The " Change Drive " dialog (F3).
#pragma once

#include "core/session.h"

namespace pl {

// Offers `letter` and changes it in place; true when a new drive was confirmed.
bool ChangeDriveDialog(Session& s, char& letter);

}  // namespace pl
