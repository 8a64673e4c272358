// Copy, move and delete of the tagged LEFT files: the dialog with its grid of names, the question,
// the marks that replace the names as the files are done, the overwrite question and the reports.
// The files are reached through the two directories held open; the platform makes every copy
// beside its target and lets it take the target's place only when it is complete.
#include "filetools/copy_move_delete.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/memory_figure.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "platform/text.h"
#include "platform/ui/questions.h"
#include "windows/tagging.h"

namespace pl {
namespace {

constexpr std::string_view kCopyTitle = " File Copy Mode ";
constexpr std::string_view kMoveTitle = " File Move Mode ";
constexpr std::string_view kDeleteTitle = " File DELETE Mode ";
constexpr std::string_view kNoBufferText = "Insuffient RAM for copy buffer.";
constexpr std::string_view kBufferSizeText = " Buffer Size = ";
constexpr std::string_view kDeleteQuestion = "DELETE these files (Y/N)? ";
constexpr std::string_view kCopyWord = "Copy";
constexpr std::string_view kMoveWord = "Move";
constexpr std::string_view kTaggedFilesTo = " tagged files to ";
constexpr std::string_view kYesNoEnd = " (Y/N)? ";
constexpr std::string_view kNextPageText = "Any key for next page or ESC to start...";
constexpr std::string_view kTerminateQuestion = "Terminate operation (Y/N)?";
constexpr std::string_view kDeletedMark = "[ DELETED  ]";
constexpr std::string_view kCopiedMark = "[  COPIED  ]";
constexpr std::string_view kMovedMark = "[   MOVED  ]";
constexpr std::string_view kCopiedWord = "Copied ";
constexpr std::string_view kMovedWord = "Moved ";
constexpr std::string_view kDeletedWord = "Deleted ";
constexpr std::string_view kFilesDoneText = " files...any key continues";
constexpr std::string_view kGoneText = "Gone since listed, skipped: ";
constexpr std::string_view kIoErrorText = " Disk/File I/O ERROR! ";
constexpr std::string_view kOverwriteText = "Overwrite ";

// The dialog: screen columns 1..78 from row 4; the names in 16 rows (window rows 3..18) of 5
// columns (window columns 2, 17, 32, 47, 62), 80 to a page.
constexpr int kDialogLeft = 1, kDialogTop = 4, kDialogRight = 78;
constexpr int kFullBottom = 25;
constexpr int kGridTop = 3, kGridBottom = 18;
constexpr int kGridFirstCol = 2, kGridLastCol = 62, kGridColStep = 15;
constexpr int kNamesPerPage = 80;
constexpr int kTerminateRow = 19;
constexpr int kTerminateBlanks = 33;
constexpr int kBufferSizeCol = 31;
constexpr int kBufferSizes[] = {51200, 32768, 12288, 8192, 4096};
constexpr int kPauseMs = 100;
// Copies made durable together: at most this many wait for their names at a time.
constexpr size_t kBatchFiles = 48;
constexpr uint8_t kNameColour = 0x1E, kMonoNameColour = 0x0E;
constexpr uint8_t kOverwriteAttr = 0x0E;
constexpr Rect kOverwriteFrame{27, 8, 53, 12};

using Mode = FileOperation;

// How the run through the tagged files ended.
enum class End { Finished, Terminated, Failed };

// A place of the name grid, in window coordinates: down the column, then on to the next one, and
// from the last column back to the first.
struct Slot {
  int row = kGridTop, col = kGridFirstCol;
  void Advance() {
    if (++row <= kGridBottom) return;
    row = kGridTop;
    col += kGridColStep;
    if (col > kGridLastCol) col = kGridFirstCol;
  }
};

struct Operation {
  Operation(Session& session, Mode m, FramedWindow& w, int bottomRow, int entries, std::string dest)
      : s(session),
        mode(m),
        window(w),
        bottom(bottomRow),
        count(std::min(entries, session.left.Count())),
        text(session.Colour(colour::kDialogText)),
        nameColour(session.colourFlag ? kNameColour : kMonoNameColour),
        destDir(std::move(dest)) {}

