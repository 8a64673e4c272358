#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "config/limit_dialog.h"
#include "config/settings_file.h"
#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "core/notices.h"
#include "core/program_exit.h"
#include "core/runtime_error.h"
#include "drivers/program_runner.h"
#include "shell/command_loop.h"
#include "shell/help.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/status.h"
#include "windows/file_lists.h"
#include "platform/text.h"
#include "platform/dos/dos_path.h"

namespace pl {
namespace {

constexpr std::string_view kOverlayErrors[] = {
    "Error in overlay manager.",
    "Unable to locate overlay file ",
    "Insuffienct memory to load overlay.",
    "Problem opening overlay file ",
};

// Writes a line on the plain DOS screen (the screen of the shell the program was started from).
void PlainLine(Session& s, std::string_view text) {
  DosScreen& d = s.platform.dosScreen;
  d.Enter();
  d.Write(text);
  d.Write("\r\n");
}

// The program's code store is its own file (ProgramName + ".EXE" to the user): it must be there and
// readable.
void CheckCodeStore(Session& s) {
  Dos& dos = s.platform.dos;
  std::string name = s.config.Get(cfg::kProgramName) + ".EXE";
  FileHandle h;
  int rc = dos.OpenProgramFile(h);
  int failure;
  if (rc == 0) {
    char first[2];
    size_t got = 0;
    int read = dos.Read(h, first, sizeof first, got);
    dos.Close(h);
    if (read == 0 && got == sizeof first) return;
    failure = -1;
  } else {
    failure = (rc == doserr::kFileNotFound || rc == doserr::kPathNotFound) ? -2 : -4;
  }
  std::string text(kOverlayErrors[-failure - 1]);
  if (failure == -2 || failure == -4) text += name;
  s.platform.screen.SetCursor(CursorShape::Normal);
  PlainLine(s, text + "\a");
  throw ProgramExit{0};
}

// A start path must be searchable (found, or nothing found in it).
bool PathUsable(Session& s, const std::string& path) {
  SearchRec rec;
  int rc = s.platform.dos.FindFirst(path, attr::kAnyFile, rec);
  return rc == 0 || rc == doserr::kNoMoreFiles;
}

std::string CurrentDirectory(Session& s) {
  std::string dir;
  s.platform.dos.GetCurrentDir(-1, dir);
  return dir;
}

void SetStartPaths(Session& s) {
  std::string leftStart = s.config.Get(cfg::kStartPathLeft);
  std::string rightStart = s.config.Get(cfg::kStartPathRight);
  s.left.SetPath(WithBackslash(leftStart.empty() ? s.startDir : leftStart) + s.left.Mask());
  s.right.SetPath(WithBackslash(rightStart.empty() ? s.startDir : rightStart) + s.right.Mask());
  if (!PathUsable(s, s.left.Path())) {
    s.left.SetPath(WithBackslash(CurrentDirectory(s)) + s.left.Mask());
    s.left.SetDrive(DriveOf(s.left.Path()));
  }
  if (!PathUsable(s, s.right.Path())) {
    std::string drive = DriveOf(s.left.Path());
    s.right.SetDrive(drive);
    s.right.SetPath(drive + "\\" + s.right.Mask());
  }
}

void ApplyCommandLine(Session& s) {
  const auto& args = s.args;
  if (args.empty()) return;
  if (args[0] == "M") {
    s.colourFlag = false;
    s.config.Set(cfg::kForceMono, true);
  } else if (args.size() == 1) {
    ApplyPathArgument(s, args[0], Side::Right);
  } else {
    ApplyPathArgument(s, args[0], Side::Left);
    ApplyPathArgument(s, args[1], Side::Right);
  }
}

// An argument that names an existing host path (as typed, relative to the working directory) is
// that path, whatever its case or length: its DOS path ("proj" of "proj" and "PROJ" is the alias
// PROJ~1). Only when it names none is it read as a DOS path, upper-cased. The first argument "M"
// stays the monochrome switch.
std::string ArgumentAsDosPath(Session& s, const std::string& arg, bool first) {
  std::string upper = UpperCase(arg);
  if (arg.empty() || (first && upper == "M")) return upper;
  Dos& dos = s.platform.dos;
  auto dosPath = dos.DosPathOfHost(arg);
  if (!dosPath) return upper;
  uint8_t a = 0;
  bool root = dosPath->size() == 3 && dosPath->substr(1) == ":\\";
  if (root || dos.GetAttr(*dosPath, a) == 0) return *dosPath;
  return upper;
}

// The LEFT cursor starts on a file named by a single argument: by the name as typed, or, for a
// host path, by the DOS name of that file when it lies in the LEFT directory.
int LookUpArgument(Session& s, const std::vector<std::string>& typed) {
  if (s.args.size() != 1) return 0;
  const std::string a = UpperCase(typed[0]);
  if (a == "M" || (a.size() > 1 && a[1] == ':') || (!a.empty() && a[0] == '-')) return 0;
  std::string name = s.args[0];
  if (name != a) {
    std::string dir = DirectoryPart(name);
    if (dir != s.left.Directory()) return 0;
    name = name.substr(dir.size());
  }
  for (int i = 1; i <= s.left.Count(); ++i)
    if (EntryName(s.left.list[static_cast<size_t>(i - 1)]) == name) return i;
  return 0;
}

// The program's own file when the search by name finds none: the running program's, which may not
// be on the PATH (started by its full path) or not on any drive. Then saving into it is refused,
// with the reason, and everything else works.
std::string RunningProgramFile(Session& s) {
  std::string own = s.platform.dos.ProgramFile();
  if (own.empty()) {
    s.programFileRefusal = {"The settings cannot be saved into the program",
                            "file: its directory lies on no drive. Map it",
                            "in PL44_DRIVES, or save to PLCONFIG.BIN ([B])."};
  } else if (own.size() > 79) {
    s.programFileRefusal = {"The settings cannot be saved into the program",
                            "file: its DOS path passes 79 characters. Save",
                            "to PLCONFIG.BIN ([B]) instead."};
    own.clear();
  }
  return own;
}

void ShowTitleLines(Session& s) {
  Screen& screen = s.platform.screen;
  auto centred = [&](std::string_view text, int row) {
    screen.FastWrite(text, row, static_cast<int>(screen.Cols() - text.size()) / 2 + 1, 0x0E);
  };
  centred(kTitleLine1, 1);
  centred(kTitleLine2, 2);
  screen.FastWrite("F1 for help", 2, 2, s.Colour(colour::kHints));
  screen.FastWrite("Alt-X to quit", 2, 65, s.Colour(colour::kHints));
}

void CreateFileWindows(Session& s) {
  int bottom = s.rowsPerWindow + 4;
  struct WindowPlace {
    DirWindow* w;
    Rect frame;
  } specs[] = {{&s.left, {3, 3, 38, bottom}}, {&s.right, {42, 3, 78, bottom}}};
  for (auto& sp : specs) {
    uint8_t frame = s.Colour(sp.w->FrameColour());
    sp.w->frame = std::make_unique<FramedWindow>(
        s.platform.screen, FrameLayout{sp.frame, kMixedFrame, s.Colour(sp.w->TextColour()), frame, frame, ""});
    if (!sp.w->frame->Open()) Alarm(s);
  }
}

void StartUp(Session& s, const std::vector<std::string>& args) {
  Platform& p = s.platform;
  Screen& screen = p.screen;
  // The state to give back at the end.
  s.startState = {screen.Cursor()};
  screen.FullWindow();
  screen.ClrScr();
  screen.SetCursor(CursorShape::Hidden);
  CheckCodeStore(s);
  s.mousePresent = p.keyboard.MousePresent();
  s.dosScreenAttr = screen.TextAttr();
  s.colourFlag = p.display.videoMode != 7;
  s.dosVersionFlag = p.dos.Version() > 0x0300;
  if (p.display.inColorCard) s.colourFlag = true;
  screen.ClrScr();
  // 25 lines, or 24 on a terminal of 24 lines (the most common size: 14 rows a window); 43/50 lines
  // only on EGA or VGA, with the option on and a terminal that has the lines. A smaller terminal
  // is asked to grow to 80 x 24.
  int lines = p.display.terminalLines < 25 ? 24 : 25;
  if (s.config.Get(cfg::kTallScreen) && p.display.type >= 3) {
    int want = p.display.type == 4 ? 50 : 43;
    if (p.display.terminalLines >= want) lines = want;
  }
  if (lines != screen.Rows()) {
    screen.SetRows(lines);
    s.tallModeSwitched = lines > 25;
  }
  s.rowsPerWindow = screen.Rows() - 10;
  screen.ClrScr();
  s.settings.scrambleKey = ScrambleKey(s);

  // The program is running, so its own file is there even when the search by name (current
  // directory, PATH, PL40LOC) finds none.
  auto found = LocateProgramFile(s);
  s.programFilePath = found ? *found : RunningProgramFile(s);
  if (p.dos.StartDirectoryShortened())
    QueueNotice(s, {"The start directory's DOS path would be longer",
                    "than 79 characters: Pelicrate starts in the",
                    "deepest directory above it that fits instead."});

  s.startDir = CurrentDirectory(s);
  s.runner.responseFile = ResponseFilePath(s.startDir);
  SetStartPaths(s);

  screen.SetTextAttr(0x07);
  s.config.Set(cfg::kFileLimitInUse, ListLimitOf(s.config.Get(cfg::kFileLimit)));
  s.config.Set(cfg::kArchiveLimitInUse, ListLimitOf(s.config.Get(cfg::kArchiveLimit)));
  s.args.clear();
  for (const auto& a : args) s.args.push_back(ArgumentAsDosPath(s, a, s.args.empty()));
  AllocateLists(s);
  ApplyCommandLine(s);
  if (s.config.Get(cfg::kForceMono)) s.colourFlag = false;
  if (!s.colourFlag)
    for (int i = 0; i < 36; ++i) s.config.SetColour(i, s.config.MonoColour(i));

  screen.SetCursor(CursorShape::Hidden);
  ShowTitleLines(s);
  CreateFileWindows(s);
  ReadBothWindows(s);
  int initialLeft = LookUpArgument(s, args);
  s.win.active = Side::Right;
  if (s.right.frame) s.right.frame->Activate();
  CommandLoop(s, initialLeft, s.right.Count());
}

// A code and an address for the report: our own run-time errors carry their code; other
// exceptions get one by their kind, and an address from their type.
void DescribeError(const std::exception& error, int& code, int& io, unsigned& segment, unsigned& offset) {
  io = 0;
  if (auto* own = dynamic_cast<const RuntimeError*>(&error)) {
    code = own->code;
    io = own->ioResult;
  } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
    code = 203;  // heap overflow
  } else if (dynamic_cast<const std::out_of_range*>(&error) ||
             dynamic_cast<const std::length_error*>(&error)) {
    code = 201;  // range check
  } else if (dynamic_cast<const std::overflow_error*>(&error)) {
    code = 215;  // arithmetic overflow
  } else {
    code = 217;  // unhandled exception
  }
  unsigned hash = 2166136261u;
  for (const char* c = typeid(error).name(); *c; ++c)
    hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  segment = hash >> 16;
  offset = hash & 0xFFFF;
}

}  // namespace

