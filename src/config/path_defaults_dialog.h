// The " Path Defaults " dialog of the Config menu: the directories the two windows start in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"

namespace pl {

// Asks for the LEFT and RIGHT start paths (empty: the directory Pelicrate is started in) and
// stores both once they are confirmed. A path that is not a drive's root must be an existing
// directory: it is stored as its full path ("C:\WORK"); anything else sounds the Alarm and is typed
// again. Esc, in either field or at the question, leaves the stored paths as they were.
void PathDefaultsDialog(Session& s);

// True when a directory search for `path` with every attribute finds something: a file or a
// directory of that name (a drive's bare root finds nothing).
bool PathExists(Session& s, std::string_view path);

// The start path a typed text stands for: "" for an empty text, a drive's root as typed ("C:",
// "C:\"), else the full path of the existing directory it names (a trailing backslash dropped).
// Nothing when it names no directory (a file, a missing path, a wildcard, an unknown drive).
std::optional<std::string> StartPathOf(Session& s, std::string text);

}  // namespace pl
