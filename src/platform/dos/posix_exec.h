// Program execution on Linux: the host program behind a DOS program path, started with posix_spawn
// (never through a shell) in the host working directory that Dos keeps in step with the DOS current
// directory, and waited for.
//
// The program receives our environment plus PL44_DRIVES (the drive table, "C=/home/ann;Z=/"),
// PL44_CMDTAIL (the DOS parameter text exactly) and PL44_PROGDIR (the host directory of the running
// program, where the stand-ins sit); its arguments are the parameter text split at blanks.
// Execute returns 0 when the program was started, 2 when it does not exist, 5 when it cannot be
// executed (a directory, no execute permission, not a program), 8 when it could not be spawned.
// A DOS program (IsDosProgram) is not started: it is unpacked when it is a self-extracting archive
// that the options recognise, and otherwise its one-line message is written to standard error
// (the plain DOS screen, where its own output would have appeared) and 0 is returned, as for a
// program that ran: the caller goes on to its closing text as after any other program.
// The caller owns the terminal (it shows the DOS screen first); Exec never touches it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/exec.h"
#include "platform/text.h"

namespace pl {

// The parameter text as arguments: split at blanks and tabs, empty pieces dropped. Exec, plcmd
// and the stand-ins all split by this, so a tail and its words always agree.
inline std::vector<std::string> SplitParameters(std::string_view params) { return SplitAt(params, " \t"); }

// A program file written for DOS, which cannot run on Linux: one that begins "MZ", or a .COM file
// (named by `dosName`) that is not a host program (an executable file beginning with an ELF header
// or "#!"). plcmd and Exec both ask this.
bool IsDosProgram(const std::string& hostPath, std::string_view dosName);
// "NAME: a DOS program; it cannot run here." with NAME as the user named the program.
std::string DosProgramMessage(std::string_view name);

// A self-extracting archive recognised inside a DOS program, and how it is unpacked on Linux: the
// family's stand-in (a DOS path with its directory) and the DOS parameter text it is given, run in
// the current directory.
struct SelfExtraction {
  std::string program;
  std::string params;
  // The host directory to run it in when the program was given a target other than the current
  // directory and the stand-in unpacks into the directory it runs in; empty: the current one.
  std::string workDir;
};
// Given the host path of the DOS program and the parameters it was called with (the target
// directory, "-sPW" when a password was given); nothing when it holds no archive our readers know.
using SelfExtractionFinder =
    std::function<std::optional<SelfExtraction>(const std::string& hostPath, std::string_view params)>;

struct PosixExecOptions {
  // Unset: every DOS program gets its one-line message.
  SelfExtractionFinder findSelfExtraction;
  // Where the one-line message of a DOS program goes.
  int messageFd = 2;
};

std::unique_ptr<Exec> MakePosixExec(Dos& dos, PosixExecOptions options = {});

}  // namespace pl
