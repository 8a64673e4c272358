#include "shell/launching.h"

#include <string>
#include <string_view>

#include "core/memory_figure.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "core/trigger_event.h"
#include "drivers/program_runner.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

constexpr std::string_view kBadProgram = "Insufficient memory or bad file.";
constexpr std::string_view kAnyKeyReturns = "Any key returns to Pelicrate....";
constexpr std::string_view kApproximately = "Approximately ";
constexpr std::string_view kBytesAvailable = " bytes RAM available.";
// A Linux shell is left with exit or Ctrl-D.
constexpr std::string_view kUseExit = " Use EXIT to return to Pelicrate. (exit or Ctrl-D)";
// The shell's line leaves out what the shell itself takes.
constexpr int64_t kShellReserve = 4000;

// The DOS screen with the current directory remembered, both given back at the end.
class PlainScreenRun {
 public:
  explicit PlainScreenRun(Session& s) : s_(s) {
    s_.platform.dos.GetCurrentDir(-1, dir_);
    EnterDosScreen(s_);
  }
  ~PlainScreenRun() {
    LeaveDosScreen(s_);
    s_.platform.dos.ChangeDir(dir_);
  }
  PlainScreenRun(const PlainScreenRun&) = delete;
  PlainScreenRun& operator=(const PlainScreenRun&) = delete;

 private:
  Session& s_;
  std::string dir_;
};

// The cursor entry by its full path: the current window's directory and its name.
std::string CursorFilePath(Session& s) {
  const FileEntry* e = CursorEntry(s);
  return WithBackslash(s.Current().Directory()) + (e ? EntryName(*e) : std::string());
}

void Put(Session& s, std::string_view text) {
  s.platform.dosScreen.Write(text);
}

// The lister or the editor on the cursor file; the lister takes the mouse when there is one.
void RunOnCursorFile(Session& s, const std::string& program, bool lister) {
  if (!CursorEntry(s)) return;
  {
    PlainScreenRun plain(s);
    RunProgram(s, program + " " + CursorFilePath(s) + (lister && s.mousePresent ? " /m" : ""));
    s.triggerEvent = kAfterLister;
  }
  ActivateCurrentFrame(s);
}

}  // namespace

void RunCursorProgram(Session& s) {
  if (!CursorEntry(s)) return;
  PlainScreenRun plain(s);
  int result = RunProgram(s, CursorFilePath(s));
  Put(s, "\r\n");
  if (result != 0) {
    Put(s, kBadProgram);
    Put(s, "\r\n");
  }
  if (s.config.Get(cfg::kPauseAfterOps) || result != 0) {
    Put(s, kAnyKeyReturns);
    WaitKey(s, false);
  }
}

void ShowCursorFile(Session& s) {
  RunOnCursorFile(s, s.config.Get(cfg::kListerName), true);
}

void EditCursorFile(Session& s) {
  if (s.config.Get(cfg::kEditorName).empty()) return;
  RunOnCursorFile(s, s.config.Get(cfg::kEditorName), false);
}

void DosShell(Session& s) {
  PlainScreenRun plain(s);
  // The shell starts in the current window's directory; ours comes back when it ends.
  DirectoryKeeper keeper(s.platform.dos);
  keeper.GoTo(TargetDirectory(s.Current()));
  Put(s, std::string(kApproximately) + FormatNumber(kLargestFreeBlock - kShellReserve, 0) +
             std::string(kBytesAvailable) + "\r\n");
  Put(s, std::string(kUseExit) + "\r\n");
  RunProgram(s, "");
}

}  // namespace pl
