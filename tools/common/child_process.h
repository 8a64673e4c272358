// Starting programs by argument vector with posix_spawn, never through a shell: the pieces plcmd's
// pipelines and the stand-ins' backend runs share.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pl::tools {

struct ChildStart {
  std::string program;            // host path of the program file
  std::vector<std::string> argv;  // argv[0] included
  std::vector<std::string> env;   // "NAME=value"
  // Made the child's standard input, output and error.
  int stdinFd = 0;
  int stdoutFd = 1;
  int stderrFd = 2;
  std::string workDir;  // empty: ours
  // A process group of its own (led by the child), so that it can be stopped with everything it
  // started. Only for a child that does not read the terminal: the terminal's keys no longer reach it.
  bool ownGroup = false;
};

// Starts the child with the default handling of every signal a terminal or a pipe sends, and an
// empty signal mask (we may be ignoring some). Returns 0 and sets `pid`, or the errno of the failure.
int StartChild(const ChildStart& start, pid_t& pid);
// SIGTERM and SIGHUP sent to us are handed on to every child started and not yet waited for, then
// end us as they would have: a program that runs others (plcmd) is never stopped alone, leaving
// them at work.
void HandStopSignalsOn();
// Waits for the child (through interruptions); its exit status, or 128 + the signal that ended it.
int WaitChild(pid_t pid);
int ExitCodeOf(int waitStatus);

// Our environment with the variables named in `drop` removed and the "NAME=value" entries of `set`
// put in (replacing any of the same name).
std::vector<std::string> EnvironmentWith(std::initializer_list<std::string_view> drop,
                                         const std::vector<std::string>& set);

// The absolute directories of the host PATH, in order (a relative entry would make the current
// directory a place programs are taken from).
std::vector<std::string> HostPathDirectories();
// The first executable file `name` in those directories that is not the file `skip` (under any
// name or link); nothing when there is none.
std::optional<std::string> FindHostProgram(std::string_view name, const std::string& skip = {});

// Writes all of `text` to `fd`; false when it could not.
bool WriteAll(int fd, std::string_view text);

// True when both host paths reach one file (links followed).
bool SameHostFile(const std::string& a, const std::string& b);
// True when the file at `path` is a regular file we may execute.
bool IsExecutableFile(const std::string& path);

}  // namespace pl::tools
