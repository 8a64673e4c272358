#include "drivers/program_runner.h"

#include <string>

#include "core/archive_system.h"
#include "core/dir_window.h"
#include "core/messages.h"
#include "drivers/external_programs.h"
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

// The batch limits: a name joins a batch while the line stays below them.
constexpr size_t kFileNameBatch = 90;
constexpr size_t kMemberNameBatch = 80;

void Put(Session& s, std::string_view text) {
  s.platform.dosScreen.Write(text);
}

void NewLine(Session& s) {
  Put(s, "\r\n");
}

bool PauseOn(Session& s) {
  return s.config.Get(cfg::kPauseAfterOps);
}

// A directory and a name joined by one backslash.
std::string JoinDos(std::string_view dir, std::string_view name) {
  return WithBackslash(dir) + std::string(name);
}

bool LeftTagged(Session& s, int i) {
  const auto& tags = s.win.tagArray;
  return i >= 1 && static_cast<size_t>(i) <= tags.size() && tags[i - 1] != 0 && i <= s.left.Count();
}

bool MemberTagged(Session& s, int i) {
  auto tags = s.archive.Tags();
  return i >= 1 && static_cast<size_t>(i) <= tags.size() && i <= s.archive.Count() && tags[i - 1] != 0;
}

std::string LeftName(Session& s, int i) {
  return EntryName(s.left.list[i - 1]);
}

// The name up to its first dot.
std::string BaseName(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

// Appends a word after one blank (none when the line already ends in one).
void AppendWord(std::string& line, std::string_view word) {
  if (!line.empty() && line.back() != ' ') line += ' ';
  line += word;
}

// The response file of one run: created locked, closed and removed when the run is over, whichever
// way it ends.
class ResponseFile {
 public:
  explicit ResponseFile(Session& s) : dos_(s.platform.dos), path_(s.runner.responseFile) {}
  ~ResponseFile() { Remove(); }
  ResponseFile(const ResponseFile&) = delete;
  ResponseFile& operator=(const ResponseFile&) = delete;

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
    std::string line = std::string(name) + std::string(kResponseLineEnd);
    size_t written = 0;
    return dos_.Write(handle_, line.data(), line.size(), written) == doserr::kOk && written == line.size();
  }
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
  if (dos.FindFirst(path, attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive, rec) != 0)
    return std::nullopt;
  return rec;
}

