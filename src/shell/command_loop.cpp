#include "shell/command_loop.h"

#include <optional>

#include "config/colour_editors.h"
#include "core/colours.h"
#include "core/messages.h"
#include "core/notices.h"
#include "drivers/archive_systems.h"
#include "drivers/hot_archive.h"
#include "shell/command_code.h"
#include "shell/command_table.h"
#include "shell/cursor_keys.h"
#include "shell/directory_changes.h"
#include "shell/help.h"
#include "shell/launching.h"
#include "shell/mouse_clicks.h"
#include "shell/startup.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/entry_dialog.h"
#include "windows/status.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

void LoopStart(Session& s, int initialLeftCursor) {
  OpenHelp(s);
  LoopState& loop = s.loop;
  loop = LoopState{};
  s.archiveWindow = ArchiveWindowState{};
  loop.initialLeftCursor = initialLeftCursor;
  for (Side side : {Side::Left, Side::Right}) {
    int i = SideIndex(side);
    loop.startPath[i] = s.Window(side).Path();
    loop.previousPath[i] = loop.startPath[i];
    loop.previousCursor[i] = 1;
  }
  RefreshDriveStrings(s);
  s.win.taggedCount = 0;
  s.win.taggedBytes = 0;
  ClearHotArchive(s);
  s.win.active = Side::Left;
  s.left.rememberedCursor = s.right.rememberedCursor = 1;
  s.left.rememberedRow = s.right.rememberedRow = 1;
  s.win.page = 1;
  s.win.cursor = 1;
  s.platform.screen.SetTextAttr(s.Colour(s.left.TextColour()));
}

void OuterPass(Session& s) {
  s.config.SetColour(colour::kCurrentText, s.Colour(s.Current().TextColour()));
  ShowTitles(s);
}

// Steps of a pass up to the key. Returns the next pass when the pass ends early (the initial LEFT
// cursor, the first pass), or nothing when the key is to be read.
std::optional<Next> InnerPass(Session& s) {
  LoopState& loop = s.loop;
  DirWindow& w = s.Current();
  int r = s.rowsPerWindow;
  if (!loop.firstPass) w.rememberedCursor = s.win.cursor;
  ShowPageIndicator(s);
  s.win.page = (s.win.cursor + r - 1) / r;
  if (!loop.firstPass) DrawCursorBar(s);
  loop.commandCode = 0;
  ShowFileTime(s, s.win.cursor);
  if (loop.initialLeftCursor > 0 && loop.initialLeftCursor <= w.Count()) {
    s.win.cursor = loop.initialLeftCursor;
    s.left.rememberedCursor = loop.initialLeftCursor;
    loop.initialLeftCursor = 0;
    ShowWindow(s, Side::Left, false);
    return Next::Outer;
  }
  if (loop.firstPass) {
    // The archiver check of the first key wait comes before the RIGHT status is first drawn, so that
    // a stored HotSystem of 8 is settled by what is found, not repaired to PKZIP by the status line.
    if (!loop.archiversChecked) {
      loop.archiversChecked = true;
      CheckArchivers(s);
    }
    ShowTagTotals(s);
    ShowWindow(s, Side::Right, false);
    ShowWindow(s, Side::Left, false);
    MarkInactiveRow(s);
    loop.firstPass = false;
    return Next::Inner;
  }
  if (s.win.taggedCount == 0) s.win.taggedBytes = 0;
  ShowStatus(s, Side::Left);
  if (s.win.active == Side::Right) ShowStatus(s, Side::Right);
  ShowWindowDecorations(s);
  return std::nullopt;
}

// The key of a pass: first what start-up or a directory read had to say, over the screen that is
// now drawn; then the key, with the clock kept to the minute while it is awaited. Nothing when the
// terminal was resized to another number of lines meanwhile: the screen is then laid out for them.
std::optional<KeyCode> AwaitKey(Session& s) {
  ShowQueuedNotices(s);
  if (auto k = ReadKeyShowingClock(s)) return k;
  LayOutScreen(s, ScreenLinesWanted(s));
  return std::nullopt;
}

// The second bindings of the main screen, for keys a terminal may keep for itself: Alt-1 to Alt-4
// stand for Alt-F1 to Alt-F4 (the Linux console and desktops take those), Alt-H for F1.
KeyCode MainScreenKey(KeyCode k) {
  if (k >= 0x7800 && k <= 0x7B00 && CharOf(k) == 0) return key::AltF(ScanOf(k) - 0x78 + 1);
  if (k == key::kAltH) return key::F(1);
  return k;
}

// --- the keys the loop takes itself, before a key is translated into a command code ---

// Ctrl-Enter runs the program under the cursor, then goes on as the key translates.
std::optional<Next> RunProgramKey(Session& s, KeyCode) {
  if (CursorExtensionIs(s, {"COM", "EXE", "BAT"})) {
    RunCursorProgram(s);
    ActivateCurrentFrame(s);
  }
  return std::nullopt;
}

