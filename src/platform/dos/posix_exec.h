// Program execution on Linux: the host program behind a DOS program path, started with posix_spawn
// (never through a shell) in the host working directory that Dos keeps in step with the DOS current
// directory, and waited for.
//
// The program receives our environment plus PL44_DRIVES (the drive table, "C=/home/ann;Z=/"),
// PL44_CMDTAIL (the DOS parameter text exactly) and PL44_PROGDIR (the host directory of the running
// program, where the stand-ins sit); its arguments are the parameter text split at blanks.
// Execute returns 0 when the program was started, 2 when it does not exist, 5 when it cannot be
// executed (a directory, no execute permission, not a program), 8 when it could not be spawned.
// The caller owns the terminal (it shows the DOS screen first); Exec never touches it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/exec.h"

namespace pl {

std::unique_ptr<Exec> MakePosixExec(Dos& dos);

}  // namespace pl
