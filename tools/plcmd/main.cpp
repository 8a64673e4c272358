// plcmd, the command interpreter Pelicrate runs its programs through on Linux (its COMSPEC):
// "plcmd /C LINE" runs LINE; an empty line starts the user's shell. See interpreter.h.
#include <signal.h>

#include <string>

#include "common/child_process.h"
#include "common/tool_dos.h"
#include "plcmd/command_line.h"
#include "plcmd/interpreter.h"

int main(int argc, char** argv) {
  // The programs we run answer the terminal's interrupt keys; we only wait for them. A pipe whose
  // reader went away is an error of the write, not the end of plcmd.
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  pl::tools::HandStopSignalsOn();
  std::string params = pl::tools::DosParameters(argc, argv);
  std::string_view line = pl::plcmd::LineAfterSwitch(params);
  pl::tools::ToolDos tool = pl::tools::MakeToolDos();
  pl::plcmd::Interpreter interpreter(tool);
  if (line.find_first_not_of(" \t") == std::string_view::npos) return interpreter.RunShell();
  return interpreter.RunLine(line);
}
