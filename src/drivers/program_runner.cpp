/*
 * Carries out a finished plan of command lines behind a plain DOS screen: RunPlanned opens the
 * screen, goes to the working directory and hands the plan to the loop for its form. The loops
 * start each line with RunProgram and differ in their spacing, their prompts and what Esc does
 * between runs. The screen depth, saved screen and saved attribute live in the session's runner
 * state, so nested brackets share one saved copy. File state is read before the runs and again
 * after them, because dates are changed only on files that a run made or altered.
 */
#include "drivers/program_runner.h"

#include <string>

#include "core/dir_window.h"
#include "core/messages.h"
#include "drivers/external_programs.h"
#include "drivers/run_plan.h"
#include "platform/dos/dos_path.h"
#include "platform/term/keys.h"

namespace pl {
namespace {

constexpr std::string_view kProcessedPrefix = "Processed ";
constexpr std::string_view kProcessedSuffix = " archive(d) files.";
constexpr std::string_view kReturnPrompt = "Press any key to return to Pelicrate....";
constexpr std::string_view kAbortedText = "This function is aborted...press any key to continue...";
constexpr std::string_view kNextFilePrompt = "Press any key for the next file....";
constexpr std::string_view kArchiveProcessed = " processed.  Any key processes next file, ESC quits";
constexpr std::string_view kNothingToDo = "Nothing to do: nothing is tagged.";
constexpr std::string_view kRecursiveDone = "Recursive ZIP operation complete...any key continues";
constexpr std::string_view kCreatingPrefix = "Creating ";
constexpr std::string_view kFromDataIn = " from data in ";
constexpr std::string_view kOperationDone = "Operation complete...any key continues";
constexpr std::string_view kNextConversion = "Any key converts next file, ESC quits";
constexpr std::string_view kExtractingTo = "Extracting files to ";
constexpr std::string_view kExtracting = "Extracting ";
constexpr std::string_view kExtracted = "Extracted ";
constexpr std::string_view kExtractedTail = " files.  Any key continues...";

void Put(Session& s, std::string_view text) {
  s.platform.dosScreen.Write(text);
}

void NewLine(Session& s) {
  Put(s, "\r\n");
}

// The response file of one run: created locked, closed and removed when the run is over, whichever
// way it ends.
class ResponseFile {
 public:
  explicit ResponseFile(Session& s) : dos_(s.platform.dos), path_(s.runner.responseFile) {}
  ~ResponseFile() { Remove(); }
  ResponseFile(const ResponseFile&) = delete;
  ResponseFile& operator=(const ResponseFile&) = delete;

  // The result is kept in open_ as well as returned, so that Remove and the destructor touch the
  // handle only after a successful creation.
  bool Create() {
    CreateOptions options;
    options.exclusive = false;
    options.privateFile = true;
    options.lockedScratch = true;
    open_ = dos_.Create(path_, options, handle_) == doserr::kOk;
    return open_;
  }
  // One name and CR LF; false when it could not be written whole (a full disk).
  bool WriteLine(std::string_view name) {
    // Name and line end are joined first so that they go out in one write. The call can succeed
    // and still write fewer bytes than asked, hence the second test on the length.
    std::string line = std::string(name) + std::string(kResponseLineEnd);
    size_t written = 0;
    return dos_.Write(handle_, line.data(), line.size(), written) == doserr::kOk && written == line.size();
  }
  // May be called twice: RunResponseList calls it before it shows its message, and the destructor
  // calls it again. Clearing open_ keeps the handle from being closed a second time.
  void Remove() {
    if (open_) dos_.Close(handle_);
    open_ = false;
  }
  const std::string& Path() const { return path_; }

