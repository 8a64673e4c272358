// Programs started from the main screen: the cursor program, the lister, the editor and the DOS
// shell. Each runs behind the plain DOS screen through the command interpreter and comes back to
// the unchanged main screen, with the current directory as it was.
#pragma once

#include "core/session.h"

namespace pl {

// Ctrl-Enter on a COM, EXE or BAT entry: the program run by its full path. A program that cannot
// be started gives "Insufficient memory or bad file." and a key wait.
void RunCursorProgram(Session& s);
// Enter on a file that is no archive: the lister on the file (" /m" after it with a mouse).
void ShowCursorFile(Session& s);
// Ctrl-E on a file that is no archive: the editor on the file.
void EditCursorFile(Session& s);
// The DOS shell: the free-memory line, how to return, and the interpreter on its own, in the
// current window's directory, until the user leaves it. The command menu removes itself before and
// runs again after.
void DosShell(Session& s);

}  // namespace pl
