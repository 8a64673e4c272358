// What every external program receives from us, and the one thing we take back from it. The runner,
// the command builders of the archiver families and the stand-ins that carry the lines out on Linux
// all keep to this; a builder that needs something else changes it here first.
//
// Who is run, and how:
//  - The archivers (kArchiverPrograms), always by bare name, never by a path, through the command
//    interpreter, which finds them on the DOS PATH. Their presence is judged only by finding a
//    family's decompress program (drivers/archive_systems.h) and is advisory: an operation runs the
//    archiver by name all the same, and the interpreter says on the DOS screen when it is missing.
//  - Self-extracting programs (a .EXE or .COM of a file window): by their path, directly, not through
//    the interpreter, with the extraction target and, with "Use Password" on, kPasswordSwitch and the
//    password.
//  - The virus scanner (ScannerName): the scratch directory as its only argument. The lister
//    (ListerName): one file path, or, for the member view, its input through a pipe. The editor
//    (EditorName): one file path.
//  - The command interpreter (COMSPEC; plcmd unless the user names another): kInterpreterSwitch and
//    the command line, for every run except the self-extracting programs. So ">" redirection and
//    " | " pipes work inside a command line.
//
// What passes, in every run:
//  - One command line, built whole and never cut. The DOS limits (125 characters, 255 for the
//    per-file runner) do not bind plcmd; the runner's batch limits decide how names are split over
//    runs, and a line without any name to work on is not run at all.
//  - File names on the command line, or in the response file, which the line names by
//    kResponseFileMark and its path: one name a line, every line ended by kResponseLineEnd.
//  - The current directory that the calling operation sets: the LEFT directory for Archive and
//    UnArchive, the RIGHT directory for LHARC extraction and for self-extracting programs, the
//    scratch directory and then the RIGHT directory for conversion.
//
// What we take back: only the files the programs leave behind (new or updated archives at the named
// path, extracted files in the target directory, the text a print command writes for the lister),
// which the file windows show when they are read again after every run. No exit code and no output
// of a program is read; the runner's result says only whether the interpreter could be started.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pl {

// Every archiver program we run, by the bare name the command lines give it.
inline constexpr std::array<std::string_view, 11> kArchiverPrograms = {
    "ARC", "ARCA", "ARCE", "PKPAK", "PKUNPAK", "PKZIP", "PKUNZIP", "ZIP2EXE", "PKZIPFIX", "PAK", "LHARC"};

// The interpreter is started with this in front of the command line.
inline constexpr std::string_view kInterpreterSwitch = "/C ";
// On a command line, the response file is named by this and its path.
inline constexpr std::string_view kResponseFileMark = " @";
// Each name in the response file ends with this.
inline constexpr std::string_view kResponseLineEnd = "\r\n";
// A self-extracting program gets this and the password when "Use Password" is on.
inline constexpr std::string_view kPasswordSwitch = " -s";

// " @" and the response file's path, as a command line names it.
inline std::string ResponseFileArgument(std::string_view responseFile) {
  return std::string(kResponseFileMark) + std::string(responseFile);
}

}  // namespace pl
