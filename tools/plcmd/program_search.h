// Finding the program a command names, as COMMAND.COM does but without ever taking a bare name from
// the current directory: an archive that unpacks a file called `pkunzip` must not take over the
// next command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace pl::plcmd {

enum class ProgramKind {
  Host,        // a Linux program: DOS paths among its arguments become host paths
  OurOwn,      // pl44, plcmd or the stand-in beside them: its arguments stay DOS
  Batch,       // a .BAT file, run line by line
  DosProgram,  // written for DOS; cannot run here
};

struct FoundProgram {
  std::string dosPath;
  std::string hostPath;
  ProgramKind kind = ProgramKind::Host;
};

// A name with a drive, a backslash or a slash is taken as it stands; a bare name is looked for in
// the directory of pl44 and the stand-ins (`progDir`, a host path), then in each directory of the
// DOS PATH. Without an extension .COM, .EXE and .BAT are tried in each place, in that order; only
// those three extensions name programs. A host executable without extension answers to NAME.COM,
// NAME.EXE and NAME. Nothing when no program file is found.
std::optional<FoundProgram> FindProgram(Dos& dos, std::string_view name, const std::string& progDir);

// True when an argument is written as a DOS path: a mapped drive letter and a colon, or a
// backslash; switches (a leading '-' or '/') never are.
bool LooksLikeDosPath(Dos& dos, std::string_view word);

}  // namespace pl::plcmd