  Session& s;
  Mode mode;
  FramedWindow& window;
  int bottom;  // the screen row of the bottom frame line
  int count;   // the LEFT entries gone through
  uint8_t text;
  uint8_t nameColour;  // a name while its file is being copied
  std::string destDir;
  DirHandle from = -1, to = -1;
  std::unique_ptr<char[]> buffer;
  size_t bufferSize = 0;
  Slot slot;
  int done = 0;
  std::vector<std::string> gone;  // sources no longer there when their turn came
  // Copies written and marked but not yet in place: the batch made durable at once.
  struct Staged {
    Slot at;
    std::string name;
  };
  std::vector<Staged> staged;
  bool error = false;
  bool errorShown = false;  // its message was shown where it happened
  int lastResult = 0;       // the DOS result of the call that failed

  Screen& screen() { return s.platform.screen; }
  Keyboard& keyboard() { return s.platform.keyboard; }
  Dos& dos() { return s.platform.dos; }
  bool Beeps() const { return s.config.Get(cfg::kBeeps); }
  void Write(std::string_view t, int row, int col) { screen().FastWriteWindow(t, row, col, text); }
  // The last row inside the frame: the closing text and the error line never scroll the window.
  int ClosingRow() const { return bottom - kDialogTop - 1; }
  int TerminateRow() const { return std::min(kTerminateRow, ClosingRow()); }
  void Fail(int result, bool shown) {
    error = true;
    errorShown = shown;
    lastResult = result;
  }
};

// The directory of a window path without its last backslash, except at a root ("C:\").
std::string DirectoryOf(const std::string& path) {
  std::string dir = DirectoryPart(path);
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

int TaggedIn(const Session& s, int count) {
  int n = 0;
  for (int i = 1; i <= count; ++i) n += IsTagged(s, i);
  return n;
}

// One page of names: up to 80 tagged entries from `first` on, on a cleared window. Returns the entry
// the next page would start with, 0 when no tagged entry is left.
int ShowNamePage(Operation& op, int first) {
  op.window.Clear();
  Slot slot;
  int shown = 0;
  for (int i = first; i <= op.count; ++i) {
    if (!IsTagged(op.s, i)) continue;
    if (shown == kNamesPerPage) return i;
    op.Write(EntryName(op.s.left.list[static_cast<size_t>(i - 1)]), slot.row, slot.col);
    slot.Advance();
    ++shown;
  }
  return 0;
}

// The names before the question. More than one page: each page waits for a key, the pages go round,
// and Esc ends the paging on the first page.
void ShowTaggedPages(Operation& op) {
  bool paging = TaggedIn(op.s, op.count) > kNamesPerPage;
  int first = 1;
  for (;;) {
    int next = ShowNamePage(op, first);
    if (!paging) return;
    op.Write(kNextPageText, 1, 2);
    if (op.keyboard().ReadKey() == key::kEsc) {
      ShowNamePage(op, 1);
      return;
    }
    first = next ? next : 1;
  }
}

bool AskToStart(Operation& op) {
  std::string question;
  if (op.mode == Mode::Delete) {
    question = kDeleteQuestion;
  } else {
    question = std::string(op.mode == Mode::Move ? kMoveWord : kCopyWord) + std::string(kTaggedFilesTo) +
               op.destDir + std::string(kYesNoEnd);
  }
  op.Write(question, 1, 2);
  for (;;) {
    KeyCode k = op.keyboard().ReadKey();
    char c = UpperChar(static_cast<char>(CharOf(k)));
    if (c == 'Y') return true;
    if (c == 'N' || k == key::kEsc) return false;
  }
}

// A key pressed while the files are worked through: go on, or stop here.
bool AskTerminate(Operation& op) {
  op.keyboard().ReadKey();
  if (op.Beeps()) Beep(op.s);
  Rect inside = op.window.Inside();
  int row = op.TerminateRow();
  YesNoLayout layout;
  layout.row = inside.y1 + row - 1;
  layout.col = inside.x1 + 1;
  layout.prompt = kTerminateQuestion;
  layout.attr = op.text;
  layout.preset = false;
  if (AskYesNo(op.screen(), op.keyboard(), op.s.ui, layout).yes) return true;
  op.Write(std::string(kTerminateBlanks, ' '), row, 2);
  return false;
}

// "Overwrite NAME?" in a box of its own; a No moves the slot on past the name, which stays.
bool AskOverwrite(Operation& op, const std::string& name) {
  FramedWindow box(op.screen(), {kOverwriteFrame, kMixedFrame, kOverwriteAttr, kOverwriteAttr, kOverwriteAttr, ""});
  box.Open();
  op.screen().FastWriteWindow(std::string(kOverwriteText) + name + "?", 2, 2, kOverwriteAttr);
  Beep(op.s);
  bool yes;
  for (;;) {
    char c = UpperChar(static_cast<char>(CharOf(op.keyboard().ReadKey())));
    if (c == 'Y' || c == 'N') {
      yes = c == 'Y';
      break;
    }
  }
  if (!yes) op.slot.Advance();
  box.Close();
  return yes;
}

// The staged copies take their names, after one durability point for all. Those that could not are
// shown by their names again, and the run ends with the failure.
void CommitStaged(Operation& op) {
  if (op.staged.empty()) return;
  std::vector<int> results = op.dos().CommitCopies();
  int failure = 0;
  for (size_t k = 0; k < op.staged.size(); ++k) {
    int rc = k < results.size() ? results[k] : doserr::kInvalidHandle;
    if (rc == 0) {
      ++op.done;
      continue;
    }
    if (!failure) failure = rc;
    op.Write(PadRight(op.staged[k].name, kCopiedMark.size()), op.staged[k].at.row, op.staged[k].at.col);
  }
  op.staged.clear();
  if (failure == doserr::kDiskFull) {
    ShowMessage(op.s, msg::kDiskFull);
    op.Fail(0, true);
  } else if (failure) {
    op.Fail(failure, false);
  }
}

void CopyOneFile(Operation& op, const FileEntry& e, const std::string& name, bool replace) {
  op.screen().FastWriteWindow(name, op.slot.row, op.slot.col, op.nameColour);
  // The copy gets the date the LEFT window shows, even if the file changed since it was read.
  CopyRequest request;
  request.time = e.time;
  request.date = e.date;
  request.replace = replace;
  request.buffer = op.buffer.get();
  request.bufferSize = op.bufferSize;
  request.deferDurability = op.mode == Mode::Copy;
  int rc = op.mode == Mode::Move ? op.dos().MoveFileTo(op.from, name, op.to, request)
                                 : op.dos().CopyFileTo(op.from, name, op.to, request);
  if (rc == doserr::kDiskFull) {
    // The box now; at the end, as after every failed call, the I/O error line with its result, 0.
    ShowMessage(op.s, msg::kDiskFull);
    op.Fail(0, false);
    return;
  }
  // A file that went since the list was read is named at the end and skipped; the rest go on.
  if (rc == doserr::kFileNotFound) {
    op.gone.push_back(name);
    op.slot.Advance();
    return;
  }
  if (rc) {
    op.Fail(rc, false);
    return;
  }
  if (request.deferDurability)
    op.staged.push_back({op.slot, name});
  else
    ++op.done;
  op.Write(op.mode == Mode::Move ? kMovedMark : kCopiedMark, op.slot.row, op.slot.col);
  op.slot.Advance();
  if (op.staged.size() >= kBatchFiles) CommitStaged(op);
  op.s.platform.clock.Delay(kPauseMs);
}

// A file that cannot be erased keeps its name in its slot and the run goes on; a failing device (a
// write-protected disk) ends it with its message.
bool DeleteOneFile(Operation& op, const std::string& name) {
  int rc = op.dos().EraseIn(op.from, name);
  if (rc == 0) {
    ++op.done;
    op.Write(kDeletedMark, op.slot.row, op.slot.col);
    op.slot.Advance();
    return true;
  }
  if (uint16_t critical = CriticalErrorResult(op.s)) {
    ShowMessage(op.s, critical);
    op.Fail(rc, true);
    return false;
  }
  op.Write(name, op.slot.row, op.slot.col);
  op.slot.Advance();
  return true;
}

End RunThroughTagged(Operation& op) {
  bool confirm = op.s.config.Get(cfg::kConfirmOverwrite);
  op.slot = {};
  int onPage = 0;
  for (int i = 1; i <= op.count; ++i) {
    if (!IsTagged(op.s, i)) continue;
    if (++onPage > kNamesPerPage) {
      ShowNamePage(op, i);
      op.slot = {};
      onPage = 1;
    }
    const FileEntry& e = op.s.left.list[static_cast<size_t>(i - 1)];
    std::string name = EntryName(e);
    // Nothing waits for a key while copies wait for their names.
    if (op.keyboard().KeyPressed()) {
      CommitStaged(op);
      if (op.error) return End::Failed;
      if (AskTerminate(op)) return End::Terminated;
    }
    if (op.mode == Mode::Delete) {
      if (!DeleteOneFile(op, name)) return End::Failed;
      continue;
    }
    // A copy replaces an existing file when the question is off; a move only with the user's yes.
    bool replace = op.mode == Mode::Copy && !confirm;
    if (confirm) {
      TargetInfo target;
      // The question names the file that would really be replaced: the entry of the source's own
      // host name there. The file itself and a directory are refused by the copy without asking.
      if (op.dos().TargetOf(op.from, name, op.to, target) == 0 && target.exists && !target.sameFile &&
          !target.directory) {
        CommitStaged(op);
        if (op.error) return End::Failed;
        if (!AskOverwrite(op, target.dosName)) continue;
        replace = true;
      }
    }
    CopyOneFile(op, e, name, replace);
    if (op.error) return End::Failed;
  }
  return End::Finished;
}

// The files that were no longer there, named on the closing row before the count.
void ShowGoneFiles(Operation& op) {
  if (op.gone.empty()) return;
  std::string text(kGoneText);
  for (size_t i = 0; i < op.gone.size(); ++i) text += (i ? ", " : "") + op.gone[i];
  int width = op.window.Inside().Width() - 2;
  if (static_cast<int>(text.size()) > width) text = text.substr(0, static_cast<size_t>(width - 2)) + "..";
  op.Write(text, op.ClosingRow(), 2);
  WaitKey(op.s, op.Beeps());
  op.Write(std::string(static_cast<size_t>(width), ' '), op.ClosingRow(), 2);
}

void ShowClosingText(Operation& op) {
  ShowGoneFiles(op);
  std::string_view word = op.mode == Mode::Delete ? kDeletedWord : op.mode == Mode::Move ? kMovedWord : kCopiedWord;
  op.Write(std::string(word) + std::to_string(op.done) + std::string(kFilesDoneText), op.ClosingRow(), 2);
  WaitKey(op.s, false);
}

// An error not yet shown: the critical-error box for a failing device, else the DOS result.
void ReportError(Operation& op) {
  if (!op.error || op.errorShown) return;
  if (uint16_t critical = CriticalErrorResult(op.s)) {
    ShowMessage(op.s, critical);
    return;
  }
  int row = op.ClosingRow();
  Rect inside = op.window.Inside();
  op.Write(std::string(static_cast<size_t>(inside.Width()), ' '), row, 1);
  op.Write(std::string(kIoErrorText) + std::to_string(op.lastResult), row, 1);
  WaitKey(op.s, true);
}

// The directories are held open before the question; one that is gone ends the operation here.
bool OpenDirectories(Operation& op, const std::string& sourceDir) {
  if (int rc = op.dos().OpenDirectory(sourceDir, op.from)) {
    op.from = -1;
    op.Fail(rc, false);
    return false;
  }
  if (op.mode == Mode::Delete) return true;
  if (int rc = op.dos().OpenDirectory(op.destDir, op.to)) {
    op.to = -1;
    op.Fail(rc, false);
    return false;
  }
  if (op.dos().SameDirectory(op.from, op.to)) {
    ShowMessage(op.s, msg::kSameDirectory);
    op.Fail(0, true);
    return false;
  }
  return true;
}

}  // namespace

int CopyDialogBottom(int tagged, int screenRows) {
  int bottom = tagged == 0 ? 7 : tagged < 16 ? tagged + 9 : kFullBottom;
  return std::min(bottom, screenRows);
}

int CopyBufferSize(int64_t largestFreeBlock) {
  for (int size : kBufferSizes)
    if (size < largestFreeBlock) return size;
  return 0;
}

bool SameDirectoryOnHost(Session& s) {
  return s.platform.dos.SameFile(DirectoryOf(s.left.Path()), DirectoryOf(s.right.Path()));
}

OpResult CopyMoveDelete(Session& s, const std::string& sourcePath, const std::string& destPath, int count,
                        FileOperation mode) {
  return CopyMoveDelete(s, sourcePath, destPath, count, mode, kLargestFreeBlock);
}

OpResult CopyMoveDelete(Session& s, const std::string& sourcePath, const std::string& destPath, int count,
                        FileOperation mode, int64_t largestFreeBlock) {
  Screen& screen = s.platform.screen;
  int bottom = CopyDialogBottom(s.win.taggedCount, screen.Rows());
  std::string_view title = mode == Mode::Delete ? kDeleteTitle : mode == Mode::Move ? kMoveTitle : kCopyTitle;
  FramedWindow window(screen, DialogFrame(s, {kDialogLeft, kDialogTop, kDialogRight, bottom}, std::string(title)));
  if (!window.Open()) return {};
  Operation op(s, mode, window, bottom, count, DirectoryOf(destPath));
  // A device fault of an earlier command is none of this one's.
  s.platform.dos.TakeCriticalError();

  int size = CopyBufferSize(largestFreeBlock);
  if (size > 0) op.buffer.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
  if (!op.buffer) {
    op.Write(kNoBufferText, 2, 2);
    WaitKey(s, op.Beeps());
    window.Close();
    return {};
  }
  op.bufferSize = static_cast<size_t>(size);
  window.Clear();
  if (mode != Mode::Delete)
    window.WriteOnFrame(false, kBufferSizeCol, std::string(kBufferSizeText) + std::to_string(size) + " ",
                        s.Colour(colour::kDialogFrame));

  // However the dialog is left (an error escaping it too), the copies written take their places.
  struct CommitAtEnd {
    Operation& op;
    ~CommitAtEnd() {
      if (!op.staged.empty()) op.dos().CommitCopies();
    }
  } commitAtEnd{op};
  if (OpenDirectories(op, DirectoryOf(sourcePath))) {
    ShowTaggedPages(op);
    if (AskToStart(op)) {
      End end = RunThroughTagged(op);
      // The copies written before the end, however it came, take their places.
      bool failedBefore = op.error;
      CommitStaged(op);
      if (op.error && !failedBefore) end = End::Failed;
      if (end == End::Finished || (end == End::Failed && mode != Mode::Delete)) ShowClosingText(op);
    }
  }
  ReportError(op);
  if (op.to >= 0) s.platform.dos.CloseDirectory(op.to);
  if (op.from >= 0) s.platform.dos.CloseDirectory(op.from);
  op.buffer.reset();
  window.Close();
  // A list that named files no longer there is read again.
  OpResult result;
  result.rereadLeft = !op.gone.empty();
  return result;
}

}  // namespace pl