 private:
  Dos& dos_;
  std::string path_;
  FileHandle handle_ = -1;
  bool open_ = false;
};

// What a file's directory search gives; nothing when it does not exist.
std::optional<SearchRec> Look(Dos& dos, const std::string& path) {
  SearchRec rec;
  // A DOS search passes over hidden and system files unless their attributes are asked for.
  // Directories are not asked for.
  if (dos.FindFirst(path, attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive, rec) != 0)
    return std::nullopt;
  return rec;
}

// Gives `target` the date and time of `source`.
void CopyFileTime(Dos& dos, const std::string& source, const std::string& target) {
  // One handle variable serves both files, so the source is closed before the target is opened.
  // Any failure returns quietly and leaves the target with the date it had.
  FileHandle h;
  uint16_t time = 0, date = 0;
  if (dos.Open(source, openmode::kRead, h) != 0) return;
  int rc = dos.GetFileTime(h, time, date);
  dos.Close(h);
  // The source is already closed here, so returning on a failed read of the time leaks nothing.
  // The target is not opened at all in that case.
  if (rc != 0 || dos.Open(target, openmode::kReadWrite, h) != 0) return;
  dos.SetFileTime(h, time, date);
  dos.Close(h);
}

}  // namespace

std::string TargetDirectory(const DirWindow& w) {
  std::string dir = w.Directory();
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

void ShowNothingToDo(Session& s) {
  NewLine(s);
  Put(s, kNothingToDo);
  NewLine(s);
  ShowProcessedCount(s, 0);
}

std::string ResponseFilePath(std::string_view startDir) {
  return WithBackslash(startDir) + "PL44RESP.$!$";
}

int RunProgram(Session& s, std::string_view commandLine, bool throughInterpreter) {
  std::string program, params;
  if (throughInterpreter) {
    program = s.platform.dos.GetEnv("COMSPEC");
    if (!commandLine.empty()) params = std::string(kInterpreterSwitch) + std::string(commandLine);
  } else {
    // Without a blank, find gives npos: substr(0, npos) then takes the whole line as the program
    // and the parameters stay empty. With "A.EXE -x" the program is "A.EXE" and the parameters are
    // " -x".
    size_t blank = commandLine.find(' ');
    program = std::string(commandLine.substr(0, blank));
    if (blank != std::string_view::npos) params = std::string(commandLine.substr(blank));
  }
  return s.platform.exec.Execute(program, params);
}

int RunProgramForStatus(Session& s, std::string_view commandLine, int& status) {
  std::string program = s.platform.dos.GetEnv("COMSPEC");
  std::string params = std::string(kInterpreterSwitch) + std::string(commandLine);
  return s.platform.exec.ExecuteForStatus(program, params, status);
}

void EnterDosScreen(Session& s) {
  RunnerState& r = s.runner;
  // The depth is tested before it is raised: the outermost call sees 0 and goes on, a nested one
  // sees 1 or more and returns. A nested call that went on would overwrite the saved screen with
  // the plain one.
  if (r.dosScreenDepth++ > 0) return;
  Screen& screen = s.platform.screen;
  // Screen and attribute must be saved before the lines below change the attribute and clear the
  // window.
  r.savedScreen = screen.SaveAll();
  r.savedAttr = screen.TextAttr();
  screen.SetTextAttr(s.dosScreenAttr);
  screen.FullWindow();
  screen.SetCursor(CursorShape::Normal);
  screen.ClrScr();
  s.platform.dosScreen.Enter();
  s.platform.dosScreen.Clear();
}

void LeaveDosScreen(Session& s) {
  RunnerState& r = s.runner;
  // A call with no bracket open stops at the first test, so the depth never drops below 0.
  // Otherwise it is lowered first: from 2 to 1 returns, from 1 to 0 restores.
  if (r.dosScreenDepth == 0 || --r.dosScreenDepth > 0) return;
  Screen& screen = s.platform.screen;
  screen.RestoreAll(r.savedScreen);
  screen.SetCursor(CursorShape::Hidden);
  screen.SetTextAttr(r.savedAttr);
  s.platform.dosScreen.Leave();
}

void DosWrite(Session& s, std::string_view text) {
  Put(s, text);
}

void DosNewLine(Session& s) {
  NewLine(s);
}

bool EscapePressed(Session& s) {
  Keyboard& kb = s.platform.keyboard;
  // Asking first keeps the loops from stopping here: with no key waiting, the next run starts at
  // once.
  if (!kb.KeyPressed()) return false;
  return CharOf(kb.ReadKey()) == 27;
}

void ShowProcessedCount(Session& s, int n) {
  NewLine(s);
  if (n != 0) {
    Put(s, std::string(kProcessedPrefix) + std::to_string(n) + std::string(kProcessedSuffix));
    NewLine(s);
  }
  NewLine(s);
  Put(s, kReturnPrompt);
  // The beep is sounded here, so WaitKey is called with false; ShowAborted passes the setting to
  // WaitKey instead.
  if (s.config.Get(cfg::kBeeps)) Beep(s);
  WaitKey(s, false);
  NewLine(s);
}

void ShowAborted(Session& s) {
  NewLine(s);
  Put(s, kAbortedText);
  NewLine(s);
  WaitKey(s, s.config.Get(cfg::kBeeps));
}

namespace {

// A plan's file state before and after its runs: size, date and time, or nothing when it does not
// exist.
struct FileState {
  uint64_t size = 0;
  uint16_t date = 0, time = 0;
  // RunPlanned compares optional states with this. An optional without a value differs from one
  // that has a value, so a file that appears during the run counts as changed.
  bool operator==(const FileState&) const = default;
};
std::optional<FileState> StateOf(Dos& dos, const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::optional<SearchRec> rec = Look(dos, path);
  if (!rec) return std::nullopt;
  return FileState{rec->size, rec->date, rec->time};
}

void SetFileDateTime(Dos& dos, const std::string& path, uint32_t dateTime) {
  FileHandle h;
  if (dos.Open(path, openmode::kReadWrite, h) != 0) return;
  // The low 16 bits hold the time and the high 16 bits the date, as in a packed DOS date and time.
  // For example, 0x5A216000 gives time 0x6000 and date 0x5A21.
  dos.SetFileTime(h, static_cast<uint16_t>(dateTime & 0xFFFF), static_cast<uint16_t>(dateTime >> 16));
  dos.Close(h);
}

// The response-file form: the names written, then the one line run.
OpResult RunResponseList(Session& s, const RunPlan& plan, DosScreenBracket& bracket) {
  ResponseFile file(s);
  if (!file.Create()) {
    // The box is shown over the program's own screen: the plain screen cannot show it.
    bracket.Close();
    ShowMessage(s, msg::kCannotCreateResponse);
    return {};
  }
  int processed = 0;
  // The two ways of stopping early are kept apart because they report differently: an abort on the
  // DOS screen, a failed write in a message box after that screen is closed. Either one prevents
  // the run.
  bool aborted = false, writeFailed = false;
  for (const std::string& name : plan.responseNames) {
    if (EscapePressed(s)) {
      aborted = true;
      break;
    }
    ++processed;
    if (!file.WriteLine(name)) {
      writeFailed = true;
      break;
    }
  }
  if (!aborted && !writeFailed) {
    if (processed == 0 || plan.runs.empty()) {
      ShowNothingToDo(s);
    } else {
      // The file object is still alive here, so the list exists while the archiver reads it. Only
      // the first line of the plan is used by this form.
      RunProgram(s, plan.runs.front().line, plan.throughInterpreter);
      NewLine(s);
      if (plan.pause) ShowProcessedCount(s, processed);
    }
  }
  // This text belongs on the DOS screen, so it comes before the bracket is closed. The bracket's
  // own destructor in RunPlanned then finds it closed and does nothing.
  if (aborted) ShowAborted(s);
  bracket.Close();
  file.Remove();
  if (writeFailed) ShowMessage(s, msg::kCannotCreateResponse);
  return plan.result;
}

// The batch forms: an Esc before a run ends the list; the last run brings the closing count.
void RunBatches(Session& s, const RunPlan& plan) {
  const bool members = plan.form == RunForm::MemberBatches;
  if (plan.runs.empty()) {
    ShowNothingToDo(s);
    return;
  }
  for (size_t k = 0; k < plan.runs.size(); ++k) {
    if (EscapePressed(s)) {
      ShowAborted(s);
      return;
    }
    const bool last = k + 1 == plan.runs.size();
    // With three runs, name batches get a blank line before the first and second; member batches
    // get one before the third, and one after each run from the line below the call.
    if (members ? last : !last) NewLine(s);
    RunProgram(s, plan.runs[k].line, plan.throughInterpreter);
    if (members) NewLine(s);
  }
  // The count comes from the builder, since one line can carry several names and the number of
  // runs would be too low.
  if (plan.pause) ShowProcessedCount(s, plan.processed);
}

// Esc has two meanings here. Pressed before a run starts, it shows the aborted text; given at the
// prompt between archives, it ends the list normally and the closing count covers what was run.
// With five archives and Esc at the prompt after the second, the count is 2.
void RunEachArchive(Session& s, const RunPlan& plan) {
  int processed = 0;
  bool aborted = false;
  for (size_t k = 0; k < plan.runs.size(); ++k) {
    if (EscapePressed(s)) {
      aborted = true;
      break;
    }
    ++processed;
    RunProgram(s, plan.runs[k].line, plan.throughInterpreter);
    // After the last archive there is no prompt and no clearing, so its output stays on the screen
    // above the closing text.
    if (k + 1 == plan.runs.size()) continue;
    NewLine(s);
    NewLine(s);
    if (plan.pause) {
      Put(s, plan.runs[k].name + std::string(kArchiveProcessed));
      if (CharOf(s.platform.keyboard.ReadKey()) == 27) {
        s.platform.dosScreen.Clear();
        break;
      }
    }
    s.platform.dosScreen.Clear();
  }
  NewLine(s);
  if (aborted)
    ShowAborted(s);
  else if (plan.pause)
    ShowProcessedCount(s, processed);
}

void RunEachProgram(Session& s, const RunPlan& plan) {
  Dos& dos = s.platform.dos;
  bool aborted = false;
  for (const PlannedRun& run : plan.runs) {
    if (EscapePressed(s)) {
      aborted = true;
      break;
    }
    // Must be read before the run, as there is no other record of whether the program was already
    // there.
    std::optional<SearchRec> before = Look(dos, run.made);
    RunProgram(s, run.line, plan.throughInterpreter);
    // Only a program this run made or changed takes the archive's date.
    std::optional<SearchRec> after = Look(dos, run.made);
    // Nothing is dated when the program is missing after the run. One that was missing before
    // counts as made; one that was there must differ in size, date or time, so an old program left
    // alone by a failed run keeps its date.
    if (after && (!before || before->size != after->size || before->date != after->date || before->time != after->time))
      CopyFileTime(dos, run.source, run.made);
    NewLine(s);
  }
  NewLine(s);
  if (aborted)
    ShowAborted(s);
  else if (plan.pause)
    ShowProcessedCount(s, plan.processed);
}

void RunEachFileView(Session& s, const RunPlan& plan) {
  bool aborted = false;
  for (const PlannedRun& run : plan.runs) {
    if (EscapePressed(s)) {
      aborted = true;
      break;
    }
    RunProgram(s, run.line, plan.throughInterpreter);
    NewLine(s);
    // The prompt follows the last file too, which leaves its text readable before the screen
    // closes; this form has no closing count.
    if (plan.pause) {
      Put(s, kNextFilePrompt);
      WaitKey(s, false);
    }
  }
  if (aborted)
    ShowAborted(s);
  else if (plan.runs.empty())
    ShowNothingToDo(s);
}

// Unlike the archive loop, this one does not look for a waiting Esc before a run. Esc counts only
// at the prompt between two files, and there it leads to the aborted text instead of the count.
void RunConversion(Session& s, const RunPlan& plan) {
  int converted = 0;
  bool aborted = false;
  for (size_t k = 0; k < plan.runs.size(); ++k) {
    ++converted;
    RunProgram(s, plan.runs[k].line, plan.throughInterpreter);
    if (k + 1 == plan.runs.size()) break;
    NewLine(s);
    NewLine(s);
    if (plan.pause) {
      Put(s, kNextConversion);
      if (s.platform.keyboard.ReadKey() == key::kEsc) {
        aborted = true;
        break;
      }
    }
    s.platform.dosScreen.Clear();
  }
  if (aborted) {
    ShowAborted(s);
  } else {
    NewLine(s);
    if (plan.pause) ShowProcessedCount(s, converted);
  }
}

void RunSelfExtractorsForm(Session& s, const RunPlan& plan) {
  Put(s, std::string(kExtractingTo) + plan.workingDir);
  NewLine(s);
  int count = 0;
  for (const PlannedRun& run : plan.runs) {
    // Esc ends the list without the aborted text. The closing line then gives the number of
    // programs started so far, as the count is raised only past this test.
    if (EscapePressed(s)) break;
    NewLine(s);
    ++count;
    Put(s, std::string(kExtracting) + run.name);
    NewLine(s);
    RunProgram(s, run.line, plan.throughInterpreter);
  }
  if (plan.pause) {
    NewLine(s);
    Put(s, std::string(kExtracted) + std::to_string(count) + std::string(kExtractedTail));
    NewLine(s);
    Beep(s);
    WaitKey(s, false);
  }
}

// Every run of the plan, one after the other.
void RunEvery(Session& s, const RunPlan& plan) {
  for (const PlannedRun& run : plan.runs) RunProgram(s, run.line, plan.throughInterpreter);
}

// A closing line and a key, with the pause on.
void PauseWith(Session& s, bool pause, std::string_view text) {
  if (!pause) return;
  Put(s, text);
  NewLine(s);
  WaitKey(s, false);
}

}  // namespace

OpResult RunPlanned(Session& s, const RunPlan& plan) {
  Dos& dos = s.platform.dos;
  // Read before the directory is changed, and compared after it has been put back, so both looks
  // at the file start from the same current directory.
  const std::optional<FileState> dated =
      plan.dateReset ? StateOf(dos, plan.dateReset->file) : std::optional<FileState>();
  OpResult result = plan.result;
  {
    DosScreenBracket bracket(s);
    // Declared after the bracket and therefore destroyed first: the directories are put back
    // before the bracket's destructor runs. It stays empty when the plan names no directory, and
    // the runs then use the current one.
    std::optional<DirectoryKeeper> keeper;
    if (!plan.workingDir.empty()) keeper.emplace(dos).GoTo(plan.workingDir);
    switch (plan.form) {
      case RunForm::Direct:
        RunEvery(s, plan);
        s.platform.clock.Delay(1000);
        break;
      case RunForm::ResponseList:
        // Replaces the plan's result, because this form returns an empty one when the response
        // file cannot be created.
        result = RunResponseList(s, plan, bracket);
        break;
      case RunForm::NameBatches:
      case RunForm::MemberBatches:
        RunBatches(s, plan);
        break;
      case RunForm::EachArchive:
        RunEachArchive(s, plan);
        break;
      case RunForm::EachProgram:
        RunEachProgram(s, plan);
        break;
      case RunForm::EachFile:
        for (const PlannedRun& run : plan.runs) {
          RunProgram(s, run.line, plan.throughInterpreter);
          NewLine(s);
        }
        NewLine(s);
        if (s.config.Get(cfg::kBeeps)) Beep(s);
        if (plan.pause) ShowProcessedCount(s, static_cast<int>(plan.runs.size()));
        break;
      case RunForm::EachFileView:
        RunEachFileView(s, plan);
        break;
      case RunForm::Once:
        if (plan.runs.empty()) {
          ShowNothingToDo(s);
        } else {
          RunProgram(s, plan.runs.front().line, plan.throughInterpreter);
          NewLine(s);
          if (plan.pause) ShowProcessedCount(s, 1);
        }
        break;
      case RunForm::Recursive:
        RunEvery(s, plan);
        NewLine(s);
        NewLine(s);
        PauseWith(s, plan.pause, kRecursiveDone);
        break;
      case RunForm::Listing:
        for (const PlannedRun& run : plan.runs) {
          NewLine(s);
          Put(s, std::string(kCreatingPrefix) + run.name + std::string(kFromDataIn) + run.source);
          NewLine(s);
          RunProgram(s, run.line, plan.throughInterpreter);
        }
        NewLine(s);
        PauseWith(s, plan.pause, kOperationDone);
        break;
      case RunForm::Conversion:
        RunConversion(s, plan);
        break;
      case RunForm::SelfExtractors:
        RunSelfExtractorsForm(s, plan);
        break;
      case RunForm::Updates:
        RunEvery(s, plan);
        NewLine(s);
        if (plan.pause) ShowProcessedCount(s, static_cast<int>(plan.runs.size()));
        break;
    }
  }
  if (plan.dateReset) {
    // An archive the run left as it was keeps its own date.
    std::optional<FileState> after = StateOf(dos, plan.dateReset->file);
    // Example: an archive of 1200 bytes that grew to 1350 differs and gets the new date, while one
    // with the same size, date and time is skipped. An archive that no longer exists has no state
    // and is skipped as well.
    if (after && after != dated) SetFileDateTime(dos, plan.dateReset->file, plan.dateReset->dateTime);
  }
  return result;
}

}  // namespace pl
