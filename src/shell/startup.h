// Start-up and shut-down: everything before the first key is read and after the user leaves.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

// Runs the program: start-up, the command loop, the orderly exit. Ends by throwing ProgramExit, or
// lets InputClosed through when no key can come any more (a closed terminal, a test's empty key
// queue); any other exception of an operation ends in the run-time error report.
[[noreturn]] void RunPelicrate(Session& s, const std::vector<std::string>& args);

// Every way out: the file windows removed, the farewell lines on the plain screen, one key, the
// screen given back. Never returns.
[[noreturn]] void ExitProgram(Session& s);

// The " Runtime Error Report " window for an exception that escaped an operation. Never returns.
[[noreturn]] void RuntimeErrorReport(Session& s, const std::exception& error);

// " Exit Pelicrate ": true only for Y.
bool ConfirmQuit(Session& s);

// Tries `arg` as a directory for a window; only when it can be entered does the window's path become
// that directory (in full) with the window's mask, and its drive string the path's drive.
void ApplyPathArgument(Session& s, std::string arg, Side side);

// Lays the main screen out again for `lines` (24 or 25) after the terminal was resized: each window
// gets lines - 10 rows, and the title lines, both windows (cursors, tags and the mark of the other
// window's cursor kept) and the status lines are drawn anew. 0 changes nothing.
void LayOutScreen(Session& s, int lines);

// The texts of the title lines and the farewell lines.
inline constexpr std::string_view kTitleLine1 = "Pelicrate 4.4  Archive Manager";
inline constexpr std::string_view kTitleLine2 = "LEFT = source    RIGHT = destination";
inline constexpr std::string_view kFarewellLine1 = "Thank you for using Pelicrate.";
inline constexpr std::string_view kFarewellLine2 = "Press any key to return to your shell.";

}  // namespace pl
