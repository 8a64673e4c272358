// The program runner: every external program runs through it, behind the plain DOS screen; it owns
// the response file that hands tagged names to an archiver.
#pragma once

#include <string>
#include <string_view>

namespace pl {

// The response file "PL44RESP.$!$" in the start directory.
std::string ResponseFilePath(std::string_view startDir);

}  // namespace pl
