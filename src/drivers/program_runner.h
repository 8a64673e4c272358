// The program runner: every external program runs through it, behind the plain DOS screen. It
// carries out the RunPlan a builder made (drivers/run_plan.h): the lines come whole from the builder,
// and the runner knows no family; it owns the response file that hands the plan's names to an
// archiver, the DOS-screen bracket and the texts between and after the runs.
//
// A run whose name list would be empty is not made ("nothing to do" on the DOS screen). The plan
// says what the loop must re-read afterwards.
#pragma once

#include <string>
#include <string_view>

#include "core/op_result.h"
#include "core/session.h"
#include "drivers/run_plan.h"
#include "platform/dos/dos_path.h"

namespace pl {

// The response file "PL44RESP.$!$" in the start directory.
std::string ResponseFilePath(std::string_view startDir);

// Runs one program in the current DOS directory and waits for it. Through the interpreter: COMSPEC
// with "/C " and the line (on Linux COMSPEC unset is plcmd beside the program; an empty line starts
// the interpreter alone, a shell). Directly: the line split at its first blank, the text before it the
// program, the rest (blank included) its parameters. Returns 0 when the program was started, else the
// DOS error (2 not found, 5 access denied, 8 not started). The program's own exit code is never read.
int RunProgram(Session& s, std::string_view commandLine, bool throughInterpreter = true);
// Through the interpreter, as RunProgram, for the one program whose exit status is its answer (the
// virus scanner, passed on by the interpreter): the status in `status`, -1 when it is not known.
int RunProgramForStatus(Session& s, std::string_view commandLine, int& status);

// A window's directory as a target and as the directory to change to: drive and directory, a
// backslash only at a root.
std::string TargetDirectory(const DirWindow& w);

// The DOS-screen bracket: Enter remembers the text attribute and the whole screen, makes DosScreenAttr
// current over the whole screen with the normal cursor, and shows the cleared plain screen; Leave
// puts back the screen (every cell drawn again), hides the cursor and restores the attribute. A
// bracket opened inside another one is part of it: only the outermost pair saves and restores.
void EnterDosScreen(Session& s);
void LeaveDosScreen(Session& s);

// Text on the plain DOS screen, and the end of a line there (CR LF).
void DosWrite(Session& s, std::string_view text);
void DosNewLine(Session& s);

// Reads a waiting key, if any; true only when it was Esc. Any other key is consumed and lost.
bool EscapePressed(Session& s);

// The closing text on the DOS screen: "Processed n archive(d) files." (left out for 0), then
// "Press any key to return to Pelicrate...." and one key (a beep first when Beeps/Bells is on).
void ShowProcessedCount(Session& s, int n);
// "This function is aborted...press any key to continue..." and one key (an alarm first when
// Beeps/Bells is on).
void ShowAborted(Session& s);

// A run whose name list would be empty is not made: "Nothing to do: nothing is tagged." on the DOS
// screen, then the closing text with no count.
void ShowNothingToDo(Session& s);

// The DOS screen of one command: opened at once, closed by Close or, when an error passes, on the
// way out, so that the bracket never stays open. The runners and the builders that run programs
// themselves use it.
class DosScreenBracket {
 public:
  explicit DosScreenBracket(Session& s) : s_(s) { EnterDosScreen(s_); }
  ~DosScreenBracket() { Close(); }
  DosScreenBracket(const DosScreenBracket&) = delete;
  DosScreenBracket& operator=(const DosScreenBracket&) = delete;
  void Close() {
    if (open_) LeaveDosScreen(s_);
    open_ = false;
  }

 private:
  Session& s_;
  bool open_ = true;
};

// The current directories of the current drive and of another one, put back when the run ends.
class DirectoryKeeper {
 public:
  explicit DirectoryKeeper(Dos& dos) : dos_(dos), drive_(dos.CurrentDrive()) { dos_.GetCurrentDir(-1, dir_); }
  ~DirectoryKeeper() {
    if (!otherDir_.empty()) dos_.ChangeDir(otherDir_);
    dos_.SetCurrentDrive(drive_);
    dos_.ChangeDir(dir_);
  }
  DirectoryKeeper(const DirectoryKeeper&) = delete;
  DirectoryKeeper& operator=(const DirectoryKeeper&) = delete;

  // Makes `dir` (with its drive) current.
  void GoTo(const std::string& dir) {
    int drive = DriveNumberOf(dir);
    if (drive >= 0 && drive != drive_ && otherDir_.empty()) dos_.GetCurrentDir(drive, otherDir_);
    if (drive >= 0) dos_.SetCurrentDrive(drive);
    dos_.ChangeDir(dir);
  }

 private:
  Dos& dos_;
  int drive_;
  std::string dir_;
  std::string otherDir_;
};

// Carries out a plan: opens the DOS screen, goes to the plan's directory, makes its runs in the
// way its form says, puts the directory back and closes the screen, then dates the archive when
// the plan asks for it. Knows no family: every line comes whole from the builder. Returns the
// plan's result, or nothing to re-read when the response file could not be made.
OpResult RunPlanned(Session& s, const RunPlan& plan);

}  // namespace pl
