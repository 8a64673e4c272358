// plcmd's interpreter: runs DOS command lines on Linux, never through a shell. A file name or an
// argument can therefore never become a command of its own.
//
// - Programs are found by FindProgram; our own programs (pl44, plcmd, the stand-ins) get their DOS
//   arguments unchanged with the drive table (PL44_DRIVES), their directory (PL44_PROGDIR) and the
//   exact parameter text (PL44_CMDTAIL); a Linux program gets each argument written as a DOS path
//   as its host path, and no PL44_CMDTAIL.
// - `<` `>` `>>` open their files (NUL and CON as the devices); `|` connects programs by pipes.
// - A .BAT file runs line by line: blank lines, REM lines, labels and ECHO OFF are skipped, a leading
//   `@` is dropped; every other line is a command line. Nothing more of the batch language.
// - ECHO and REM are the only commands of its own.
// - Its own complaints ("Bad command or file name", ...) go to standard error, one line each.
// The exit status of a line is that of its last program: 128 + the signal when a signal ended it,
// 1 when it could not run.
#pragma once

#include <string>
#include <string_view>

#include "common/tool_dos.h"
#include "plcmd/command_line.h"
#include "plcmd/program_search.h"

namespace pl::plcmd {

class Interpreter {
 public:
  explicit Interpreter(tools::ToolDos& tool) : tool_(tool) {}

  int RunLine(std::string_view line) { return RunLine(line, 0); }
  // The user's shell (see ShellProgram), interactive, in the current directory.
  int RunShell();

 private:
  struct Fds {
    int in = 0;
    int out = 1;
  };
  int RunLine(std::string_view line, int depth);
  int RunPipeline(const CommandLine& line, int depth);
  bool OpenRedirects(const Command& command, Fds& fds, std::vector<int>& opened);
  // Starts one program of a pipeline: its status when it ran here and then, or 0 with `pid` set.
  int Start(const Command& command, Fds fds, int depth, pid_t& pid);
  // `workDir`: the host directory the program runs in; empty: ours.
  int StartProgram(const Command& command, const FoundProgram& program, Fds fds, pid_t& pid,
                   const std::string& workDir = {});
  int StartBatch(const FoundProgram& program, Fds fds, int depth, pid_t& pid);
  int RunBatch(const std::string& hostPath, int depth);
  int Echo(const Command& command, int out);
  int Complain(std::string_view line);

  tools::ToolDos& tool_;
};

// The program an empty command line starts: $SHELL when it is an absolute path to an executable
// file, else /bin/sh.
std::string ShellProgram(const char* shellVariable);

}  // namespace pl::plcmd
