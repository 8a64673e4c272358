// The names of our temporaries and work directories in a user's directory carry the id of the
// process that made them (".pl44-PID-..."), so that what a killed run left (SIGKILL gives no chance
// to clean up) can be told apart from the work of a run still going, and removed.
#pragma once

#include <string>

namespace pl {

// ".pl44-PID-" with this process's id.
std::string OwnTempPrefix();
// Removes from `hostDir` the entries named ".pl44-PID-..." whose process PID is gone (a directory
// with what is in it, links removed, never followed). The number removed.
int SweepDeadLeftovers(const std::string& hostDir);

}  // namespace pl
