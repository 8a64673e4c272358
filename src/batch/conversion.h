// Conversion of archives from one format to another through a scratch directory.
#pragma once

#include "core/session.h"

namespace pl {

// Alt-F10: converts the tagged LEFT archives (with nothing tagged, the cursor entry, marked as a
// temporary tag) into the conversion target's format in the RIGHT directory.
void ConversionCommand(Session& s);
// On the DOS screen: chooses the compress program of the conversion target (the first present) and
// converts the tagged LEFT archives, or names the missing program and waits for a key.
void ConvertArchives(Session& s);

}  // namespace pl
