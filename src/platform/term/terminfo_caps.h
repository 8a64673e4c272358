// Capabilities of the terminal that curses has loaded, by their terminfo names. Kept apart because
// the terminfo header defines a macro for every capability name.
#pragma once

#include <string>

namespace pl {

// Why the terminal type `name` cannot show the full screen: not described by the terminfo database,
// or without cursor addressing (TERM=dumb, a printing terminal). Empty when it can. Asked before
// curses starts, so that such a terminal is refused before anything is written to it.
std::string TerminalTypeProblem(const std::string& name, int fd);

// The string capability `name` ("smkx", "rmcup", "kmous", ...); empty when the terminal has none.
std::string TerminfoString(const char* name);

}  // namespace pl