// Gives `target` the date and time of `source`.
void CopyFileTime(Dos& dos, const std::string& source, const std::string& target) {
  FileHandle h;
  uint16_t time = 0, date = 0;
  if (dos.Open(source, openmode::kRead, h) != 0) return;
  int rc = dos.GetFileTime(h, time, date);
  dos.Close(h);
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
  if (r.dosScreenDepth++ > 0) return;
  Screen& screen = s.platform.screen;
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

OpResult RunWithResponseFile(Session& s, std::string_view command, int count, const ResponseFileRun& run) {
  const bool fromArchive = run.fromArchiveWindow;
  const bool direct = run.direct && !fromArchive;
  OpResult result;
  DosScreenBracket bracket(s);

  if (direct) {
    RunProgram(s, command);
    s.platform.clock.Delay(1000);
    result.rereadRight = true;
    bracket.Close();
    return result;
  }

  ResponseFile file(s);
  if (!file.Create()) {
    // The box is shown over the program's own screen: the plain screen cannot show it.
    bracket.Close();
    ShowMessage(s, msg::kCannotCreateResponse);
    return result;
  }

  // The view items from the archive window act on the archive shown, once.
  const bool perFile = run.perFileView && !fromArchive;
  const bool viewShown = run.perFileView && fromArchive;
  std::string line(command);
  if (viewShown) {
    AppendWord(line, run.shownArchive);
  } else if (!perFile) {
    if (fromArchive && run.compressSide && s.config.Get(cfg::kHotSystem) == kPkzip)
      AppendWord(line, run.shownArchive);
    line += ResponseFileArgument(file.Path());
    if (fromArchive && !run.compressSide) AppendWord(line, TargetDirectory(s.right));
  }

  int processed = 0;
  bool aborted = false, writeFailed = false;
  for (int i = 1; i <= count && !viewShown; ++i) {
    if (EscapePressed(s)) {
      aborted = true;
      break;
    }
    if (!(fromArchive ? MemberTagged(s, i) : LeftTagged(s, i))) continue;
    ++processed;
    if (perFile) {
      RunProgram(s, std::string(command) + JoinDos(s.left.Directory(), LeftName(s, i)));
      NewLine(s);
      if (PauseOn(s)) {
        Put(s, kNextFilePrompt);
        WaitKey(s, false);
      }
    } else if (!file.WriteLine(fromArchive ? s.archive.Name(i) : LeftName(s, i))) {
      writeFailed = true;
      break;
    }
  }

  result.rereadRight = true;
  if (viewShown) {
    if (run.shownArchive.empty()) {
      ShowNothingToDo(s);
    } else {
      RunProgram(s, line);
      NewLine(s);
      if (PauseOn(s)) ShowProcessedCount(s, 1);
    }
  } else if (!perFile && !aborted && !writeFailed) {
    if (processed == 0) {
      ShowNothingToDo(s);
    } else {
      RunProgram(s, line);
      NewLine(s);
      if (PauseOn(s)) ShowProcessedCount(s, processed);
    }
  } else if (perFile && !aborted && processed == 0) {
    ShowNothingToDo(s);
  }
  if (aborted) ShowAborted(s);
  if (fromArchive) result.leaveArchiveWindow = true;
  bracket.Close();
  file.Remove();
  if (writeFailed) ShowMessage(s, msg::kCannotCreateResponse);
  return result;
}

OpResult RunWithFileNames(Session& s, std::string_view command, int count, bool deleteSwitch) {
  DosScreenBracket bracket(s);
  const std::string start = std::string(command) + " ";
  std::string line = start;
  int processed = 0, inBatch = 0;
  bool aborted = false;
  for (int i = 1; i <= count; ++i) {
    if (EscapePressed(s)) {
      aborted = true;
      break;
    }
    if (!LeftTagged(s, i)) continue;
    ++processed;
    std::string name = LeftName(s, i);
    if (inBatch == 0 || name.size() + line.size() < kFileNameBatch) {
      line += name + " ";
      ++inBatch;
      continue;
    }
    if (deleteSwitch) line += " /D";
    NewLine(s);
    RunProgram(s, line);
    line = start + name + " ";
    inBatch = 1;
  }
  if (!aborted) {
    if (processed == 0) {
      ShowNothingToDo(s);
    } else {
      if (deleteSwitch) line += " /D";
      RunProgram(s, line);
      if (PauseOn(s)) ShowProcessedCount(s, processed);
    }
  }
  if (aborted) ShowAborted(s);
  bracket.Close();
  OpResult result;
  result.rereadRight = true;
  return result;
}

OpResult RunWithMemberNames(Session& s, std::string_view command, int count) {
  DosScreenBracket bracket(s);
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  const std::string rightDir = TargetDirectory(s.right);
  const std::string arceTail = " " + rightDir + s.runner.arceSwitch;
  std::string line(command);
  int processed = 0, inBatch = 0;
  bool aborted = false;
  for (int i = 1; i <= count; ++i) {
    if (EscapePressed(s)) {
      aborted = true;
      break;
    }
    if (!MemberTagged(s, i)) continue;
    ++processed;
    std::string name = s.archive.Name(i);
    // ARC and PAK extract a member to the path it is named by.
    if (system == kArc || system == kPak) name = JoinDos(rightDir, name);
    if (inBatch == 0 || line.size() < kMemberNameBatch) {
      line += " " + name;
      ++inBatch;
      continue;
    }
    if (system == kArca) line += arceTail;
    RunProgram(s, line);
    NewLine(s);
    line = std::string(command) + " " + name;
    inBatch = 1;
  }
  if (!aborted) {
    if (processed == 0) {
      ShowNothingToDo(s);
    } else {
      if (system == kArca) line += arceTail;
      NewLine(s);
      RunProgram(s, line);
      NewLine(s);
      if (PauseOn(s)) ShowProcessedCount(s, processed);
    }
  }
  if (aborted) ShowAborted(s);
  OpResult result;
  result.rereadRight = true;
  result.leaveArchiveWindow = true;
  bracket.Close();
  return result;
}

OpResult RunForEachArchive(Session& s, std::string_view command, int count, const EachArchiveRun& run) {
  DosScreenBracket bracket(s);
  Dos& dos = s.platform.dos;
  const uint8_t system = s.config.Get(cfg::kHotSystem);
  const std::string leftDir = s.left.Directory();
  const std::string rightDir = TargetDirectory(s.right);
  OpResult result;
  int processed = 0;
  bool aborted = false;
  {
    DirectoryKeeper keeper(dos);
    // LHARC writes into the current directory.
    if (system == kLharc || run.selfExtracting) keeper.GoTo(rightDir);

    int lastTagged = 0;
    for (int i = 1; i <= count; ++i)
      if (LeftTagged(s, i)) lastTagged = i;

    for (int i = 1; i <= count; ++i) {
      if (EscapePressed(s)) {
        aborted = true;
        break;
      }
      if (!LeftTagged(s, i)) continue;
      ++processed;
      const std::string name = LeftName(s, i);
      if (run.selfExtracting) {
        if (s.left.list[i - 1].Extension() != "LZH") continue;
        const std::string made = JoinDos(rightDir, BaseName(name) + (run.exe ? ".EXE" : ".COM"));
        std::optional<SearchRec> before = Look(dos, made);
        RunProgram(s, std::string(command) + name);
        // Only a program this run made or changed takes the archive's date.
        std::optional<SearchRec> after = Look(dos, made);
        if (after && (!before || before->size != after->size || before->date != after->date ||
                      before->time != after->time))
          CopyFileTime(dos, JoinDos(leftDir, name), made);
        NewLine(s);
        continue;
      }
      std::string line(command);
      if (system == kLharc) {
        line += JoinDos(leftDir, name);
      } else if (system == kArc) {
        line += name + " " + JoinDos(rightDir, "*.*");
      } else if (system == kArca) {
        line += name + " " + rightDir + s.runner.arceSwitch;
      } else {
        line += name + " " + rightDir;
      }
      RunProgram(s, line);
      if (i == lastTagged) continue;
      NewLine(s);
      NewLine(s);
      if (PauseOn(s)) {
        Put(s, name + std::string(kArchiveProcessed));
        if (CharOf(s.platform.keyboard.ReadKey()) == 27) {
          s.platform.dosScreen.Clear();
          break;
        }
      }
      s.platform.dosScreen.Clear();
    }
    result.rereadRight = true;
    NewLine(s);
    if (aborted)
      ShowAborted(s);
    else if (PauseOn(s))
      ShowProcessedCount(s, processed);
  }
  bracket.Close();
  return result;
}

OpResult RunForEachFile(Session& s, std::string_view command, int count) {
  DosScreenBracket bracket(s);
  std::string_view cmd = command;
  const bool deleteSwitch = cmd.starts_with('*');
  if (deleteSwitch) cmd.remove_prefix(1);
  const std::string leftDir = s.left.Directory();
  const std::string rightDir = TargetDirectory(s.right);
  int processed = 0;
  for (int i = 1; i <= count; ++i) {
    if (!LeftTagged(s, i)) continue;
    ++processed;
    const std::string name = LeftName(s, i);
    std::string line = std::string(cmd) + " " + JoinDos(rightDir, BaseName(name)) + " " + JoinDos(leftDir, name);
    if (deleteSwitch) line += " /D";
    RunProgram(s, line);
    NewLine(s);
  }
  OpResult result;
  result.rereadRight = true;
  NewLine(s);
  if (s.config.Get(cfg::kBeeps)) Beep(s);
  if (PauseOn(s)) ShowProcessedCount(s, processed);
  bracket.Close();
  return result;
}

}  // namespace pl
