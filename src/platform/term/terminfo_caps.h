// Capabilities of the terminal that curses has loaded, by their terminfo names. Kept apart because
// the terminfo header defines a macro for every capability name.
#pragma once

#include <string>

namespace pl {

// Whether the terminfo database describes the terminal type `name` (asked before curses starts,
// so that an unknown type is refused cleanly).
bool TerminalTypeKnown(const std::string& name, int fd);

// The string capability `name` ("smkx", "rmcup", "kmous", ...); empty when the terminal has none.
std::string TerminfoString(const char* name);

}  // namespace pl
