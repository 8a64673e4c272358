// Programs started from the main screen.
#pragma once

#include "core/session.h"

namespace pl {

// Ctrl-Enter on a COM, EXE or BAT entry.
void RunCursorProgram(Session& s);
// Enter on a file that is no archive: the lister.
void ShowCursorFile(Session& s);
// Ctrl-E on a file that is no archive: the editor.
void EditCursorFile(Session& s);

}  // namespace pl
