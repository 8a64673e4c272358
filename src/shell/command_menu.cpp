// The command menu of "/" and "\": the tree stays on the screen between choices, and each choice's
// row says what it does and what becomes of the menu. A choice that redraws the file windows takes
// the menu away first, acts, and builds it again with the same entry highlighted, so that nothing
// of the old screen is put back over the new rows.
#include "shell/command_menu.h"

#include <memory>

#include "config/limit_dialog.h"
#include "config/masks_dialog.h"
#include "config/menu_tree.h"
#include "config/password_dialog.h"
#include "config/path_defaults_dialog.h"
#include "config/settings_file.h"
#include "config/standalone_menus.h"
#include "core/colours.h"
#include "filetools/file_search.h"
#include "filetools/info_screens.h"
#include "shell/command_table.h"
#include "shell/launching.h"
#include "shell/startup.h"
#include "shell/window_switching.h"
#include "windows/decorations.h"
#include "windows/entry_dialog.h"
#include "windows/display.h"
#include "windows/entry_dialog.h"
#include "windows/sorting.h"
#include "windows/status.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

// What becomes of the menu after a row has run.
enum class Then {
  Stays,    // still on the screen; the next choice redraws it with the texts of now
  Rebuild,  // the row took it away: built again, the same entry highlighted
  Leave,    // the row took it away: back to the command loop
};

// The current window's cursor kept while the windows are listed again.
void RememberCursor(Session& s) {
  DirWindow& w = s.Current();
  w.rememberedCursor = s.win.cursor;
  w.rememberedRow = s.win.cursorRow;
}

// What the command loop draws around the current window, drawn now: the menu stays open over the
// windows just listed.
void ShowCursorAndDecorations(Session& s) {
  ShowPageIndicator(s);
  DrawCursorBar(s);
  ShowWindowDecorations(s);
}

// The current window listed again (read again when asked).
void RelistCurrent(Session& s, bool reread) {
  RememberCursor(s);
  ShowWindow(s, s.win.active, reread);
  ShowCursorAndDecorations(s);
}

// Both windows read again, the other one first, so that the current window stays current.
void RereadBoth(Session& s) {
  Side current = s.win.active;
  RememberCursor(s);
  ShowWindow(s, Other(current), true);
  ShowWindow(s, current, true);
  MarkInactiveRow(s);
  ShowCursorAndDecorations(s);
}

// " Archive " and " UnArchive " take the LEFT window's files, or, while members are tagged in the
// archive window, its members; an empty list gives them nothing to work on.
bool ArchiveCommandsTaken(Session& s) {
  if (s.win.active == Side::Right && !s.archiveWindow.Open()) return false;
  return s.left.Count() > 0;
}

// --- the rows ---

Then ArchiveRow(Session& s, Menu& menu, int) {
  if (!ArchiveCommandsTaken(s)) return Then::Stays;
  menu.Erase();
  ArchiveFromMenu(s);
  return Then::Rebuild;
}

Then UnarchiveRow(Session& s, Menu& menu, int) {
  if (!ArchiveCommandsTaken(s)) return Then::Stays;
  if (s.win.taggedCount == 0 && !CursorIsArchive(s)) return Then::Stays;
  menu.Erase();
  UnarchiveFromMenu(s);
  s.archiveWindow.memberExtractionCount = 0;
  return Then::Rebuild;
}

// The masks of the current window. When the RIGHT table was edited and its first mask is an active
// "*.*", the other masks are switched off (that one already lists every file).
Then MaskRow(Session& s, Menu& menu, int) {
  menu.Erase();
  DirWindow& w = s.Current();
  std::string mask = w.Mask();
  bool changed = MasksDialog(s, mask);
  w.SetMask(mask);
  if (changed) {
    if (w.side() == Side::Right) {
      MaskEntry first = w.MaskAt(1);
      if (first.active && first.mask == "*.*") {
        for (int i = 2; i <= 6; ++i) {
          MaskEntry m = w.MaskAt(i);
          m.active = false;
          w.SetMaskAt(i, m);
        }
      }
      s.win.cursor = 1;
      s.win.cursorRow = 1;
    }
    RelistCurrent(s, true);
  }
  return Then::Rebuild;
}