std::optional<Next> WindowColoursKey(Session& s, KeyCode) {
  EditWindowColours(s);
  ActivateCurrentFrame(s);
  ShowWindow(s, s.win.active, false);
  return Next::Outer;
}

std::optional<Next> OtherColoursKey(Session& s, KeyCode k) {
  if (k == key::AltF(2)) EditArchiveColours(s);
  if (k == key::AltF(3)) EditMenuColours(s);
  if (k == key::AltF(4)) EditDialogColours(s);
  ActivateCurrentFrame(s);
  return Next::Outer;
}

std::optional<Next> TagDateKey(Session& s, KeyCode) {
  EntryResult date = EntryDialog(s, kEntryTagDate);
  if (date.confirmed) {
    s.config.Set(cfg::kTagDate, date.text);
    TagByDate(s, s.config.Get(cfg::kTagDate));
    ShowWindow(s, Side::Left, false, true);
  }
  return Next::Inner;
}

std::optional<Next> QuitKey(Session& s, KeyCode) {
  if (ConfirmQuit(s)) ExitProgram(s);
  return Next::Inner;
}

std::optional<Next> ExitKey(Session& s, KeyCode) {
  ExitProgram(s);
}

std::optional<Next> StartPathsKey(Session& s, KeyCode k) {
  return BackToStartPaths(s, k == key::kCtrlEnd);
}

struct LoopKey {
  KeyCode key;
  bool leftOnly;  // taken only in the LEFT window; in the RIGHT one the key goes on to the table
  std::optional<Next> (*run)(Session& s, KeyCode k);  // nothing: the key goes on to the table
};

// In the order the loop tests them.
constexpr LoopKey kLoopKeys[] = {
    {key::kCtrlEnter, false, RunProgramKey},  {key::AltF(1), false, WindowColoursKey},
    {key::AltF(2), false, OtherColoursKey},   {key::AltF(3), false, OtherColoursKey},
    {key::AltF(4), false, OtherColoursKey},   {key::AltF(5), true, TagDateKey},
    {key::kEsc, false, QuitKey},              {key::kAltX, false, ExitKey},
    {key::kCtrlHome, true, StartPathsKey},    {key::kCtrlEnd, true, StartPathsKey},
};

// A key of the main screen: the loop's own keys (kLoopKeys), then the cursor keys, Backspace and
// the speed search, then the translation into a command code and the command table. The cursor
// keys, the speed-search characters and Backspace stay here: they are ranges of keys and a state
// of the speed search, which rows of one key cannot name.
Next HandleKey(Session& s, KeyCode k) {
  if (k == key::kMouseLeft)
    if (auto clicked = ClickInFileWindows(s)) return *clicked;
  k = MainScreenKey(k);
  const bool left = s.win.active == Side::Left;
  for (const LoopKey& row : kLoopKeys) {
    if (row.key != k || (row.leftOnly && !left)) continue;
    if (auto next = row.run(s, k)) return *next;
    break;
  }
  if (IsCursorKey(k)) return CursorBranch(s, k);
  if (k == key::kBackspace && !s.loop.speedSearch.empty()) {
    s.loop.speedSearch.pop_back();
    return Next::Inner;
  }
  if (IsSpeedSearchChar(CharOf(k))) return SpeedSearch(s, CharOf(k));

  uint16_t code = TranslateKey(k);
  if (code == cmd::kExit) ExitProgram(s);
  // The tagged-only view takes no F-key, menu or window change.
  if (s.loop.taggedOnly.on && IgnoredInTaggedOnlyView(code)) return Next::Outer;
  if (code == cmd::kMenu || code == cmd::kMenuBackslash) return Dispatch(s, code);
  DrawCursorRowNormal(s);
  if (code == cmd::kF1) {
    ShowHelpTopic(s, kMainScreenTopic);
    return Next::Inner;
  }
  if (s.Current().Count() == 0 && code == cmd::kUp) return Next::Inner;
  code = CtrlLetterCode(k, code);
  s.loop.commandCode = code;
  return Dispatch(s, code);
}

}  // namespace

void CommandLoop(Session& s, int initialLeftCursor, int /*rightCount: the RIGHT list holds it*/) {
  LoopStart(s, initialLeftCursor);
  Next next = Next::Outer;
  for (;;) {
    if (next == Next::Redraw) {
      ClosingRedraw(s);
      next = Next::Outer;
    }
    if (next == Next::Outer) OuterPass(s);
    if (next != Next::KeyOnly) {
      if (auto early = InnerPass(s)) {
        next = *early;
        continue;
      }
    }
    auto k = AwaitKey(s);
    next = k ? HandleKey(s, *k) : Next::Outer;
  }
}

}  // namespace pl
