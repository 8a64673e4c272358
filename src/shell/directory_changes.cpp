// The loop's changes of a window's directory: drive (F3), tree (F5), previous directory (Ctrl-F3),
// typed path (Ctrl-F5), and back to the start paths (Ctrl-Home, Ctrl-End).
#include "shell/directory_changes.h"

#include <utility>

#include "config/drive_dialog.h"
#include "filetools/directory_tree.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/entry_dialog.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

// Must run before the path changes; it records where PreviousDirectory will return to.
void StorePreviousPath(Session& s) {
  int i = SideIndex(s.win.active);
  s.loop.previousPath[i] = s.Current().Path();
  s.loop.previousCursor[i] = s.win.cursor;
}

// A directory as typed, in full ("C:\WORK"), so that the window's title, its drive string and the
// same-directory test see one spelling for one directory. Kept as typed (in capitals) when it
// cannot be entered.
std::string FullDirectory(Session& s, const std::string& typed) {
  // DOS itself supplies the full name: the directory is entered, its name is read back, and the
  // old directory is restored. With C: current, "\work" becomes "C:\WORK".
  Dos& dos = s.platform.dos;
  std::string dir = UpperCase(typed);
  if (!dir.empty() && dir[0] == '\\')
    dir = std::string(1, static_cast<char>('A' + dos.CurrentDrive())) + ":" + dir;
  // In DOS a bare "D:" means the current directory of that drive; the backslash makes it the root.
  if (!dir.empty() && dir.back() == ':') dir += '\\';
  // Counted from 0, so "D:\" gives 3. The directory to restore must be the one of the drive that
  // is about to change, not of the current drive.
  int drive = dir.size() >= 2 && dir[1] == ':' ? dir[0] - 'A' : dos.CurrentDrive();
  std::string before, full;
  if (dos.GetCurrentDir(drive, before) != 0) return dir;
  if (dos.ChangeDir(dir) != 0) return dir;
  int rc = dos.GetCurrentDir(drive, full);
  // Done even when reading the name failed, so that the drive is left in its former directory.
  dos.ChangeDir(before);
  return rc == 0 ? full : dir;
}

void SetDirectory(DirWindow& w, const std::string& dir) {
  // The mask is part of the path: "C:\WORK" with the mask "*.TXT" is stored as "C:\WORK\*.TXT".
  // The drive is then taken from the new path, so this order matters.
  w.SetPath(WithBackslash(dir) + w.Mask());
  w.SetDrive(DriveOf(w.Path()));
}

}  // namespace

Next ChangeDrive(Session& s) {
  char letter = DriveLetter(s.Current());
  if (!ChangeDriveDialog(s, letter)) {
    s.loop.commandCode = 0;
    return Next::Redraw;
  }
  return ApplyNewDrive(s, letter);
}

// Opens the drive in the directory DOS holds as current there, or in its root when DOS reports an
// error. The old path is stored before SetDirectory replaces it.
Next ApplyNewDrive(Session& s, char letter) {
  DirWindow& w = s.Current();
  letter = UpperChar(letter);
  StorePreviousPath(s);
  std::string dir;
  if (s.platform.dos.GetCurrentDir(letter - 'A', dir) != 0) dir = std::string(1, letter) + ":\\";
  SetDirectory(w, dir);
  w.SetDrive(std::string(1, letter) + ":");
  w.rememberedCursor = 1;
  w.rememberedRow = 1;
  ShowWindow(s, w.side(), true);
  RefreshDriveStrings(s);
  s.win.cursor = 1;
  s.win.cursorRow = 1;
  return Next::Outer;
}

Next DirectoryTree(Session& s) {
  std::string chosen = ChooseDirectory(s, s.Current().Path());
  // An empty answer means nothing was chosen, and the window keeps its directory.
  if (chosen.empty()) return Next::Inner;
  return ApplyChosenDirectory(s, chosen);
}

Next ApplyChosenDirectory(Session& s, std::string chosen) {
  DirWindow& w = s.Current();
  s.loop.speedSearch.clear();
  if (chosen[0] == '@') {
    chosen.erase(0, 1);
    DirWindow& other = s.Window(Other(w.side()));
    for (DirWindow* x : {&other, &w}) {
      // SetDirectory adds the mask of the window it is given, so the two windows share the
      // directory but keep their own masks.
      SetDirectory(*x, chosen);
      x->rememberedCursor = 1;
    }
    // Both read again; the current window stays current.
    ShowWindow(s, other.side(), true);
    ShowWindow(s, w.side(), true);
    MarkInactiveRow(s);
  } else {
    SetDirectory(w, chosen);
    w.rememberedCursor = 1;
    ShowWindow(s, w.side(), true);
  }
  return Next::Outer;
}

// Exchanges the path and cursor with the stored pair, so a second Ctrl-F3 leads back. At C:\A on
// entry 4 with C:\B and 9 stored, the window goes to C:\B, entry 9, and C:\A and 4 are stored.
Next PreviousDirectory(Session& s) {
  DirWindow& w = s.Current();
  int i = SideIndex(w.side());
  std::string path = w.Path();
  w.SetPath(s.loop.previousPath[i]);
  s.loop.previousPath[i] = path;
  std::swap(w.rememberedCursor, s.loop.previousCursor[i]);
  RefreshDriveStrings(s);
  ShowWindow(s, w.side(), true);
  return Next::Outer;
}

Next PathEntry(Session& s) {
  EntryResult answer = EntryDialog(s, kEntryWindowDirectory);
  if (!answer.confirmed || answer.text.empty()) return Next::Redraw;
  return ApplyTypedDirectory(s, answer.text);
}

Next ApplyTypedDirectory(Session& s, const std::string& typed) {
  StorePreviousPath(s);
  DirWindow& w = s.Current();
  SetDirectory(w, FullDirectory(s, typed));
  UntagAll(s);
  s.win.cursor = 1;
  s.win.cursorRow = 1;
  w.rememberedCursor = w.rememberedRow = 1;
  s.left.rememberedCursor = s.left.rememberedRow = 1;
  if (w.side() == Side::Right) {
    // The LEFT window lost its tags and its cursor went back to the top: drawn again, so that no
    // old mark of its cursor or of a tag stays, then the RIGHT window read anew and still current.
    ShowWindow(s, Side::Left, false);
    ShowWindow(s, Side::Right, true);
    MarkInactiveRow(s);
  } else {
    ShowWindow(s, w.side(), true);
  }
  return Next::Outer;
}

// The start paths were taken by LoopStart with their masks, so the masks return as well. HandleKey
// calls this with LEFT current, which is why win.cursor is set together with LEFT's remembered
// cursor.
Next BackToStartPaths(Session& s, bool both) {
  s.left.SetPath(s.loop.startPath[SideIndex(Side::Left)]);
  s.win.cursor = 1;
  s.left.rememberedCursor = 1;
  if (both) {
    s.right.SetPath(s.loop.startPath[SideIndex(Side::Right)]);
    s.right.rememberedCursor = 1;
  }
  // After the paths are set, since the drive strings have to follow them.
  RefreshDriveStrings(s);
  if (both) ShowWindow(s, Side::Right, true);
  ShowWindow(s, Side::Left, true);
  if (both) MarkInactiveRow(s);
  return Next::Outer;
}

}  // namespace pl