Then FindRow(Session& s, Menu& menu, int) {
  if (s.win.active != Side::Left) return Then::Stays;
  menu.Erase();
  FileSearch(s);
  return Then::Leave;
}

Then DosRow(Session& s, Menu& menu, int) {
  menu.Erase();
  DosShell(s);
  ActivateCurrentFrame(s);
  return Then::Rebuild;
}

Then PathDefaultsRow(Session& s, Menu&, int) {
  PathDefaultsDialog(s);
  return Then::Stays;
}

Then MemoryRow(Session& s, Menu& menu, int) {
  menu.Erase();
  MemorySummary(s);
  return Then::Rebuild;
}

Then ToggleRow(Session& s, Menu&, int code) {
  if (const FlagField* flag = ToggleFlagOf(code)) s.config.Toggle(*flag);
  return Then::Stays;
}

// Hidden files come into both lists, or leave them.
Then HiddenFilesRow(Session& s, Menu& menu, int) {
  menu.Erase();
  s.config.Toggle(cfg::kIncludeHidden);
  RereadBoth(s);
  return Then::Rebuild;
}

// The settings the one-line entry dialog edits. The dialog gives back the setting as it was when
// it is cancelled, or empty for an emptied temporary directory: what it gives is stored.
struct EditedSetting {
  int code;
  EntryKind kind;
  StringField field;
};
constexpr EditedSetting kEditedSettings[] = {
    {menu_code::kDriveList, kEntryDriveList, cfg::kDriveList},
    {menu_code::kEditorName, kEntryEditorName, cfg::kEditorName},
    {menu_code::kTempDirectory, kEntryTempDirectory, cfg::kTempDirectory},
    {menu_code::kProgramName, kEntryProgramName, cfg::kProgramName},
    {menu_code::kListerName, kEntryListerName, cfg::kListerName},
    {menu_code::kScannerName, kEntryScannerName, cfg::kScannerName},
};

Then EntryRow(Session& s, Menu&, int code) {
  for (const EditedSetting& e : kEditedSettings) {
    if (e.code != code) continue;
    EntryResult r = EntryDialog(s, e.kind);
    s.config.Set(e.field, r.text);
  }
  return Then::Stays;
}

Then PasswordRow(Session& s, Menu&, int) {
  DefinePassword(s);
  return Then::Stays;
}

// Codes 30..35 in menu order: Unsorted, By Name, Nested, Date, Size, Extension.
constexpr uint8_t kSortTypes[] = {kSortUnsorted, kSortByName, kSortNested, kSortDate, kSortSize, kSortExtension};

Then SortRow(Session& s, Menu& menu, int code) {
  menu.Erase();
  if (code == menu_code::kSortOrder) {
    s.config.Toggle(cfg::kSortAscending);
  } else {
    s.config.Set(cfg::kSortType, kSortTypes[code - menu_code::kSortUnsorted]);
  }
  RelistCurrent(s, true);
  return Then::Rebuild;
}

Then ArchiveSystemRow(Session& s, Menu&, int) {
  if (ChooseDefaultSystem(s)) ExitProgram(s);
  ShowStatus(s, Side::Right);
  return Then::Stays;
}

Then LimitRow(Session& s, Menu&, int code) {
  SetLimitDialog(s, code == menu_code::kFileLimit ? kFileLimitDialog : kArchiveLimitDialog);
  return Then::Stays;
}

// After a read back from PLCONFIG.BIN both windows show their restored paths, from their first
// entries and with no tags, the LEFT one current; the lists keep the limits this run began with.
// A save changes nothing on the screen: the dialog puts back what it covered.
Then SaveRow(Session& s, Menu& menu, int) {
  menu.Erase();
  s.settings.configReadBack = false;
  SaveDefaults(s);
  if (s.settings.configReadBack) {
    SwitchTo(s, Side::Left);
    UntagAll(s);
    for (DirWindow* w : {&s.left, &s.right}) {
      w->rememberedCursor = 1;
      w->rememberedRow = 1;
    }
    s.win.cursor = 1;
    s.win.cursorRow = 1;
    RelistBoth(s, true, true);
    ShowCursorAndDecorations(s);
  }
  return Then::Rebuild;
}

