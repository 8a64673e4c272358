// What a builder hands the runner: every command line whole, the response file's contents, the
// directory to run in, how the DOS screen spaces and pauses the runs, and what the loop re-reads
// afterwards. A RunPlan holds no reference to the session: a test builds one from the settings,
// the choice and the request, and reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/op_result.h"

namespace pl {

// How the runs of a plan follow one another on the DOS screen.
enum class RunForm {
  // Each line once, no list and no closing text, then a pause of one second (PKZIP -i, PKZIP -c,
  // PAK /I).
  Direct,
  // The one line names the response file, which holds `responseNames`; an empty list is not run.
  ResponseList,
  // The lines in turn, each with a batch of the tagged names on it (ARCA, LHARC a).
  NameBatches,
  // As NameBatches, spaced as the member runs of the archive window are.
  MemberBatches,
  // One line per tagged archive; between two archives, with the pause on, the archive's name and
  // " processed.  Any key processes next file, ESC quits".
  EachArchive,
  // One line per tagged archive that makes a program of it; the program made is dated like its
  // archive.
  EachProgram,
  // One compress line per tagged file, each into an archive of its own (separate archives).
  EachFile,
  // One line per tagged file, with "Press any key for the next file...." between them (the
  // view-comments items).
  EachFileView,
  // One line once, then the closing count of 1 (the view items on the archive shown).
  Once,
  // A PKZIP line that takes the whole directory itself: run once, then its own closing text.
  Recursive,
  // A listing written into a file: the run's `name` is the file, `source` the archive listed.
  Listing,
  // ZIP2EXE once per archive, "Any key converts next file, ESC quits" between them.
  Conversion,
  // The update runs of Ctrl-F1, one after the other, then the closing count of the runs.
  Updates,
  // The self-extracting programs of F8: "Extracting files to" the working directory, then each
  // program's name and its run; with the pause on, the count extracted and a key.
  SelfExtractors,
};

struct PlannedRun {
  std::string line;
  // The file the run is for (shown between runs), a listing's output file.
  std::string name;
  // EachProgram: the program the run makes, and the archive whose date it takes when the run
  // made or changed it. Listing: the archive listed.
  std::string made;
  std::string source;
  bool operator==(const PlannedRun&) const = default;
};

// "Time/Date reset to latest": the archive file is given this date and time when the run made
// or changed it.
struct DateReset {
  std::string file;
  uint32_t dateTime = 0;
  bool operator==(const DateReset&) const = default;
};

struct RunPlan {
  RunForm form = RunForm::ResponseList;
  std::vector<PlannedRun> runs;
  std::vector<std::string> responseNames;
  // The DOS directory to run in; empty: the current one (the LEFT directory, as the command set it).
  std::string workingDir;
  // "Pause after archive ops" as the command found it.
  bool pause = false;
  // The lines go to the command interpreter; false: each line is a program and its parameters,
  // started directly (the self-extracting programs).
  bool throughInterpreter = true;
  // The count the closing text gives.
  int processed = 0;
  std::optional<DateReset> dateReset;
  // What the loop re-reads once the runs are made (the runner adds nothing of its own).
  OpResult result;

  // The command lines alone, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const PlannedRun& r : runs) out.push_back(r.line);
    return out;
  }
};

}  // namespace pl
