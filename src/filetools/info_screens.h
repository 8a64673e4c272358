// The information screens: the memory summary and the path information.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

// " System Memory Summary " (the command menu's "View System Memory"): memory, drives, the free
// space of both windows' file systems, mouse and display, until a key.
void MemorySummary(Session& s);

// Ctrl-F2, " Path Information ": where each program the program runs (itself, the archivers, the
// lister, the editor, the scanner) is found, and the DOS PATH searched, until a key.
void PathInformation(Session& s);

// --- what the path window shows, for its tests ---

// The fourteen names of the window, the last three (lister, editor, scanner) from the settings.
std::vector<std::string> KnownPrograms(const Session& s);
// The directory a program is run from: the program's own directory, then the DOS PATH; a name with
// a directory is looked for there only. A directory under no drive is its host path.
std::optional<std::string> ProgramPlace(Session& s, const std::string& name);
// The DOS PATH as it is searched (empty and relative entries left out), in pieces of 72 characters,
// at most three; the third ends in ".." when there is more.
std::vector<std::string> PathRows(Session& s);

}  // namespace pl
