// The printed listing of the loaded archive or of a file window.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// Ctrl-P: the listing of the loaded archive, or with `directoryMode` of the current file window.
void PrintListing(Session& s, const std::string& title, int count, bool directoryMode);

}  // namespace pl