// A terminal shows no CGA snow: the setting is kept for the settings block and changes nothing else.
Then CgaSnowRow(Session& s, Menu&, int) {
  s.config.Toggle(cfg::kCgaSnow);
  return Then::Stays;
}

// Only where the mode can be had; it acts from the next start.
Then TallScreenRow(Session& s, Menu&, int) {
  if (TallModePossible(s)) s.config.Toggle(cfg::kTallScreen);
  return Then::Stays;
}

struct MenuRow {
  int code;
  Then (*run)(Session& s, Menu& menu, int code);
};

constexpr MenuRow kMenuRows[] = {
    {menu_code::kArchive, ArchiveRow},
    {menu_code::kUnarchive, UnarchiveRow},
    {menu_code::kMask, MaskRow},
    {menu_code::kFind, FindRow},
    {menu_code::kDos, DosRow},
    {menu_code::kPathDefaults, PathDefaultsRow},
    {menu_code::kViewMemory, MemoryRow},
    {menu_code::kAutoUnarchive, ToggleRow},
    {menu_code::kBeeps, ToggleRow},
    {menu_code::kPause, ToggleRow},
    {menu_code::kHiddenFiles, HiddenFilesRow},
    {menu_code::kMaintainTimeDate, ToggleRow},
    {menu_code::kDriveList, EntryRow},
    {menu_code::kUsePassword, ToggleRow},
    {menu_code::kKeepTags, ToggleRow},
    {menu_code::kChangePassword, PasswordRow},
    {menu_code::kSortUnsorted, SortRow},
    {menu_code::kSortByName, SortRow},
    {menu_code::kSortNested, SortRow},
    {menu_code::kSortDate, SortRow},
    {menu_code::kSortSize, SortRow},
    {menu_code::kSortExtension, SortRow},
    {menu_code::kSortOrder, SortRow},
    {menu_code::kArchiveSystem, ArchiveSystemRow},
    {menu_code::kFileLimit, LimitRow},
    {menu_code::kArchiveLimit, LimitRow},
    {menu_code::kSaveConfiguration, SaveRow},
    {menu_code::kEditorName, EntryRow},
    {menu_code::kTempDirectory, EntryRow},
    {menu_code::kProgramName, EntryRow},
    {menu_code::kCgaSnow, CgaSnowRow},
    {menu_code::kListerName, EntryRow},
    {menu_code::kConfirmOverwrite, ToggleRow},
    {menu_code::kTimeDateReset, ToggleRow},
    {menu_code::kEraseConverted, ToggleRow},
    {menu_code::kScannerName, EntryRow},
    {menu_code::kTallScreen, TallScreenRow},
};

const MenuRow* RowOf(int code) {
  for (const MenuRow& row : kMenuRows)
    if (row.code == code) return &row;
  return nullptr;
}

std::unique_ptr<Menu> BuildHighlighting(Session& s, int code) {
  std::unique_ptr<Menu> menu = BuildCommandMenu(s);
  menu->Highlight(code);
  return menu;
}

}  // namespace

bool MenuDispatches(int code) {
  return RowOf(code) != nullptr;
}

void RunCommandMenu(Session& s) {
  // Help knows the command menu while it runs (the menus it opens set their own state).
  HelpContextScope help(s.help.context, help_state::kCommandMenu);
  s.platform.screen.SetTextAttr(s.Colour(colour::kLeftText));
  std::unique_ptr<Menu> menu = BuildCommandMenu(s);
  for (;;) {
    MenuChoice choice = menu->Choose();
    switch (choice.endingKey) {
      case ending::kEsc:
        menu->Erase();
        return;
      case ending::kAltX:
        menu->Erase();
        ExitProgram(s);
      case ending::kEnter:
        break;
      default:  // Tab, Ctrl-Z: the menu stays as it is
        continue;
    }
    const MenuRow* row = RowOf(choice.code);
    if (!row) continue;
    switch (row->run(s, *menu, choice.code)) {
      case Then::Stays:
        break;
      case Then::Rebuild:
        menu->Erase();
        menu = BuildHighlighting(s, choice.code);
        break;
      case Then::Leave:
        menu->Erase();
        return;
    }
  }
}

}  // namespace pl
