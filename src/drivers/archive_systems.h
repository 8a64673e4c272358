// The archive systems: which archiver families are on the DOS PATH and which one is in use.
#pragma once

#include "core/session.h"

namespace pl {

// Once per run, the first time the loop waits for a key: which archivers are on the PATH; settles a
// HotSystem of 8 on the first family found.
void CheckArchivers(Session& s);

}  // namespace pl
