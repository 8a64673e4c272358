// Files to remove when the process is ended by a signal: the temporary of a copy under way, the
// response file of a run. The terminal guard's handler removes them before the process dies, so
// that SIGTERM, SIGHUP or SIGINT from outside leaves none of them behind. (SIGKILL leaves them:
// their names carry the process id, and the next run that works in that directory sweeps them.)
#pragma once

#include <string>

namespace pl {

// Registers `hostPath` (absolute); a slot number for DropExitRemoval, or -1 when the table is full
// or the path too long (the file is then only removed by the sweep).
int AddExitRemoval(const std::string& hostPath);
// The file has gone its ordinary way (renamed into place, or removed).
void DropExitRemoval(int slot);
// The program now running on the plain screen (0: none): a stop from outside reaches it too (the
// command interpreter hands it on to the programs it started).
void SetRunningChild(int pid);
// Removes every registered file and stops the running child; safe to call from a signal handler.
void RunExitRemovals();

}  // namespace pl