void LayOutScreen(Session& s, int lines) {
  if (lines != 24 && lines != 25) return;
  Screen& screen = s.platform.screen;
  Side active = s.win.active;
  DirWindow& current = s.Current();
  current.rememberedCursor = s.win.cursor;
  screen.FullWindow();
  screen.SetRows(lines);
  s.rowsPerWindow = lines - 10;
  screen.SetTextAttr(0x07);
  screen.ClrScr();
  screen.SetCursor(CursorShape::Hidden);
  ShowTitleLines(s);
  CreateFileWindows(s);
  // The other window first, then the current one, which stays current; neither is read again.
  ShowWindow(s, Other(active), false, true);
  ShowWindow(s, active, false, true);
  MarkInactiveRow(s);
  ShowTagTotals(s);
  ShowStatus(s, Side::Left);
  ShowStatus(s, Side::Right);
  ShowClockLine(s);
}

void ApplyPathArgument(Session& s, std::string arg, Side side) {
  Dos& dos = s.platform.dos;
  if (!arg.empty() && arg[0] == '\\')
    arg = std::string(1, static_cast<char>('A' + dos.CurrentDrive())) + ":" + arg;
  if (!arg.empty() && arg.back() == ':') arg += '\\';
  std::string remembered = CurrentDirectory(s);
  bool entered = dos.ChangeDir(arg) == 0;
  std::string full;
  if (entered) {
    // The directory in full, so that a relative argument still gives the window a drive.
    int drive = DriveNumberOf(arg);
    if (dos.GetCurrentDir(drive, full) != 0) full = arg;
  }
  dos.ChangeDir(remembered);
  if (!entered) return;
  DirWindow& w = s.Window(side);
  w.SetPath(WithBackslash(full) + w.Mask());
  w.SetDrive(DriveOf(w.Path()));
}

