// The DOS view of the host that plcmd and the stand-ins work in: the drive table they were handed
// (PL44_DRIVES; unset, C: is $HOME and Z: is /, as in pl44), the working directory they were
// started in, and the directory of pl44 and the stand-ins (PL44_PROGDIR; unset, the directory of
// the running program).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace pl::tools {

struct ToolDos {
  std::unique_ptr<Dos> dos;
  // The drive table as received, in the text form that programs started from here receive.
  std::string driveTable;
  // The host directory of pl44 and the stand-ins.
  std::string progDir;
};

// Builds it from the environment. The host working directory is left as it is: when it (or the
// program directory) lies under no drive, or deeper than a DOS path can reach, a spare drive letter
// is mapped to it for this process only, so that relative DOS names are found where the program runs.
// Only absolute directories of the host PATH make the DOS PATH.
ToolDos MakeToolDos();

// The DOS parameter text the program was given: PL44_CMDTAIL, which keeps it exactly (blanks
// doubled or trailing), when it agrees with the arguments; else the arguments joined by blanks. A
// tail left in the environment by an earlier caller never holds: it would not agree.
std::string DosParameters(int argc, char** argv);

// The host directory of the running program (/proc/self/exe).
std::string OwnDirectory();
// The host path of the running program itself, with links resolved.
std::string OwnExecutable();

}  // namespace pl::tools
