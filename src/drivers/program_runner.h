// The program runner: every external program runs through it, behind the plain DOS screen; it owns
// the response file that hands tagged names to an archiver, and the five ways of handing a list of
// files to one (the response file, names on the command line in batches, one run per archive, one
// run per file).
//
// Command lines are built whole and never cut. The batch limits only decide how names are split over
// runs; every batch holds at least one name, and a run whose name list would be empty is not made
// ("nothing to do" on the DOS screen). Every runner opens and closes the DOS screen itself and returns
// what the loop must re-read: the RIGHT window always once a run was made (the caller adds the LEFT
// window for a move), and the archive window is left after the archive-window forms.
#pragma once

#include <string>
#include <string_view>

#include "core/op_result.h"
#include "core/session.h"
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

// How RunWithResponseFile treats its command; the builder sets these from the menu item chosen,
// never from the command's text (which holds names and the password).
struct ResponseFileRun {
  // The list is the archive window's member list (stored names), else the LEFT window's entries.
  bool fromArchiveWindow = false;
  // With fromArchiveWindow: a compress program acting on the shown archive (deleting members); no
  // target directory follows, and for PKZIP the shown archive's path comes before " @".
  bool compressSide = false;
  // Runs once, unchanged, without a list and without the closing text, then a pause of one second
  // (PKZIP -i, PKZIP -c outside the archive window, PAK /I). Ignored from the archive window.
  bool direct = false;
  // One run per tagged LEFT file, the command followed by the LEFT directory and the file's name,
  // with the per-file pause (the view-comments items).
  bool perFileView = false;
  // The DOS path of the archive the archive window shows (compress side, PKZIP).
  std::string shownArchive;
};

// One archiver over the tagged entries of a list of `count` entries: their names go into the
// response file, named on the line by " @" and its path; from the archive window (not compress side)
// the RIGHT directory follows as the target. The response file is created new for the run, readable
// by its owner only, locked against a second Pelicrate, and deleted afterwards, also after an abort.
OpResult RunWithResponseFile(Session& s, std::string_view command, int count, const ResponseFileRun& run = {});

// The tagged names of the LEFT window (the current directory) on the command line after the command
// and a blank, in batches: a name is added while the line stays below 90 characters. With
// `deleteSwitch` every batch line ends in " /D" (ARCA Move).
OpResult RunWithFileNames(Session& s, std::string_view command, int count, bool deleteSwitch);

// The tagged members of the archive window (`count` members) after the command, which already ends
// with the archive's path, in batches of lines up to 80 characters. ARC and PAK get each name behind
// the RIGHT directory and a backslash; ARCE gets the RIGHT directory and the switch text kept in
// RunnerState::arceSwitch at the end of every line. Leaves the archive window.
OpResult RunWithMemberNames(Session& s, std::string_view command, int count);

// How RunForEachArchive treats its command; set by the builder from the menu item chosen.
struct EachArchiveRun {
  // LHARC's conversion of each tagged .LZH file into a self-extracting program in the RIGHT
  // directory, given the date and time of its .LZH file (the command ends with the LEFT directory
  // and a backslash).
  bool selfExtracting = false;
  // With selfExtracting: the new program is an .EXE ("/x"), else a .COM.
  bool exe = false;
};

// One run per tagged LEFT archive of a list of `count` entries (UnArchive outside the archive
// window): the command, the archive's name and the RIGHT directory as the target, in the form of the
// archiver in HotSystem (ARC: "\*.*" after the directory; ARCE: the switch text after it; LHARC: the
// LEFT directory before the name, no target, run in the RIGHT directory). Esc between runs ends the
// list; with "Pause after archive ops" a key is awaited after each archive but the last.
OpResult RunForEachArchive(Session& s, std::string_view command, int count, const EachArchiveRun& run = {});

// One compress run per tagged LEFT file of a list of `count` entries, each into an archive of its own
// in the RIGHT directory named after the file's base name: the command, a blank, the RIGHT directory
// and base name, a blank, the LEFT directory and the file's name. A command beginning with "*" (ARCA
// Move) loses it and every line ends in " /D".
OpResult RunForEachFile(Session& s, std::string_view command, int count);

}  // namespace pl