void ExitProgram(Session& s) {
  Screen& screen = s.platform.screen;
  for (DirWindow* w : {&s.left, &s.right}) w->frame.reset();
  screen.FullWindow();
  screen.SetTextAttr(s.dosScreenAttr);
  screen.ClrScr();
  screen.GotoXY(1, screen.Rows());
  DosScreen& d = s.platform.dosScreen;
  d.Enter();
  d.Write(std::string(kFarewellLine1) + "\r\n");
  d.Write(std::string(kFarewellLine2) + "\r\n");
  s.platform.keyboard.ReadKey();
  screen.SetCursor(s.startState.cursor);
  if (s.tallModeSwitched) screen.SetRows(25);
  throw ProgramExit{0};
}

void RuntimeErrorReport(Session& s, const std::exception& error) {
  Screen& screen = s.platform.screen;
  DosScreen& d = s.platform.dosScreen;
  if (d.Active()) d.Leave();
  int code, io;
  unsigned segment, offset;
  DescribeError(error, code, io, segment, offset);
  uint8_t a = s.Colour(colour::kMessageBox);
  {
    FramedWindow w(screen, {{10, 5, 69, 14}, kMixedFrame, a, a, a, " Runtime Error Report "});
    w.Open();
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", segment & 0xFFFF, offset & 0xFFFF);
    screen.FastWriteWindow(std::string("A runtime ERROR has occurred at address: ") + address, 2, 2, a);
    screen.FastWriteWindow("Runtime error code is " + std::to_string(code), 3, 2, a);
    screen.FastWriteWindow("I/O errcode is " + std::to_string(io), 4, 2, a);
    screen.FastWriteWindow("Trigger event is " + std::string(TriggerEventName(s.triggerEvent)), 5, 2, a);
    screen.FastWriteWindow("Please report this data to Marrowby.  Thank you.", 6, 2, a);
    screen.FastWriteWindow("Press any key to exit to DOS....", 7, 2, a);
    s.platform.keyboard.ReadKey();
  }
  screen.FullWindow();
  screen.SetCursor(CursorShape::Normal);
  screen.SetTextAttr(s.dosScreenAttr);
  screen.ClrScr();
  throw ProgramExit{0};
}

bool ConfirmQuit(Session& s) {
  Screen& screen = s.platform.screen;
  uint8_t text = s.Colour(colour::kDialogText);
  FramedWindow w(screen, DialogFrame(s, {20, 8, 60, 12}, " Exit Pelicrate "));
  w.Open();
  screen.FastWriteWindow("Do you really want to Quit (Y/N)? ", 2, 2, text);
  for (;;) {
    KeyCode k = s.platform.keyboard.ReadKey();
    if (k == key::kEsc) return false;
    char c = UpperChar(static_cast<char>(CharOf(k)));
    if (c == 'Y') return true;
    if (c == 'N') return false;
  }
}

void RunPelicrate(Session& s, const std::vector<std::string>& args) {
  s.shell.exitProgram = ExitProgram;
  s.shell.showHelp = ShowHelpTopic;
  try {
    StartUp(s, args);
    ExitProgram(s);
  } catch (const ProgramExit&) {
    throw;
  } catch (const InputClosed&) {
    throw;
  } catch (const std::exception& e) {
    RuntimeErrorReport(s, e);
  }
}

}  // namespace pl
